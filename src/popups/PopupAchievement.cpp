// The achievements screen: a row per trophy of the table, filled from the games service's answer.
#include "popups/PopupAchievement.h"

#include <map>

#include "platform/scene/Node.h"
#include "platform/scene/ScrollView.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "popups/ListItemAchievement.h"
#include "presentation/TextLocalization.h"
#include "services/GameService.h"

namespace qv {

// Lists the trophies with their steps and fills in the unlock dates once the games service has
// answered. Create builds the rows from the service's trophy table and its identifiers per trophy,
// and leaves a loading text. SetUnlocked later matches the answer to the rows by those
// identifiers, so it has to come after Create. Describe reports the same rows.
void PopupAchievement::Create(PopupManager* popupManager) {
    PopupBase::Create(popupManager);
    txtStatus = Bind<Text>(node(), "Window/Status");
    txtSummary = Bind<Text>(node(), "Window/Summary");
    rtfList = Bind<Node>(node(), "Window/List/Viewport/Content");
    aCListItem.clear();
    const GameService* service = GameService::Instance();
    float y = 0;
    float rowH = 0;
    for (const auto& [id, row] : service->trophyDatas) {
        auto tags = service->achievementTag.find(id);
        // A trophy without identifiers gets no row and leaves no gap, since y moves only for rows
        // that were built.
        if (tags == service->achievementTag.end() || !rtfList) continue;
        ListItemAchievement* item = ListItemAchievement::AttachTo(rtfList);
        if (!item) break;
        std::array<std::string, ListItemAchievement::kSteps> ids;
        // A shorter list of identifiers leaves the remaining steps at "", which SetUnlocked shows
        // as locked.
        for (size_t s = 0; s < ids.size() && s < tags->second.size(); ++s) ids[s] = tags->second[s];
        item->Create(id, row.NAME_TAG, ids);
        // Rows stack top-down at the row template's own height.
        rowH = item->node()->height();
        // With rows 100 high, the first two sit at -50 and -150, and the content below becomes 200
        // high.
        item->node()->anchoredPosition = {0, y - rowH / 2};
        y -= rowH;
        aCListItem.push_back(item);
    }
    if (rtfList) rtfList->SetSize({rtfList->width(), -y});
    if (txtSummary) txtSummary->SetText("");
    if (txtStatus) txtStatus->SetText(TextLocalization::GetLocalText("UI_Games_Loading"));
}

// Without an answer only the status text changes; the rows stay as they were.
void PopupAchievement::SetUnlocked(const std::optional<std::vector<AchievementUnlock>>& unlocked) {
    if (!unlocked) {
        if (txtStatus) txtStatus->SetText(TextLocalization::GetLocalText("UI_Games_Unreachable"));
        return;
    }
    std::map<std::string, std::string> when;
    // If an identifier comes twice, the later entry's date wins.
    for (const auto& u : *unlocked) when[u.id] = u.unlockedAt;
    int shown = 0, all = 0;
    for (ListItemAchievement* item : aCListItem) {
        for (int s = 0; s < ListItemAchievement::kSteps; ++s) {
            const std::string& id = item->ids[static_cast<size_t>(s)];
            // A blank identifier is not looked up, so an answer entry with an empty id cannot
            // light such steps.
            auto it = id.empty() ? when.end() : when.find(id);
            item->SetStep(s, it == when.end() ? "" : it->second);
        }
        shown += item->Unlocked();
        // Every built row counts all its steps, those with a blank identifier included.
        all += ListItemAchievement::kSteps;
    }
    if (txtStatus) txtStatus->SetText("");
    if (txtSummary)
        txtSummary->SetText(TextLocalization::Format(TextLocalization::GetLocalText("UI_Achievements_Count"),
                                                     {std::to_string(shown), std::to_string(all)}));
}

void PopupAchievement::Describe(Json& popup) const {
    PopupBase::Describe(popup);
    Json rows = Json::array();
    for (const ListItemAchievement* item : aCListItem) rows.push_back(item->Describe());
    popup["rows"] = std::move(rows);
}

}  // namespace qv
