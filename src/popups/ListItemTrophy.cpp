// A trophy row: its step, progress and claim.
#include "popups/ListItemTrophy.h"

#include "game/GameTypes.h"
#include "game/TableData.h"
#include "game/UserInfo.h"
#include "market/EffHonor.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "popups/PopupTrophy.h"
#include "presentation/AudioManager.h"
#include "presentation/LocalizedTemplate.h"
#include "presentation/NumberFormat.h"
#include "presentation/TextLocalization.h"

namespace qv {

// Shows one trophy's current step and pays its reward on a tap. AttachTo builds the row and binds
// its nodes, Create then points it at the trophy's table row and the player's record, and
// UpdateList draws from these two; before Create it does nothing but return false. RewardOnClick
// writes to that same player record and calls UpdateList again, so the row moves straight on to
// the next step. The row holds plain pointers to both records, so they must outlive it.
ListItemTrophy* ListItemTrophy::AttachTo(Node* parent) {
    Node* n = InstantiateLocalized(kTemplate, parent);
    if (!n) return nullptr;
    auto* row = n->AddComponent<ListItemTrophy>();
    row->rtfMy = n;
    row->txtTitle = Bind<Text>(n, "Title");
    row->imgTrophy = Bind<Image>(n, "Icon");
    row->objAchieve = Bind<Node>(n, "Achieve");
    row->objContent = Bind<Node>(n, "Achieve/Content");
    row->txtAchieve = Bind<Text>(n, "Achieve/Content/Text");
    row->imgGauge = Bind<Image>(n, "Achieve/Content/Gauge/Fill");
    row->txtReward = Bind<Text>(n, "Achieve/Reward/Value");
    row->objRewardBtn = Bind<Node>(n, "Achieve/Claim");
    row->objComplete = Bind<Node>(n, "Complete");
    if (Button* btn = row->objRewardBtn ? row->objRewardBtn->button() : nullptr) btn->onClick = [row] { row->RewardOnClick(); };
    return row;
}

std::string ListItemTrophy::ProgressText(const TrophyData& row, const BigInt& value, std::uint64_t goal) {
    // Table IDs run one above the TrophyType values: ID 1 is the type whose value is 0.
    const auto type = static_cast<TrophyType>(row.ID - 1);
    std::string counter, target;
    if (type == TrophyType::Gold || type == TrophyType::Rob) {
        counter = TextLocalization::GetFormatText(value, 2);
        target = TextLocalization::GetFormatText(BigInt(goal), 2);
    } else if (row.ID == TrophyData::kMarketId) {
        // Hundredths of an hour, cut rather than rounded: the figure never reaches the goal before the count does.
        const BigInt hundredths = value * 100 / BigInt(TrophyData::kSecondsPerHour);
        // Multiplying by 100 before the division keeps the fraction of an hour: 5399 seconds give
        // 539900 / 3600 = 149, which is written as 1.49 and not as 1.50.
        counter = NumberFormat::TwoDecimals(bigint::ToDouble(hundredths) / 100.0);
        target = std::to_string(goal / TrophyData::kSecondsPerHour);
    } else {
        counter = bigint::ToDecimal(value);
        target = std::to_string(goal);
    }
    return TextLocalization::Format("({0}/{1})", {counter, target});
}

// Keeps addresses, not copies, and draws only the title; step, reward and gauge wait for
// UpdateList.
void ListItemTrophy::Create(PopupTrophy* popupTrophy, const TrophyData& trophyData, MyTrophy& myTrophy, Vec2 gemPos, int position) {
    CPopupTrophy = popupTrophy;
    CTrophyData = &trophyData;
    CMyTrophy = &myTrophy;
    v3GemPos = gemPos;
    // The rename comes after AttachTo has bound the button by its template path; from here on a
    // lookup of "Achieve/Claim" no longer finds it.
    if (objRewardBtn) objRewardBtn->name = kClaimPrefix + std::to_string(position);
    if (txtTitle) txtTitle->SetText(TextLocalization::GetLocalText(trophyData.NAME_TAG));
}

bool ListItemTrophy::UpdateList() {
    if (!CMyTrophy || !CTrophyData) return false;
    const std::int32_t step = CMyTrophy->nStep;
    // Past the last step there is no next goal or reward, so the row switches to its finished look
    // and returns before either is looked up.
    if (step >= kTrophySteps) {
        if (objComplete) objComplete->SetActive(true);
        if (objAchieve) objAchieve->SetActive(false);
        if (imgTrophy) imgTrophy->SetSprite(sprIcon.back());
        return false;
    }
    if (objComplete) objComplete->SetActive(false);
    if (objAchieve) objAchieve->SetActive(true);
    ulReward = UserInfo::TrophyReward(step);
    if (txtReward) txtReward->SetText(TextLocalization::Format("{0}", {std::to_string(ulReward)}));
    // A negative step counts as step 0; cast unchecked to an unsigned index, -1 would become a
    // huge number and read far outside the array.
    if (imgTrophy) imgTrophy->SetSprite(sprIcon[static_cast<std::size_t>(step < 0 ? 0 : step)]);
    const bool claimable = UserInfo::TrophyClaimable(*CTrophyData, *CMyTrophy);
    if (objRewardBtn) objRewardBtn->SetActive(claimable);
    // The claim button and the progress content exclude each other, so the text and gauge below
    // are refreshed only while the content shows.
    if (objContent) objContent->SetActive(!claimable);
    if (!claimable) {
        const std::uint64_t goal = CTrophyData->Goal(step < 0 ? 0 : step);
        if (txtAchieve)
            txtAchieve->SetText(TextLocalization::GetLocalText(CTrophyData->DESCRIPTION) + "\n" +
                                ProgressText(*CTrophyData, CMyTrophy->ulValue, goal));
        // A value of 30 towards a goal of 120 fills 0.25 of the gauge. A goal of 0 shows a full
        // gauge instead of dividing by zero.
        if (imgGauge)
            imgGauge->fillAmount = goal > 0 ? static_cast<float>(bigint::ToDouble(CMyTrophy->ulValue) / static_cast<double>(goal)) : 1.0f;
    }
    return claimable;
}

void ListItemTrophy::SetPos(float fPosY) {
    if (rtfMy) rtfMy->anchoredPosition = {rtfMy->anchoredPosition.x, fPosY};
}

void ListItemTrophy::RewardOnClick() {
    if (!CMyTrophy || CMyTrophy->nStep > kTrophySteps - 1) return;
    // A tap that reaches a hidden button (a script, a stale path) claims nothing not yet earned.
    if (!CTrophyData || !UserInfo::TrophyClaimable(*CTrophyData, *CMyTrophy)) return;
    // The reward belongs to the step being claimed, so it is read before nStep moves on. The local
    // copy is needed because UpdateList below overwrites ulReward with the next step's reward.
    const std::uint64_t reward = ulReward = UserInfo::TrophyReward(CMyTrophy->nStep);
    // This changes the player's own record, so a second tap is tested against the next step's goal
    // and cannot claim this step again.
    CMyTrophy->nStep += 1;
    UserInfo::Instance()->GetRewardTrophy(CMyTrophy->nID, reward);
    // Taken before UpdateList, which may hide the button the gems fly from.
    Vec2 from = objRewardBtn ? objRewardBtn->WorldPosition() : Vec2{};
    UpdateList();
    // The burst flies over the list, not inside its clipped rows.
    Node* layer = CPopupTrophy ? CPopupTrophy->node() : node()->parent();
    if (EffHonor* eff = EffHonor::AttachTo(layer)) eff->SetGemActive(from, v3GemPos, static_cast<int>(reward));
}

}  // namespace qv
