// One of the info center's gem upgrades: its level, effect, gem cost and purchase into the player record.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/scene/Behaviour.h"

namespace qv {

class Image;
class Node;
class PageStorageInfo;
class Text;
class UserInfo;
struct MyUpgrade;
struct UpgradeData;

class ListItemLvUpgrade : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/ListItemLvUpgrade";
    /// The upgrade id whose level changes the VAT shown on the info center.
    static constexpr std::int32_t kVatUpgradeId = 9;

    UserInfo* CUserInfo = nullptr;
    MyUpgrade* CMyUpgrade = nullptr;
    const UpgradeData* CUpgradeData = nullptr;
    PageStorageInfo* pageStorage = nullptr;
    Text* txtLv = nullptr;
    Text* txtTitle = nullptr;
    Text* txtContent = nullptr;
    Image* imgIcon = nullptr;
    Text* txtValue = nullptr;
    Text* txtCost = nullptr;
    Image* imgCostBtn = nullptr;
    /// Not enough gems, enough gems.
    std::array<std::string, 2> sprBtn{"Images/UI/btn_gem_buy_off", "Images/UI/btn_gem_buy"};
    /// The cost group, the completed mark.
    std::array<Node*, 2> objCost{};
    Image* imgGauge = nullptr;
    std::uint64_t ulCost = 0;
    /// Set by the page that places the rows: refreshes every row's button after a purchase.
    std::function<void()> UpdateMyGem;
    /// Set by the page that places the rows: the info center rewrites its VAT text.
    std::function<void()> UpdateVAT;

    /// Builds a row from its template under `parent`, bound; null if the template is missing.
    static ListItemLvUpgrade* AttachTo(Node* parent);

    void Create(PageStorageInfo* page, const UpgradeData& data, MyUpgrade& myUpgrade);
    void UpdateUI();
    std::uint64_t GetCost() const;
    void CheckBuyButton();
    void UpgradeOnClick();

    /// The cost rule: base price × the inflation factor for `lv` (truncated to thousandths).
    static std::uint64_t Cost(std::uint64_t buyPrice, float inflation, std::int32_t lv);
    /// The effect shown for a level: "+{0}" or "+{0}%".
    static std::string ValueText(std::int32_t unit, std::int32_t valueForGrade, std::int32_t lv);
};

}  // namespace qv
