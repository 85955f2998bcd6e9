// The entrance page: ticket price, free passes with their recharge, badges of new trophies and lands.
#include "market/PageEntrance.h"

#include <algorithm>

#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/UserInfo.h"
#include "heroes/HeroMng.h"
#include "market/EventMng.h"
#include "platform/scene/Button.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "popups/PopupManager.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
// Shows the ticket price, free passes and "new" badges, and answers the page's three buttons.
// Create binds the children and wires the clicks; SetActive refreshes price and badges whenever
// the page is shown. Pass count, gauge and countdown are pushed in through SetFreePassTime, while
// a click on the pass lowers the local count, reports the use to EventMng and has the hero manager
// spawn a hero.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int32_t kLastLand = GVar::maxAreaCnt;

Text* TextAt(Node* root, const char* path) {
    Node* n = root->Find(path);
    return n ? n->text() : nullptr;
}
}  // namespace

std::string FreePassTimeText(std::int64_t lLastTime) {
    if (lLastTime == 0) return "";
    // The added second keeps a countdown with a fraction left from reading 0:00. For example,
    // 754,000,000 ticks (75.4 s) become 76 and read "1:16".
    std::int64_t seconds = (lLastTime + kTicksPerSecond) / kTicksPerSecond;
    // The modulo is what drops the hours: 3700 seconds read "1:40".
    std::int64_t minutes = (seconds / 60) % 60;
    std::int64_t secs = seconds % 60;
    std::string two = std::to_string(secs);
    if (secs < 10) two.insert(0, 1, '0');
    return TextLocalization::Format("{0}:{1}", {std::to_string(minutes), two});
}

void PageEntrance::Create(HeroMng* heroMng) {
    CUserInfo = UserInfo::Instance();
    CHeroMng = heroMng;
    trophyDatas.clear();
    // Keyed by ID so that SetTrophyNewIcon can look up the goals of each trophy the player holds.
    for (const TrophyData& row : GVar::Instance()->trophyDatas) trophyDatas[row.ID] = row;
    // Points at the player's own list instead of copying it, so that list must outlive this page's
    // use of it.
    areaDatas = &CUserInfo->aCAreaDatas;

    Node* root = node();
    txtTicketPrice = TextAt(root, "Ticket/Price");
    btnFreePass_ = root->Find("FreePass");
    txtFreePass = TextAt(root, "FreePass/Count");
    txtLastTime = TextAt(root, "FreePass/Time");
    Node* gauge = root->Find("FreePass/Gauge/Fill");
    imgFreePass = gauge ? gauge->image() : nullptr;
    btnTrophy_ = root->Find("BtnTrophy");
    btnLands_ = root->Find("BtnLands");
    goNewIcon = {root->Find("BtnTrophy/New"), root->Find("BtnLands/New")};
    if (btnFreePass_ && btnFreePass_->button()) btnFreePass_->button()->onClick = [this] { FreePassOnClick(); };
    if (btnTrophy_ && btnTrophy_->button()) btnTrophy_->button()->onClick = [this] { OpenTrophoyOnClick(); };
    if (btnLands_ && btnLands_->button()) btnLands_->button()->onClick = [this] { OpenLandOnClick(); };
    // Draws the current count with an empty gauge and no countdown, since a time of 0 gives blank
    // text.
    SetFreePassTime(nFreePass, 0, 0);
}

void PageEntrance::SetActive(bool bActive) {
    node()->SetActive(bActive);
    if (!bActive || !CUserInfo) return;
    // UpdateTicketPrice only draws this field, so the price has to be fetched first.
    ulTicketPrice = CUserInfo->GetTicketPrice();
    UpdateTicketPrice();
    SetTrophyNewIcon();
    SetAreaNewIcon();
}

void PageEntrance::UpdateTicketPrice() {
    if (txtTicketPrice)
        txtTicketPrice->SetText(TextLocalization::Format("{0}", {TextLocalization::GetFormatText(ulTicketPrice, 2)}));
}

void PageEntrance::SetFreePassTime(std::int32_t count, float fTimeGauge, std::int64_t lLastTime) {
    // Overwrites the local count, including what FreePassOnClick subtracted, with the reported
    // one.
    nFreePass = count;
    if (txtFreePass) txtFreePass->SetText(TextLocalization::Format("{0} / 5", {std::to_string(count)}));
    if (imgFreePass) imgFreePass->fillAmount = fTimeGauge;
    if (txtLastTime) txtLastTime->SetText(FreePassTimeText(lLastTime));
}

void PageEntrance::FreePassOnClick() {
    if (nFreePass <= 0) return;
    // Changes only the field; the label is written in SetFreePassTime.
    nFreePass -= 1;
    if (EventMng* events = EventMng::Instance) events->UseUpFreePass();
    // The hero manager is built after the info center: it is found when the first pass is spent.
    if (!CHeroMng)
        if (GameMain* main = GameMain::Current()) CHeroMng = main->CHeroMng;
    if (CHeroMng) CHeroMng->SpawnShootingHero();
    AudioManager::Instance()->PlaySFX(SFXState::Button);
}

void PageEntrance::SetTrophyNewIcon() {
    bool lit = false;
    if (CUserInfo) {
        for (const MyTrophy& t : CUserInfo->CMyTrophy()) {
            auto row = trophyDatas.find(t.nID);
            if (row == trophyDatas.end()) continue;
            // Looks from the trophy's current step, a negative one counting as 0, through goal
            // index 4. At step 2, a value equal to Goal(2) lights the badge; at step 5 or more no
            // goal is left to check. One reached goal is enough, so both loops stop there.
            for (int j = std::max(t.nStep, 0); j < 5 && !lit; ++j) lit = BigInt(row->second.Goal(j)) <= t.ulValue;
            if (lit) break;
        }
    }
    if (goNewIcon[0]) goNewIcon[0]->SetActive(lit);
}

void PageEntrance::SetAreaNewIcon() {
    if (!goNewIcon[1] || !CUserInfo) return;
    std::int32_t cur = CUserInfo->nCurrAreaIdx();
    bool lit = false;
    // The last land has no successor, and the bounds check protects the index into the list. The
    // badge lights once gross profit reaches the next land's biNeedGold, equality included.
    if (cur != kLastLand && areaDatas && cur + 1 >= 0 && cur + 1 < static_cast<std::int32_t>(areaDatas->size()))
        lit = !(CUserInfo->ulGrossProfit() < (*areaDatas)[static_cast<std::size_t>(cur + 1)].biNeedGold);
    goNewIcon[1]->SetActive(lit);
}

void PageEntrance::OpenTrophoyOnClick() {
    AudioManager::Instance()->PlaySFX(SFXState::Button);
    // The callback recomputes the badge from the player's current trophies. It captures this page,
    // which must still exist whenever the callback runs; the lands popup gets one on the same
    // terms.
    if (PopupManager* popups = PopupManager::Instance) popups->OpenTrophoy([this] { SetTrophyNewIcon(); });
}

void PageEntrance::OpenLandOnClick() {
    AudioManager::Instance()->PlaySFX(SFXState::Button);
    if (PopupManager* popups = PopupManager::Instance) popups->OpenLands([this] { SetAreaNewIcon(); });
}

void PageEntrance::Describe(Json& controls) const {
    AddControl(controls, "trophy", btnTrophy_);
    AddControl(controls, "lands", btnLands_);
    AddControl(controls, "freePass", btnFreePass_);
}

}  // namespace qv
