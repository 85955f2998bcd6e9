// The costume editor.
#include "popups/PopupCostume.h"

namespace qv {

void PopupCostume::SetNpc(KioskView* _kioskView, std::int32_t index, NPC* _npcEmployeeMenu) {
    kioskView = _kioskView;
    indexNPC = index;
    npcEmployeeMenu = _npcEmployeeMenu;
}

}  // namespace qv
