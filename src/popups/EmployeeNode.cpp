// An employee row: the preview wears the employee's look; the info center's first employee is the owner.
#include "popups/EmployeeNode.h"

#include "heroes/NPC.h"
#include "market/KioskView.h"
#include "platform/scene/Button.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "popups/PopupManager.h"
#include "presentation/TextLocalization.h"

namespace qv {

// Fills an employee row with a live preview character, a localized name and a skill text, and
// leads from its edit button to the costume editor. Bind must run before SetNpc and Unlock, since
// it finds the panels and texts and creates the preview NPC they work on. SetNpc also stores the
// building and index that OnEditEmployee later hands over.
void EmployeeNode::Bind() {
    Node* root = node();
    panelUnlock = qv::Bind<Node>(root, "Unlock");
    panelLock = qv::Bind<Node>(root, "Lock");
    textName = qv::Bind<Text>(root, "Unlock/Name");
    textDes = qv::Bind<Text>(root, "Unlock/Des");
    if (Node* place = qv::Bind<Node>(root, "Unlock/Npc")) {
        npc = place->AddComponent<NPC>();
        npc->Setup(true);
    }
}

void EmployeeNode::SetNpc(KioskView* _kioskView, std::int32_t index) {
    kioskView = _kioskView;
    indexNPC = index;
    Node* root = node();
    // The edit button's name carries the row's index, such as "Unlock/Edit2" for index 2, so it
    // can only be found here and not in Bind.
    if (Node* edit = root->Find("Unlock/Edit" + std::to_string(index)); edit && edit->button())
        edit->button()->onClick = [this] { OnEditEmployee(); };
    const NPC* employee = kioskView ? kioskView->NPCs[static_cast<std::size_t>(index)] : nullptr;
    if (npc && employee) {
        // The costume and clip are copied over before ActWork is called, so the preview starts
        // from this employee's settings.
        npc->SetCostume(&employee->costumeData);
        npc->clipName = employee->clipName;
        npc->ActWork();
    }
    bool infoCenter = kioskView && kioskView->nKioskID == 0;
    // In building 0, index 0 reads as the owner and index 1 as the employee text followed by 2. In
    // other buildings index 0 is already employee 1.
    std::string name = infoCenter && index == 0 ? TextLocalization::GetLocalText("Owner")
                                                : TextLocalization::GetLocalText("Employee") + std::to_string(index + 1);
    // All rows of building 0 share skill text 0; elsewhere index 2 uses "Employee_Skill_2".
    const std::string skillKey = "Employee_Skill_" + std::to_string(infoCenter ? 0 : index);
    std::string des = TextLocalization::GetLocalText(skillKey);
    if (textName) textName->SetText(name);
    if (textDes) textDes->SetText(des);
}

void EmployeeNode::Unlock(bool bUnlock) {
    if (panelUnlock) panelUnlock->SetActive(bUnlock);
    if (panelLock) panelLock->SetActive(!bUnlock);
    // A preview that comes back into view works again with its own look.
    if (bUnlock && npc) npc->ActWork();
}

void EmployeeNode::OnEditEmployee() {
    // The row's own preview goes along as the third argument, next to the building and index.
    if (PopupManager* popups = PopupManager::Instance) popups->OpenCostume(kioskView, indexNPC, npc);
}

}  // namespace qv
