// The lands popup: moving the market on or resigning; its close runs the manager's stored close callback.
#pragma once
#include "popups/PopupBase.h"

namespace qv {

class PopupLands : public PopupBase {
public:
    void HandlerClose() override;
};

}  // namespace qv
