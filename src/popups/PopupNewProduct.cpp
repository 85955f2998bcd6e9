// The new-product announcement.
#include "popups/PopupNewProduct.h"

#include "popups/PopupManager.h"

namespace qv {

void PopupNewProduct::SetProduct(const ProductData& _pData) { pData = _pData; }

void PopupNewProduct::HandlerClose() {
    if (CPopupMng) CPopupMng->NextNewProduct();
}

}  // namespace qv
