// A place on a leaderboard.
#include "popups/ListItemLeaderboard.h"

#include <vector>

#include "platform/BigInt.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "presentation/LocalizedTemplate.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
/// Every figure of a score up to this shows; a larger one is written with the unit letters gold is shown with.
constexpr std::int64_t kAllFigures = 10'000'000;
/// A name shrinks to this share of its size at the least (a phone's small fonts round it down a little further,
/// still legible); one that is still too long is cut.
constexpr float kLeastNameScale = 0.8f;
}  // namespace

std::string ListItemLeaderboard::ScoreText(std::int64_t score) {
    // Another client may post any signed 64-bit score: the sign is written apart from the magnitude.
    const BigInt magnitude = score < 0 ? -BigInt(score) : BigInt(score);
    std::string text = magnitude < BigInt(kAllFigures) ? TextLocalization::GetCommaText(magnitude)
                                                       : TextLocalization::GetFormatText(magnitude, 2);
    return score < 0 ? "-" + text : text;
}

void ListItemLeaderboard::SetName(Text* label, const std::string& name) {
    label->SetText(name);
    const float room = label->node()->size().x / kLeastNameScale;
    if (label->PreferredWidth() <= room) return;
    // A first name at the login provider has any length: the longest start of it that fits, with an ellipsis.
    std::vector<std::size_t> ends;  // ends[k]: the bytes of the first k + 1 characters
    for (std::size_t i = 1; i <= name.size(); ++i)
        if (i == name.size() || (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) ends.push_back(i);
    auto cut = [&](std::size_t chars) { return name.substr(0, chars ? ends[chars - 1] : 0) + "\u2026"; };
    std::size_t fits = 0, tooLong = ends.size();
    while (tooLong - fits > 1) {
        const std::size_t mid = (fits + tooLong) / 2;
        label->SetText(cut(mid));
        (label->PreferredWidth() <= room ? fits : tooLong) = mid;
    }
    label->SetText(cut(fits));
}

ListItemLeaderboard* ListItemLeaderboard::AttachTo(Node* parent) {
    Node* n = InstantiateLocalized(kTemplate, parent);
    if (!n) return nullptr;
    auto* row = n->AddComponent<ListItemLeaderboard>();
    row->objMine = Bind<Node>(n, "Mine");
    row->txtRank = Bind<Text>(n, "Rank");
    row->txtName = Bind<Text>(n, "Name");
    row->txtScore = Bind<Text>(n, "Score");
    return row;
}

void ListItemLeaderboard::Set(const BoardEntry& place) {
    entry = place;
    if (objMine) objMine->SetActive(place.me);
    if (txtRank) txtRank->SetText(TextLocalization::GetCommaText(BigInt(place.rank)));
    // A player without a first name at the login still has a place.
    if (txtName) SetName(txtName, place.name.empty() ? TextLocalization::GetLocalText("UI_Board_No_Name") : place.name);
    if (txtScore) txtScore->SetText(ScoreText(place.score));
}

Json ListItemLeaderboard::Describe() const {
    return Json{{"rank", entry.rank}, {"name", txtName ? txtName->text() : ""}, {"score", entry.score}, {"me", entry.me}};
}

}  // namespace qv
