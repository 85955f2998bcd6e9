// The costume editor of one employee.
#pragma once
#include <cstdint>

#include "popups/PopupBase.h"

namespace qv {

class KioskView;
class NPC;

class PopupCostume : public PopupBase {
public:
    std::int32_t indexNPC = 0;
    KioskView* kioskView = nullptr;
    NPC* npcEmployeeMenu = nullptr;

    /// The employee being dressed: its building, its slot there and its row in the employee list.
    void SetNpc(KioskView* _kioskView, std::int32_t index, NPC* _npcEmployeeMenu);
};

}  // namespace qv
