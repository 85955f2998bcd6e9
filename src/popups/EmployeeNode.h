// One row of the employee list: the employee's preview, name and skill, or the locked panel.
#pragma once
#include <cstdint>

#include "platform/scene/Behaviour.h"

namespace qv {

class KioskView;
class NPC;
class Node;
class PopupEmployee;
class Text;

class EmployeeNode : public Behaviour {
public:
    Node* panelUnlock = nullptr;
    Node* panelLock = nullptr;
    NPC* npc = nullptr;
    Text* textName = nullptr;
    Text* textDes = nullptr;
    std::int32_t indexNPC = 0;
    KioskView* kioskView = nullptr;
    PopupEmployee* popupEmployee = nullptr;

    /// Binds the row's parts and its edit button ("Unlock/Edit<i>").
    void Bind();
    /// The row shows employee `index` of the building: its look, its work, its name and skill.
    void SetNpc(KioskView* _kioskView, std::int32_t index);
    void SetParentPopup(PopupEmployee* popup) { popupEmployee = popup; }
    /// Unlocked rows show the employee; locked ones the "hired later" panel.
    void Unlock(bool bUnlock);
    /// The edit button: the costume editor for this employee.
    void OnEditEmployee();
};

}  // namespace qv
