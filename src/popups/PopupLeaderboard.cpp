// The leaderboards screen: two tabs over the answers of the games service.
#include "popups/PopupLeaderboard.h"

#include "platform/BigInt.h"
#include "platform/scene/Button.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "popups/ListItemLeaderboard.h"
#include "presentation/TextLocalization.h"
#include "services/GameService.h"

namespace qv {

namespace {
/// Rows for `places` under `parent`, top-down at the row template's height; the old rows go.
std::vector<ListItemLeaderboard*> FillRows(Node* parent, std::vector<ListItemLeaderboard*>& rows,
                                           const std::vector<BoardEntry>& places) {
    // The vector is the only handle on the old rows here, so their nodes are destroyed before it
    // is cleared. A missing parent therefore still leaves the list emptied.
    for (ListItemLeaderboard* row : rows) row->node()->Destroy();
    rows.clear();
    if (!parent) return rows;
    float y = 0;
    for (const BoardEntry& place : places) {
        // Without a row, the loop stops and the rows made so far stay; the height set below covers
        // just those.
        ListItemLeaderboard* row = ListItemLeaderboard::AttachTo(parent);
        if (!row) break;
        row->Set(place);
        float h = row->node()->height();
        // y runs downwards from 0 and each row is placed by its middle. With rows 80 high, the
        // first sits at -40, the second at -120, and the parent ends up 160 high.
        row->node()->anchoredPosition = {0, y - h / 2};
        y -= h;
        rows.push_back(row);
    }
    parent->SetSize({parent->width(), -y});
    return rows;
}
}  // namespace

// The order matters at the end: Show looks up the answer through `boards` and `tab`, so both are
// set before it runs. No answer has been stored yet, so the first display is the loading text.
void PopupLeaderboard::Create(PopupManager* popupManager) {
    PopupBase::Create(popupManager);
    const char* names[2] = {"Visitors", "Merges"};
    for (int i = 0; i < 2; ++i) {
        std::string tabPath = std::string("Window/Tabs/") + names[i];
        objTabOn[static_cast<size_t>(i)] = Bind<Node>(node(), tabPath + "/On");
        Node* button = node()->Find(tabPath);
        // The index is captured by value, so each button keeps its own tab number after the loop
        // ends.
        if (Button* b = button ? button->button() : nullptr) b->onClick = [this, i] { TabOnClick(i); };
    }
    txtStatus = Bind<Text>(node(), "Window/Status");
    txtMine = Bind<Text>(node(), "Window/Mine/Text");
    rtfList = Bind<Node>(node(), "Window/List/Viewport/Content");
    rtfAround = Bind<Node>(node(), "Window/Mine/Rows");
    const GameService* service = GameService::Instance();
    boards = {service->visitorsBoard, service->mergesBoard};
    tab = Visitors;
    Show();
}

// The answer is stored even when the other tab is up, so switching tabs later needs no new
// request. A failed answer is stored too, as an empty optional, which is how Show tells it from
// one still awaited.
void PopupLeaderboard::SetBoard(const std::string& board, const std::optional<BoardPage>& page) {
    pages[board] = page;
    if (board == boards[static_cast<size_t>(tab)]) Show();
}

void PopupLeaderboard::TabOnClick(int index) {
    // `tab` indexes two-element arrays without a further check, so any other index is turned away
    // here.
    if (index < 0 || index > 1) return;
    PlayButton();
    tab = index;
    Show();
}

// Redraws the whole screen from `pages` and `tab`; it is the one path for opening, tab clicks and
// arriving answers.
void PopupLeaderboard::Show() {
    for (size_t i = 0; i < objTabOn.size(); ++i)
        if (objTabOn[i]) objTabOn[i]->SetActive(static_cast<int>(i) == tab);
    auto it = pages.find(boards[static_cast<size_t>(tab)]);
    // Null both for a missing entry and for a failed answer; the entry itself is still needed
    // below to tell them apart.
    const BoardPage* page = it != pages.end() && it->second ? &*it->second : nullptr;
    FillRows(rtfList, top_, page ? page->top : std::vector<BoardEntry>{});
    FillRows(rtfAround, around_, page ? page->around : std::vector<BoardEntry>{});
    // A new board starts at its first place.
    if (rtfList) rtfList->anchoredPosition = {rtfList->anchoredPosition.x, 0};
    if (txtStatus) {
        // The missing entry has to be tested first, because `page` is null in that case as well.
        if (it == pages.end()) txtStatus->SetText(TextLocalization::GetLocalText("UI_Games_Loading"));
        else if (!page) txtStatus->SetText(TextLocalization::GetLocalText("UI_Games_Unreachable"));
        else if (page->top.empty()) txtStatus->SetText(TextLocalization::GetLocalText("UI_Board_Empty"));
        else txtStatus->SetText("");
    }
    if (txtMine) {
        // While there is no page, the status text alone explains why, so this line stays blank.
        if (!page) txtMine->SetText("");
        else if (!page->me) txtMine->SetText(TextLocalization::GetLocalText("UI_Board_No_Place"));
        else
            txtMine->SetText(TextLocalization::Format(TextLocalization::GetLocalText("UI_Board_My_Place"),
                                                      {TextLocalization::GetCommaText(BigInt(page->me->rank)),
                                                       ListItemLeaderboard::ScoreText(page->me->score)}));
    }
}

void PopupLeaderboard::Describe(Json& popup) const {
    PopupBase::Describe(popup);
    popup["tab"] = tab == Visitors ? "visitors" : "merges";
    Json board = Json{{"id", boards[static_cast<size_t>(tab)]}};
    Json top = Json::array(), around = Json::array();
    for (const ListItemLeaderboard* row : top_) top.push_back(row->Describe());
    for (const ListItemLeaderboard* row : around_) around.push_back(row->Describe());
    auto it = pages.find(boards[static_cast<size_t>(tab)]);
    // Null covers three cases: no answer yet, a failed one, and a player without a place.
    board["me"] = it != pages.end() && it->second && it->second->me
                      ? Json{{"rank", it->second->me->rank}, {"score", it->second->me->score}}
                      : Json(nullptr);
    board["top"] = std::move(top);
    board["around"] = std::move(around);
    popup["board"] = std::move(board);
}

}  // namespace qv
