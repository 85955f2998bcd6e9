// A kiosk's upgrade list: the seven kiosk upgrades, their prices with inflation and the upgrade record.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/BigInt.h"
#include "platform/Json.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class BaseMenu;
class ListItemUpgrade;
class Node;
class RecordFaults;
class SaveStore;
class UserInfo;
struct UpgradeData;

class PageUpgrade : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/Kiosk/PageUpgrade";
    static constexpr int kRows = 7;

    /// The upgrade record of one kiosk (the second name is the stored one).
    struct SaveData {
        std::array<std::int32_t, kRows> nUpgradeLv{};
        std::array<std::int32_t, kRows> nUpgraeValue{};
        template <class V>
        void Reflect(V& v) {
            v("nUpgradeLv", nUpgradeLv);
            v("nUpgraeValue", nUpgraeValue);
        }
    };

    UserInfo* CUserInfo = nullptr;
    SaveData CSaveData;
    const std::vector<UpgradeData>* aCUpgradeDatas = nullptr;
    std::array<ListItemUpgrade*, kRows> aCListItem{};
    BigInt ulGold;
    std::uint64_t ulGem = 0;
    BaseMenu* CBaseMenu = nullptr;
    Node* rtfContent = nullptr;  ///< "Scroll/Viewport/Content"

    /// Builds the page from its template under `parent`; null if the template is missing (logged).
    static PageUpgrade* AttachTo(Node* parent);

    void Create(BaseMenu* menu);
    BigInt GetPrice(std::int32_t nIdx) const;
    void Upgrade(ListItemUpgrade* row, std::int32_t nIdx);
    std::string GetSaveFile() const;
    void Save();
    /// The upgrade rows of a kiosk in the automation dump.
    void Describe(Json& kiosk) const;
    void Update(float dt) override;

    /// The upgrade record's limits beyond its members' own: each value within its row of `table`.
    static void CheckRecord(SaveData& r, RecordFaults& faults, const std::vector<UpgradeData>& table);
    /// The price rule: base price × level-1 sell price × the inflation factor for `lv` purchases.
    static BigInt UpgradePrice(const BigInt& buyPrice, const BigInt& firstSellPrice, float inflation, std::int32_t lv);

private:
    SaveStore& store() const;
};

}  // namespace qv
