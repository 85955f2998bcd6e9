// The new-product announcement; its close asks the manager for the next queued product.
#pragma once
#include "game/TableData.h"
#include "popups/PopupBase.h"

namespace qv {

class PopupNewProduct : public PopupBase {
public:
    ProductData pData;

    void SetProduct(const ProductData& _pData);
    void HandlerClose() override;
};

}  // namespace qv
