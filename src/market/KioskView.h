// A building on the map: its decoration tiers, its three employees' places and their costume record.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "heroes/CostumeData.h"
#include "platform/Json.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Node.h"

namespace qv {

class NPC;
class Node;
class SaveStore;

class KioskView : public Behaviour {
public:
    static constexpr int kTiers = 4;
    static constexpr int kEmployees = 3;

    /// The building record: the three employees' costumes.
    struct SaveData {
        std::array<CostumeData, kEmployees> costumeDatas{};
        template <class V>
        void Reflect(V& v) {
            v("costumeDatas", costumeDatas);
        }
    };

    /// One group of decoration objects per tier: the children of "AddOns/Tier<t>".
    std::array<std::vector<Node*>, kTiers> tierObjects;
    /// Where the employees' scene values (work clip, blend, speed, chatter) are kept.
    static constexpr const char* kEmployeeTable = "Data/employees";

    /// The three employees ("NPCs/Npc0".."Npc2"); null where the building has no such place.
    std::array<NPC*, kEmployees> NPCs{};
    Node* rtfMy = nullptr;
    std::int32_t nKioskID = 0;
    SaveData CSaveData;

    /// Puts a building view on the building node `building` (kiosk id, 0 for the info center) and
    /// reads its record; null when there is no node.
    template <class T = KioskView>
    static T* AttachTo(Node* building, std::int32_t id, SaveStore* store = nullptr) {
        if (!building) return nullptr;
        T* view = building->AddComponent<T>();
        view->Setup(id, store);
        return view;
    }

    /// x of the parent's local position.
    float ParentLocalPosX() const;
    /// The building rectangle's anchored position.
    Vec2 anchoredPosition() const;
    /// The building's position in the map layer.
    Vec2 position() const;

    /// "Quorvandell_NPCs_<id>_NPCs".
    std::string GetSaveFile() const;
    /// Shows the tier's decorations at once and as many employees as the tier has.
    void SetTier(std::int32_t tier);
    /// The upgrade show: the kiosk's effect and the build sound now, the new tier a second later.
    void Upgrade(std::int32_t nCurrTier, KiosksType eType);
    /// Copies each employee's look into the record and stores it.
    void Save();
    /// Appends one dump entry per employee: `building`, `index` and the employee's own members.
    void DescribeEmployees(Json& list) const;
    void SetActive(bool bActive);

protected:
    void Setup(std::int32_t id, SaveStore* store);
    /// Waits a second, shows the tier and lets the employees cheer.
    Routine DelayedTier(std::int32_t tier);
    SaveStore& store() const;

private:
    void LoadData();
    void SetupEmployees();
    SaveStore* store_ = nullptr;
};

}  // namespace qv
