// The employee list of one building: three rows, each opening the costume editor of its employee.
#pragma once
#include <array>

#include "popups/PopupBase.h"

namespace qv {

class EmployeeNode;
class KioskView;

class PopupEmployee : public PopupBase {
public:
    static constexpr int kRows = 3;

    KioskView* kioskView = nullptr;
    std::array<EmployeeNode*, kRows> nodes{};

    void Create(PopupManager* popupManager) override;
    /// Fills the rows from the building's employees; rows of employees not yet hired are locked.
    void SetEmployees(KioskView* _kioskView);
};

}  // namespace qv
