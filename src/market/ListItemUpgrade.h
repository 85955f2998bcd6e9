// One kiosk upgrade row: level, gauge, gold or gem cost and the buy button, or the completed mark.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/scene/Behaviour.h"

namespace qv {

class Button;
class Image;
class Node;
class PageUpgrade;
class Text;
class UserInfo;
struct UpgradeData;

class ListItemUpgrade : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/ListItemUpgrade";

    UserInfo* CUserInfo = nullptr;
    PageUpgrade* CPageUpgrade = nullptr;
    std::int32_t nIdx = 0;
    Text* txtLv = nullptr;
    Text* txtTitle = nullptr;
    Text* txtContent = nullptr;
    Image* imgIcon = nullptr;
    Image* imgGauge = nullptr;
    Button* btnBuy = nullptr;
    Image* imgBtn = nullptr;
    Node* objCost = nullptr;
    Node* objMax = nullptr;
    Image* imgCurrency = nullptr;
    Text* txtCost = nullptr;
    /// Gold, gem.
    std::array<std::string, 2> sprCurrency{"Images/UI/icon_gold", "Images/UI/icon_gem"};
    /// Enabled, disabled.
    std::array<std::string, 2> sprBtn{"Images/UI/btn_buy", "Images/UI/btn_buy_off"};
    std::int32_t nCurrency = 0;

    /// Builds a row from its template under `parent`, bound; null if the template is missing.
    static ListItemUpgrade* AttachTo(Node* parent);

    void Create(PageUpgrade* page, std::int32_t idx, const UpgradeData& data, std::int32_t upgradeLv, std::int32_t upgradeValue);
    void SetUpgrade(const UpgradeData& data, std::int32_t lv, std::int32_t value);
    void CheckPrice();
    void UpgradeOnClick();
    bool isMax() const;
};

}  // namespace qv
