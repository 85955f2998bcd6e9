// The employee list: a row per employee place of the building, locked until the tier hires it.
#include "popups/PopupEmployee.h"

#include "heroes/NPC.h"
#include "market/KioskView.h"
#include "platform/scene/Node.h"
#include "popups/EmployeeNode.h"

namespace qv {

// Attaches an EmployeeNode to each row found in the layout, which SetEmployees then fills for one
// building. Create has to run first; a row missing from the layout stays null and is skipped.
void PopupEmployee::Create(PopupManager* popupManager) {
    PopupBase::Create(popupManager);
    for (int i = 0; i < kRows; ++i)
        if (Node* row = node()->Find("Window/List/Row" + std::to_string(i))) {
            auto* item = row->AddComponent<EmployeeNode>();
            item->Bind();
            nodes[static_cast<std::size_t>(i)] = item;
        }
}

void PopupEmployee::SetEmployees(KioskView* _kioskView) {
    kioskView = _kioskView;
    for (int i = 0; i < kRows; ++i) {
        EmployeeNode* row = nodes[static_cast<std::size_t>(i)];
        if (!row) continue;
        row->SetNpc(kioskView, i);
        row->SetParentPopup(this);
        const NPC* employee = kioskView ? kioskView->NPCs[static_cast<std::size_t>(i)] : nullptr;
        // An empty place and an employee whose node is switched off both leave the row locked.
        row->Unlock(employee && employee->node()->activeSelf());
    }
}

}  // namespace qv
