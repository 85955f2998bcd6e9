// The promotion page: starting a promotion through the rewarded bonus and showing its time left.
#include "market/PagePromotion.h"

#include <algorithm>
#include <string>

#include "market/EventMng.h"
#include "platform/Clock.h"
#include "platform/scene/Button.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "popups/AlarmMessage.h"
#include "presentation/AudioManager.h"
#include "presentation/LocalizedTemplate.h"
#include "presentation/TextLocalization.h"
#include "services/AdsManager.h"

namespace qv {

namespace {
// Rows are identified by position alone: index i picks the control name and the start alarm here,
// the flag in EventMng's bPromotion and, by a cast, the PromotionType. A reordering has to be made
// in all of them together.
constexpr const char* kControls[PagePromotion::kRows] = {"leaflet", "invitation", "bargainSale"};
constexpr const char* kStartAlarms[PagePromotion::kRows] = {"Alarm_Leaflet_Start", "Alarm_Guild", "Alarm_Cheap_Start"};
}  // namespace

// Negative spans count as zero. A span of 3725 seconds gives 3725 / 60 = 62 minutes, 62 % 60 = 2,
// and 5 seconds left over, so the text is "2:05".
std::string PromotionTimeText(std::int64_t lRemainingTime) {
    const std::int64_t seconds = std::max<std::int64_t>(lRemainingTime, 0) / Clock::kTicksPerSecond;
    const std::int64_t minutes = (seconds / 60) % 60;
    const std::int64_t secs = seconds % 60;
    std::string two = std::to_string(secs);
    if (secs < 10) two.insert(0, 1, '0');
    return TextLocalization::Format("{0}:{1}", {std::to_string(minutes), two});
}

PagePromotion* PagePromotion::AttachTo(Node* page) {
    if (!page) return nullptr;
    // The rename has to come before Create, which looks up every control under "Rows/Row0",
    // "Rows/Row1" and so on.
    if (Node* rows = InstantiateLocalized(kTemplate, page)) rows->name = "Rows";
    auto* p = page->AddComponent<PagePromotion>();
    p->Create();
    return p;
}

void PagePromotion::Create() {
    for (int i = 0; i < kRows; ++i) {
        const std::string row = "Rows/Row" + std::to_string(i);
        Node* btn = node()->Find(row + "/BtnStart");
        Node* time = node()->Find(row + "/BtnStart/Time");
        btnStart_[static_cast<std::size_t>(i)] = btn;
        label_[static_cast<std::size_t>(i)] = node()->Find(row + "/BtnStart/Label");
        txtTime[static_cast<std::size_t>(i)] = time ? time->text() : nullptr;
        // The row number is captured by value, so each button keeps its own; the page is captured
        // as a bare pointer and must outlive the handler.
        if (btn && btn->button()) btn->button()->onClick = [this, i] { PromotionOnClick(i); };
        // Works on the pointers stored just above, so it has to follow them. RefreshRows later
        // brings in the real state.
        SetPromotionActive(i, false);
    }
}

void PagePromotion::SetActive(bool bActive) {
    node()->SetActive(bActive);
    if (bActive) RefreshRows();
}

void PagePromotion::OnEnable() { RefreshRows(); }

void PagePromotion::RefreshRows() {
    const EventMng* events = EventMng::Instance;
    // Without an event manager every row falls back to its start label. The time text itself is
    // left as SetRemainingTime last wrote it.
    for (int i = 0; i < kRows; ++i) SetPromotionActive(i, events && events->bPromotion[static_cast<std::size_t>(i)]);
}

void PagePromotion::SetPromotionActive(std::int32_t nIdx, bool bActive) {
    if (nIdx < 0 || nIdx >= kRows) return;
    const auto i = static_cast<std::size_t>(nIdx);
    if (txtTime[i]) txtTime[i]->node()->SetActive(bActive);
    // The time takes the place of the start label while the promotion runs.
    if (label_[i]) label_[i]->SetActive(!bActive);
}

void PagePromotion::SetRemainingTime(std::int32_t nIdx, std::int64_t lRemainingTime) {
    if (nIdx < 0 || nIdx >= kRows) return;
    if (Text* t = txtTime[static_cast<std::size_t>(nIdx)])
        t->SetText(TextLocalization::GetLocalText("Remaining_Time") + "\n" + PromotionTimeText(lRemainingTime));
}

void PagePromotion::PromotionOnClick(std::int32_t nIdx) {
    if (nIdx < 0 || nIdx >= kRows) return;
    const Text* time = txtTime[static_cast<std::size_t>(nIdx)];
    // The visible time line serves as the "already running" flag, so a click on a running row ends
    // before any sound or ad.
    if (time && time->node()->activeSelf()) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFXState::Button);
    // The promotion starts only from this callback. A refused reward leaves the row unchanged and
    // clickable, and the event manager is looked up when the answer comes, not at the click.
    AdsManager::Instance()->ShowRewardAD([this, nIdx](bool rewarded) {
        EventMng* events = EventMng::Instance;
        if (!rewarded || !events) return;
        if (AlarmMessage* alarms = AlarmMessage::Instance)
            alarms->ShowMessage(AlarmMessage::IconType::Notice,
                                TextLocalization::GetLocalText(kStartAlarms[static_cast<std::size_t>(nIdx)]));
        // SetPromotion returns the span left. The text is written before the line is made visible,
        // so an earlier run's time doesn't show.
        std::int64_t left = events->SetPromotion(static_cast<PromotionType>(nIdx));
        SetRemainingTime(nIdx, left);
        SetPromotionActive(nIdx, true);
    });
}

void PagePromotion::Describe(Json& controls) const {
    // A hidden parent counts as hidden too; the dump then gets no entries from this page.
    if (!node()->activeInHierarchy()) return;
    for (int i = 0; i < kRows; ++i) AddControl(controls, kControls[i], btnStart_[static_cast<std::size_t>(i)]);
}

}  // namespace qv
