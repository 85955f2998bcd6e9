// The daily reward popup.
#include "popups/PopupDailyReward.h"

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
// Shows the reward cycle as a grid of days with an icon, an amount and a received mark, and lays a
// panel for the latest reward over it. Create reads the table and the day count once, so a new
// claim has to be counted before the popup is created. OpenGetReward then reveals the panel, and
// its button or ClosePopup hides it again. Nothing is paid out here; the code only displays.
void Show(Node* n, bool on) {
    if (n) n->SetActive(on);
}
}  // namespace

void PopupDailyReward::Create(PopupManager* popupManager) {
    PopupBase::Create(popupManager);
    const auto& rows = GVar::Instance()->dailyRewardDatas;
    const std::int32_t nDay = UserInfo::Instance() ? UserInfo::Instance()->myDailyReward().nDay : 0;
    // Kinds count from 1: kind 1 takes icon 0 and kind 7 takes icon 6. Kind 0 or 8 gives null,
    // which hides the cell's icon below.
    auto iconOf = [this](std::int32_t kind) -> const std::string* {
        return kind >= 1 && kind <= static_cast<std::int32_t>(sprIcon.size()) ? &sprIcon[static_cast<std::size_t>(kind - 1)]
                                                                               : nullptr;
    };
    if (Node* grid = node()->Find("Window/Grid")) {
        for (int i = 0; i < grid->childCount(); ++i) {
            Node* cell = grid->GetChild(i);
            // A grid longer than the table shows its extra days empty.
            const DailyRewardData* row = i < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(i)] : nullptr;
            Node* icon = cell->Find("Icon");
            Node* value = cell->Find("TextReward");
            const std::string* spr = row ? iconOf(row->Reward_ID) : nullptr;
            if (icon && icon->image() && spr) icon->image()->SetSprite(*spr);
            Show(icon, spr != nullptr);
            if (value && value->text())
                value->text()->SetText(row ? TextLocalization::Format("{0}", {std::to_string(row->VALUE)}) : "");
            // nDay is the number of days received: at 3, cells 0, 1 and 2 are marked.
            Show(cell->Find("Black"), i < nDay);
            Show(cell->Find("CheckAlready"), i < nDay);
        }
    }
    goGetReward = node()->Find("GetReward");
    Node* icon = node()->Find("GetReward/Panel/Icon");
    Node* value = node()->Find("GetReward/Panel/Value");
    imgRewardIcon = icon ? icon->image() : nullptr;
    txtRewardValue = value ? value->text() : nullptr;
    // Before any day is received (a tutorial ending on the stored claim's date) the panel shows
    // the first day, which is what the next claim will bring.
    const std::int32_t last = nDay > 0 ? nDay - 1 : 0;
    // When the day lies past the end of the table, the panel keeps the icon and text of its
    // layout.
    if (last < static_cast<std::int32_t>(rows.size())) {
        const DailyRewardData& row = rows[static_cast<std::size_t>(last)];
        if (const std::string* spr = iconOf(row.Reward_ID); spr && imgRewardIcon) imgRewardIcon->SetSprite(*spr);
        if (txtRewardValue) txtRewardValue->SetText(TextLocalization::Format("{0}", {std::to_string(row.VALUE)}));
    }
    if (Node* btn = node()->Find("GetReward/Panel/BtnGet"); btn && btn->button())
        btn->button()->onClick = [this] { GetRewardOnClick(); };
    Show(goGetReward, false);
}

void PopupDailyReward::OpenGetReward() { Show(goGetReward, true); }

void PopupDailyReward::GetRewardOnClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFXState::LevelUp);
    Show(goGetReward, false);
}

// A close with the panel up only dismisses the panel and returns false, as the popup remains; the
// next close reaches the base class.
bool PopupDailyReward::ClosePopup() {
    if (goGetReward && goGetReward->activeSelf()) {
        GetRewardOnClick();
        return false;
    }
    return PopupBase::ClosePopup();
}

void PopupDailyReward::Describe(Json& popup) const {
    PopupBase::Describe(popup);
    popup["getReward"] = goGetReward && goGetReward->activeInHierarchy();
}

}  // namespace qv
