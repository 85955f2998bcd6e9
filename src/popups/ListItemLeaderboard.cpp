// A place on a leaderboard.
#include "popups/ListItemLeaderboard.h"

#include "platform/BigInt.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "presentation/LocalizedTemplate.h"
#include "presentation/TextLocalization.h"

namespace qv {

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
    if (txtName) txtName->SetText(place.name.empty() ? TextLocalization::GetLocalText("UI_Board_No_Name") : place.name);
    if (txtScore) txtScore->SetText(TextLocalization::GetCommaText(BigInt(place.score)));
}

Json ListItemLeaderboard::Describe() const {
    return Json{{"rank", entry.rank}, {"name", txtName ? txtName->text() : ""}, {"score", entry.score}, {"me", entry.me}};
}

}  // namespace qv
