// An info center gem upgrade row: level, effect, gem cost with inflation and the purchase into the player record.
#include "market/ListItemLvUpgrade.h"

#include <cmath>

#include "game/GameMain.h"
#include "game/TableData.h"
#include "game/UserInfo.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "presentation/LocalizedTemplate.h"
#include "platform/scene/Text.h"
#include "popups/PopupManager.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"

namespace qv {

// Sells one permanent upgrade for gems, level by level. Create ties the row to a table entry and
// to the player's own level entry, and UpdateUI derives the effect, cost, completed mark and gauge
// from the two. The cost it leaves in ulCost is what CheckBuyButton compares and UpgradeOnClick
// charges, so UpdateUI must run after each level change. The two callbacks carry a purchase to the
// rest of the info center.
ListItemLvUpgrade* ListItemLvUpgrade::AttachTo(Node* parent) {
    Node* n = InstantiateLocalized(kTemplate, parent);
    if (!n) return nullptr;
    auto* row = n->AddComponent<ListItemLvUpgrade>();
    row->txtLv = Bind<Text>(n, "Lv");
    row->txtTitle = Bind<Text>(n, "Title");
    row->txtContent = Bind<Text>(n, "Content");
    row->imgIcon = Bind<Image>(n, "Icon");
    row->txtValue = Bind<Text>(n, "Value");
    row->imgCostBtn = Bind<Image>(n, "Buy");
    row->objCost[0] = Bind<Node>(n, "Buy/Cost");
    row->objCost[1] = Bind<Node>(n, "Buy/Done");
    row->txtCost = Bind<Text>(n, "Buy/Cost/Value");
    row->imgGauge = Bind<Image>(n, "Gauge/Fill");
    if (auto* btn = Bind<Button>(n, "Buy")) btn->onClick = [row] { row->UpgradeOnClick(); };
    return row;
}

// Level 0 gives a factor of 1000, the plain base price. With price 10, inflation 1.5 and level 2,
// the power is 2.25, the factor 2250 and the cost 22500 / 1000 = 22. The product is formed before
// the division, so it has to fit in 64 bits.
std::uint64_t ListItemLvUpgrade::Cost(std::uint64_t buyPrice, float inflation, std::int32_t lv) {
    auto factor = static_cast<std::uint64_t>(std::pow(inflation, static_cast<float>(lv)) * 1000.0f);
    return buyPrice * factor / 1000;
}

// Only units 1 and 2 carry a value: 5 per grade at level 3 gives "+15" for unit 1 and "+15%" for
// unit 2. Another unit gives "+0".
std::string ListItemLvUpgrade::ValueText(std::int32_t unit, std::int32_t valueForGrade, std::int32_t lv) {
    std::int32_t v = unit == 1 || unit == 2 ? valueForGrade * lv : 0;
    std::string text = "+";
    text += std::to_string(v);
    if (unit == 2) text += '%';
    return text;
}

void ListItemLvUpgrade::Create(PageStorageInfo* page, const UpgradeData& data, MyUpgrade& myUpgrade) {
    CUserInfo = UserInfo::Instance();
    pageStorage = page;
    // Both addresses are kept, so the table entry and the player's entry must stay in place as
    // long as the row is used.
    CUpgradeData = &data;
    CMyUpgrade = &myUpgrade;
    if (txtTitle) txtTitle->SetText(TextLocalization::GetLocalText(data.NAME_TAG));
    if (txtContent) txtContent->SetText(TextLocalization::GetLocalText(data.DESCRIPTION));
    if (imgIcon) imgIcon->SetSprite("Images/Upgrade/" + data.IMG_PATH);
    UpdateUI();
}

std::uint64_t ListItemLvUpgrade::GetCost() const {
    if (!CUpgradeData || !CMyUpgrade) return 0;
    return Cost(static_cast<std::uint64_t>(CUpgradeData->biBuyPrice), CUpgradeData->INFLATION, CMyUpgrade->nLv);
}

void ListItemLvUpgrade::UpdateUI() {
    if (!CUpgradeData || !CMyUpgrade) return;
    std::int32_t lv = CMyUpgrade->nLv;
    // Levels are stored from 0 but shown from 1, so "LV 1" stands beside an effect of +0.
    if (txtLv) txtLv->SetText("LV " + std::to_string(lv + 1));
    std::int32_t unit = CUpgradeData->UNIT;
    std::int32_t v = unit == 1 || unit == 2 ? CUpgradeData->VALUE_FOR_GRADE * lv : 0;
    if (txtValue && (unit == 1 || unit == 2)) txtValue->SetText(ValueText(unit, CUpgradeData->VALUE_FOR_GRADE, lv));
    // Must precede CheckBuyButton, which picks the sprite from ulCost.
    ulCost = GetCost();
    if (txtCost) txtCost->SetText(std::to_string(ulCost));
    CheckBuyButton();
    // Completion is an exact match: with 5 per grade and a maximum of 50 it comes at stored level
    // 10. The maximum therefore has to be a multiple of the grade value.
    bool complete = v == CUpgradeData->MAX_VALUE;
    if (objCost[0]) objCost[0]->SetActive(!complete);
    if (objCost[1]) objCost[1]->SetActive(complete);
    float max = static_cast<float>(CUpgradeData->MAX_VALUE);
    // A maximum of zero or less shows a full gauge instead of dividing by it; otherwise 15 of 50
    // fills 0.3.
    if (imgGauge) imgGauge->fillAmount = complete || max <= 0 ? 1.0f : static_cast<float>(v) / max;
}

// Only the sprite changes. The button still takes taps, because a tap without enough gems leads to
// the store.
void ListItemLvUpgrade::CheckBuyButton() {
    if (imgCostBtn && CUserInfo) imgCostBtn->SetSprite(sprBtn[CUserInfo->ulGem() < ulCost ? 0 : 1]);
}

// Whether the upgrade is complete is read from the mark that UpdateUI last switched, not worked
// out again.
void ListItemLvUpgrade::UpgradeOnClick() {
    if (AudioManager* a = AudioManager::Instance()) a->PlaySFX(SFXState::Button);
    if (!CUserInfo || !CMyUpgrade || !CUpgradeData) return;
    // A completed upgrade sells nothing more: its level would go past the table's top value.
    if (objCost[1] && objCost[1]->activeSelf()) return;
    if (CUserInfo->ulGem() < ulCost) {
        GameMain* main = GameMain::Current();
        if (main && main->CPopupMng) main->CPopupMng->QuestionStore(StoreType::Gem, UpdateMyGem);
        return;
    }
    CMyUpgrade->nLv += 1;
    // Gems are taken before UpdateUI, which overwrites ulCost with the next level's price, and
    // before Save, so that level and payment are stored together.
    CUserInfo->ulGem(CUserInfo->ulGem() - ulCost);
    CUserInfo->Save();
    UpdateUI();
    if (UpdateMyGem) UpdateMyGem();
    if (CMyUpgrade->nID == kVatUpgradeId && UpdateVAT) UpdateVAT();
}

}  // namespace qv
