// A kiosk upgrade row: its level, gauge and cost, and the buy button's affordable look.
#include "market/ListItemUpgrade.h"

#include "game/TableData.h"
#include "game/UserInfo.h"
#include "market/PageUpgrade.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "presentation/LocalizedTemplate.h"
#include "platform/scene/Text.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"

namespace qv {

// Fills one upgrade row from its table entry and keeps the buy button in step with what the player
// can afford. AttachTo clones the template and binds its children by path; Create then stores the
// page, index and currency before SetUpgrade draws level, gauge and cost. SetUpgrade ends in
// CheckPrice, which settles the button. Prices come from the page by row index, and a tap hands
// the purchase back to the page, so the row itself spends nothing.
ListItemUpgrade* ListItemUpgrade::AttachTo(Node* parent) {
    Node* n = InstantiateLocalized(kTemplate, parent);
    if (!n) return nullptr;
    auto* row = n->AddComponent<ListItemUpgrade>();
    row->txtLv = Bind<Text>(n, "Lv");
    row->txtTitle = Bind<Text>(n, "Title");
    row->txtContent = Bind<Text>(n, "Content");
    row->imgIcon = Bind<Image>(n, "Icon");
    row->imgGauge = Bind<Image>(n, "Gauge/Fill");
    row->btnBuy = Bind<Button>(n, "Buy");
    row->imgBtn = Bind<Image>(n, "Buy");
    row->objCost = Bind<Node>(n, "Buy/Cost");
    row->objMax = Bind<Node>(n, "Buy/Max");
    row->imgCurrency = Bind<Image>(n, "Buy/Cost/Currency");
    row->txtCost = Bind<Text>(n, "Buy/Cost/Value");
    if (row->btnBuy) row->btnBuy->onClick = [row] { row->UpgradeOnClick(); };
    return row;
}

void ListItemUpgrade::Create(PageUpgrade* page, std::int32_t idx, const UpgradeData& data, std::int32_t upgradeLv,
                             std::int32_t upgradeValue) {
    CUserInfo = UserInfo::Instance();
    CPageUpgrade = page;
    nIdx = idx;
    if (txtContent) txtContent->SetText(TextLocalization::GetLocalText(data.DESCRIPTION));
    nCurrency = data.CURRENCY;
    // Currency 2 picks the gem icon at index 1; every other value shows gold.
    if (imgCurrency) imgCurrency->SetSprite(sprCurrency[nCurrency == 2 ? 1 : 0]);
    if (imgIcon) imgIcon->SetSprite("Images/Upgrade/" + data.IMG_PATH);
    SetUpgrade(data, upgradeLv, upgradeValue);
}

void ListItemUpgrade::SetUpgrade(const UpgradeData& data, std::int32_t lv, std::int32_t value) {
    // Levels count from zero but are shown from one: lv 0 reads "LV 1".
    if (txtLv) txtLv->SetText("LV " + std::to_string(lv + 1));
    if (txtTitle) txtTitle->SetText(TextLocalization::GetLocalText(data.NAME_TAG));
    // A value of 3 out of 12 fills 0.25; a maximum of zero or less shows a full gauge instead of
    // dividing by it.
    if (imgGauge) imgGauge->fillAmount = data.MAX_VALUE > 0 ? static_cast<float>(value) / static_cast<float>(data.MAX_VALUE) : 1.0f;
    bool complete = value == data.MAX_VALUE;
    if (objMax) objMax->SetActive(complete);
    if (objCost) objCost->SetActive(!complete);
    if (complete) {
        if (btnBuy) btnBuy->interactable = false;
        if (imgBtn) imgBtn->SetSprite(sprBtn[1]);
    } else {
        if (btnBuy) btnBuy->interactable = true;
        if (txtCost && CPageUpgrade) txtCost->SetText(TextLocalization::GetFormatText(CPageUpgrade->GetPrice(nIdx), 2));
    }
    // Has to follow the objMax switch, because isMax reads that node's active flag. For an
    // unfinished row it replaces the enabled state set above with the affordability result; a
    // completed row returns early and stays disabled.
    CheckPrice();
}

bool ListItemUpgrade::isMax() const { return objMax && objMax->activeSelf(); }

void ListItemUpgrade::CheckPrice() {
    if (isMax() || !CPageUpgrade || !CUserInfo) return;
    BigInt price = CPageUpgrade->GetPrice(nIdx);
    // Holding exactly the price is enough. A currency other than 1 or 2 is never affordable.
    bool affordable = nCurrency == 2 ? BigInt(CUserInfo->ulGem()) >= price : nCurrency == 1 && CUserInfo->ulGold() >= price;
    if (btnBuy) btnBuy->interactable = affordable;
    if (imgBtn) imgBtn->SetSprite(sprBtn[affordable ? 0 : 1]);
}

void ListItemUpgrade::UpgradeOnClick() {
    if (AudioManager* a = AudioManager::Instance()) a->PlaySFX(SFXState::Button);
    if (CPageUpgrade) CPageUpgrade->Upgrade(this, nIdx);
}

}  // namespace qv
