// The storage yard page: capacity and price from the yard's upgrade row, the stacks drawn from the count, the upgrade.
#include "market/PageStorageYard.h"

#include <cmath>

#include "game/GVar.h"
#include "game/TableData.h"
#include "game/UserInfo.h"
#include "market/StorageYardMng.h"
#include "market/StorageYardView.h"
#include "platform/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "popups/AlarmMessage.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
/// Boxes since the last store: the 31st is stored.
constexpr std::int32_t kSaveEvery = 30;
// BoxCountText writes this tag and SetStorageBox searches for it, so the two must agree. The
// digits right after it are the font size.
constexpr std::string_view kSizeTag = "<size=";
}  // namespace

// Capacity grows in equal steps: 60 boxes per level give 60 at level 1 and 180 at level 3.
std::int32_t PageStorageYard::Capacity(std::int32_t valueForGrade, std::int32_t nStorageLv) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(valueForGrade) * nStorageLv);
}

// The exponent is the level minus one, so level 1 pays the plain base price. With an inflation of
// 2.5, level 3 gives 6.25, cut to 6, and the upgrade costs six times the base.
BigInt PageStorageYard::UpgradeCost(const BigInt& buyPrice, float inflation, std::int32_t nStorageLv) {
    // The factor is a single-precision power, truncated to a whole number.
    float factor = std::pow(inflation, static_cast<float>(nStorageLv - 1));
    if (!std::isfinite(factor) || factor < 0) return BigInt(0);
    return buyPrice * BigInt(static_cast<std::int64_t>(factor));
}

// With 150 boxes at level 4, two stacks are full: 0 and 1 give 1, stack 2 holds the remaining 30
// of 60 and gives 0.5, and stack 3 gives 0. Stacks 4 and up are locked and also give 1, so
// SetStorageLv's black tint covers their whole image. At 240 boxes the yard is full, no stack is
// partial, and stacks 0 to 3 give 1.
float PageStorageYard::StackFill(std::int32_t c, std::int32_t nStorageLv, int idx) {
    std::int32_t full = c / kBoxesPerImage;
    if (idx == full && full < nStorageLv) return static_cast<float>(c % kBoxesPerImage) / kBoxesPerImage;
    if (idx >= full && idx <= nStorageLv - 1) return 0.0f;
    return 1.0f;
}

std::string PageStorageYard::BoxCountText(std::int32_t c, std::int32_t nMaxBox) {
    return TextLocalization::Format("{0}/{1} <size=20>{2}</size>",
                                    {std::to_string(c), std::to_string(nMaxBox), TextLocalization::GetLocalText("UI_Boxes")});
}

void PageStorageYard::Create(StorageYardMng* storageMng) {
    CUserInfo = UserInfo::Instance();
    CStorageMng = storageMng;
    nSaveTime = 0;
    const auto& rows = GVar::Instance()->upgradeDatas;
    // This points into the shared upgrade table, so the table must not be rebuilt while the page
    // is in use. It is null when the table has seven rows or fewer.
    CUpgradeData = rows.size() > kUpgradeRow ? &rows[kUpgradeRow] : nullptr;
    if (!CUpgradeData || CUpgradeData->VALUE_FOR_GRADE <= 0)
        Log::Once("yard-row", "storage yard: the upgrade table has no usable row 7; the yard keeps its boxes and cannot grow");

    Node* root = node();
    for (int i = 0; i < kLevels; ++i) {
        auto k = static_cast<std::size_t>(i);
        std::string stack = "Stacks/Stack" + std::to_string(i);
        imgStorage[k] = Bind<Image>(root, stack);
        objLock[k] = Bind<Node>(root, stack + "/Lock");
    }
    txtCurrtBox = Bind<Text>(root, "Count");
    txtBoxUnit_ = Bind<Text>(root, "Count/Unit");
    btnNode_ = Bind<Node>(root, "BtnUpgrade");
    btnBuy = btnNode_ ? btnNode_->button() : nullptr;
    txtUpgradeCost = Bind<Text>(root, "BtnUpgrade/Cost/Value");
    goMax = Bind<Node>(root, "Max");
    if (btnBuy) btnBuy->onClick = [this] { UpgradeOnClick(); };

    ulGold = CUserInfo->ulGold();
    // SetData has to come before CheckPrice, because it works out the ulUpgradeCost that the
    // button is judged by.
    SetData();
    CheckPrice();
}

