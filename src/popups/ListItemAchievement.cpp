// A trophy's row on the achievements screen.
#include "popups/ListItemAchievement.h"

#include <cctype>

#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "presentation/LocalizedTemplate.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
// A locked step shows its icon faded; the template's colour is the unlocked look.
constexpr const char* kLockedTint = "#FFFFFF40";
}

// Builds the row and binds its parts, but the row has no trophy until Create is called.
ListItemAchievement* ListItemAchievement::AttachTo(Node* parent) {
    Node* n = InstantiateLocalized(kTemplate, parent);
    if (!n) return nullptr;
    auto* row = n->AddComponent<ListItemAchievement>();
    row->txtTitle = Bind<Text>(n, "Title");
    for (int s = 0; s < kSteps; ++s) {
        // Template names count from 1 while the arrays count from 0, so "Step1" fills slot 0.
        std::string step = "Step" + std::to_string(s + 1);
        row->imgStep[static_cast<size_t>(s)] = Bind<Image>(n, step + "/Icon");
        row->txtDate[static_cast<size_t>(s)] = Bind<Text>(n, step + "/Date");
    }
    return row;
}

// Gives the row its trophy and sets every step to locked; SetStep then unlocks single steps.
void ListItemAchievement::Create(std::int32_t trophyId, const std::string& titleKey,
                                 const std::array<std::string, kSteps>& stepIds) {
    nID = trophyId;
    ids = stepIds;
    if (txtTitle) txtTitle->SetText(TextLocalization::GetLocalText(titleKey));
    // An empty time has no valid date, which SetStep takes as locked.
    for (int s = 0; s < kSteps; ++s) SetStep(s, "");
}

// Turns "1234-05-06T..." into "05/06/1234". Text of another shape gives an empty string, which the
// rest of the class reads as "not unlocked".
std::string ListItemAchievement::DateText(const std::string& unlockedAt) {
    // "YYYY-MM-DDT…": the day of the unlock as the game writes dates.
    if (unlockedAt.size() < 10 || unlockedAt[4] != '-' || unlockedAt[7] != '-') return "";
    // These are the eight digit positions, without the dashes at 4 and 7. The cast matters because
    // isdigit is undefined for negative char values.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!std::isdigit(static_cast<unsigned char>(unlockedAt[static_cast<size_t>(i)]))) return "";
    return unlockedAt.substr(5, 2) + "/" + unlockedAt.substr(8, 2) + "/" + unlockedAt.substr(0, 4);
}

// The formatted date doubles as the lock state: an empty entry in dates means locked, and no
// separate flag exists. Steps out of range are ignored.
void ListItemAchievement::SetStep(int step, const std::string& unlockedAt) {
    if (step < 0 || step >= kSteps) return;
    auto s = static_cast<size_t>(step);
    dates[s] = DateText(unlockedAt);
    const bool unlocked = !dates[s].empty();
    if (Image* icon = imgStep[s]) icon->color = Color::Hex(unlocked ? "#FFFFFF" : kLockedTint);
    if (Text* date = txtDate[s]) date->SetText(unlocked ? dates[s] : TextLocalization::GetLocalText("UI_Locked"));
}

int ListItemAchievement::Unlocked() const {
    int n = 0;
    // Each comparison adds 0 or 1, so the sum is the number of steps with a date.
    for (const auto& d : dates) n += !d.empty();
    return n;
}

Json ListItemAchievement::Describe() const {
    Json steps = Json::array();
    for (int s = 0; s < kSteps; ++s) {
        auto i = static_cast<size_t>(s);
        // Steps are reported from 1, as in the template. A locked step has a null date rather than
        // an empty string.
        steps.push_back(Json{{"step", s + 1}, {"id", ids[i]}, {"unlocked", !dates[i].empty()},
                             {"date", dates[i].empty() ? Json(nullptr) : Json(dates[i])}});
    }
    // The title is read back from the text part, so it is the localized wording on screen and not
    // the key.
    return Json{{"trophy", nID}, {"title", txtTitle ? txtTitle->text() : ""}, {"steps", std::move(steps)}};
}

}  // namespace qv
