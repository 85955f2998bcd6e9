// The employee list of one building.
#pragma once
#include "popups/PopupBase.h"

namespace qv {

class KioskView;

class PopupEmployee : public PopupBase {
public:
    KioskView* kioskView = nullptr;

    void SetEmployees(KioskView* _kioskView);
};

}  // namespace qv