void PageStorageYard::SetActive(bool bActive) {
    node()->SetActive(bActive);
    if (!bActive || !CStorageMng) return;
    nMaxLv = kLevels;
    bool top = CStorageMng->nStorageLv() >= nMaxLv;
    if (goMax) goMax->SetActive(top);
    if (btnNode_) btnNode_->SetActive(!top);
    SetData();
}

void PageStorageYard::SetData() {
    // The order matters: this step sets nMaxBox and ulUpgradeCost and may empty the yard, and the
    // next two steps display the results.
    SetUpgradeData();
    SetStorageLv();
    SetStorageBox();
}

void PageStorageYard::SetUpgradeData() {
    if (!CStorageMng) return;
    std::int32_t lv = CStorageMng->nStorageLv();
    // With the capacity set to the current count, UpdateStorageBox finds the yard full and adds
    // nothing. UpgradeOnClick makes this same test, so the zero price below cannot be used to buy
    // a level.
    if (!CUpgradeData || CUpgradeData->VALUE_FOR_GRADE <= 0) {
        // Without its row the yard neither grows nor loses what it holds.
        nMaxBox = CStorageMng->nStorageCnt();
        ulUpgradeCost = 0;
        return;
    }
    nMaxBox = Capacity(CUpgradeData->VALUE_FOR_GRADE, lv);
    ulUpgradeCost = UpgradeCost(CUpgradeData->biBuyPrice, CUpgradeData->INFLATION, lv);
    // More boxes than the yard can hold is a record that cannot be: it starts empty.
    if (CStorageMng->nStorageCnt() > nMaxBox) CStorageMng->nStorageCnt(0);
}

void PageStorageYard::SetStorageLv() {
    std::int32_t lv = CStorageMng ? CStorageMng->nStorageLv() : 1;
    for (int i = 0; i < kLevels; ++i) {
        auto k = static_cast<std::size_t>(i);
        bool unlocked = i < lv;
        if (objLock[k]) objLock[k]->SetActive(!unlocked);
        if (imgStorage[k]) imgStorage[k]->color = unlocked ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1};
    }
    if (txtUpgradeCost) txtUpgradeCost->SetText(TextLocalization::GetFormatText(ulUpgradeCost, 2));
}

void PageStorageYard::SetStorageBox() {
    if (!CStorageMng) return;
    std::int32_t c = CStorageMng->nStorageCnt();
    std::int32_t lv = CStorageMng->nStorageLv();
    // Noted here, where the values are drawn, so RefreshStorageBox can skip the work while count,
    // level and capacity are unchanged.
    shownBox_ = {c, lv, nMaxBox};
    for (int i = 0; i < kLevels; ++i)
        if (Image* img = imgStorage[static_cast<std::size_t>(i)]) img->fillAmount = StackFill(c, lv, i);
    if (!txtCurrtBox) return;
    std::string text = BoxCountText(c, nMaxBox);
    // For "150/240 <size=20>Boxes</size>" tag is 8, close is 16 and end is 22. The main label gets
    // "150/240", with the space before the tag trimmed off, and the unit label gets the five
    // characters from 17, "Boxes".
    auto tag = text.find(kSizeTag);
    auto close = text.find('>', tag == std::string::npos ? 0 : tag);
    auto end = text.find("</size>");
    // Without the second label, or when the markup is missing or incomplete, the whole string goes
    // to the main label as it is.
    if (!txtBoxUnit_ || tag == std::string::npos || close == std::string::npos || end == std::string::npos || end < close) {
        txtCurrtBox->SetText(text);
        return;
    }
    // The label draws no markup: the sized part goes to its own smaller label.
    txtCurrtBox->SetText(text.substr(0, text.find_last_not_of(' ', tag - 1) + 1));
    txtBoxUnit_->SetText(text.substr(close + 1, end - close - 1));
    // atoi stops at the closing bracket, so "20>" reads as 20. A size that does not parse gives 0
    // and leaves the label's font size alone.
    if (int size = std::atoi(text.c_str() + tag + kSizeTag.size()); size > 0) txtBoxUnit_->fontSize = size;
}

