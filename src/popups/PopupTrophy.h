// The trophy popup: the trophy list; its close runs the manager's stored close callback.
#pragma once
#include "popups/PopupBase.h"

namespace qv {

class PopupTrophy : public PopupBase {
public:
    void HandlerClose() override;
};

}  // namespace qv