void PageStorageYard::RefreshStorageBox() {
    if (!CStorageMng) return;
    if (shownBox_ != std::array<std::int32_t, 3>{CStorageMng->nStorageCnt(), CStorageMng->nStorageLv(), nMaxBox})
        SetStorageBox();
}

bool PageStorageYard::UpdateStorageBox() {
    if (!CStorageMng) return false;
    if (CStorageMng->nStorageCnt() >= nMaxBox) return false;
    CStorageMng->nStorageCnt(CStorageMng->nStorageCnt() + 1);
    // Equality is met only by the box that fills the yard. Later calls return at the capacity test
    // above, so the alarm is not repeated for each box turned away.
    if (CStorageMng->nStorageCnt() == nMaxBox)
        if (AlarmMessage* alarms = AlarmMessage::Instance)
            alarms->ShowMessage(AlarmMessage::IconType::Box, TextLocalization::GetLocalText("Alarm_YardFull"));
    // s is the counter before this box. Starting from 0, thirty boxes return false and bring it to
    // 30; the next one finds 30, resets it to 0 and returns true. Boxes refused by a full yard do
    // not count.
    std::int32_t s = nSaveTime;
    nSaveTime = s + 1 > kSaveEvery ? 0 : s + 1;
    return s == kSaveEvery;
}

void PageStorageYard::CheckPrice() {
    // The button counts as affordable when there is no CUserInfo; UpgradeOnClick tests for that
    // again before it charges anything.
    bool affordable = !(CUserInfo && CUserInfo->ulGold() < ulUpgradeCost);
    if (btnBuy) btnBuy->interactable = affordable;
    if (Image* img = btnNode_ ? btnNode_->image() : nullptr) img->SetSprite(sprBtn[affordable ? 0 : 1]);
}

void PageStorageYard::UpgradeOnClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFXState::Button);
    if (!CStorageMng || !CUserInfo || !CUpgradeData || CUpgradeData->VALUE_FOR_GRADE <= 0) return;
    // The price is compared with the gold held at the moment of the click, because the button's
    // own state is only renewed by Update after the gold has changed.
    if (CStorageMng->nStorageLv() >= nMaxLv || CUserInfo->ulGold() < ulUpgradeCost) return;
    // The payment must come before SetData below, which replaces ulUpgradeCost with the price of
    // the following level.
    CUserInfo->ulGold(CUserInfo->ulGold() - ulUpgradeCost);
    CStorageMng->nStorageLv(CStorageMng->nStorageLv() + 1);
    if (CStorageMng->nStorageLv() >= nMaxLv) {
        if (btnNode_) btnNode_->SetActive(false);
        if (goMax) goMax->SetActive(true);
    }
    SetData();
    if (CStorageMng->storageYardView) CStorageMng->storageYardView->Upgrade(CStorageMng->nStorageLv());
}

void PageStorageYard::Update(float dt) {
    (void)dt;
    // The button is judged again only when the gold differs from the last amount seen. This is
    // also how it catches up after an upgrade, since UpgradeOnClick does not call CheckPrice
    // itself.
    if (!CUserInfo || CUserInfo->ulGold() == ulGold) return;
    ulGold = CUserInfo->ulGold();
    CheckPrice();
}

void PageStorageYard::Describe(Json& controls) const {
    if (node()->activeInHierarchy()) AddControl(controls, "yardUpgrade", btnNode_);
}

}  // namespace qv
