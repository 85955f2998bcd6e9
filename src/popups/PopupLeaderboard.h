// The leaderboards screen: the visitors and the merges boards, each with its top 100 and the player's place among
// its neighbours, as the games service answers them.
#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "popups/PopupBase.h"
#include "services/GamesClient.h"

namespace qv {

class ListItemLeaderboard;
class Text;

class PopupLeaderboard : public PopupBase {
public:
    /// The two boards in tab order.
    enum Tab { Visitors = 0, Merges = 1 };

    std::array<Node*, 2> objTabOn{};   ///< "Window/Tabs/Visitors/On", "Window/Tabs/Merges/On"
    Text* txtStatus = nullptr;         ///< "Window/Status"
    Text* txtMine = nullptr;           ///< "Window/Mine/Text": the player's place, or that there is none yet
    Node* rtfList = nullptr;           ///< "Window/List/Viewport/Content": the top
    Node* rtfAround = nullptr;         ///< "Window/Mine/Rows": the places around the player's
    int tab = Visitors;
    std::array<std::string, 2> boards;  ///< the boards' identifiers in tab order
    /// Each board's answer once it came; none for a failed one.
    std::map<std::string, std::optional<BoardPage>> pages;

    void Create(PopupManager* popupManager) override;
    /// A board's answer (none when it could not be had); shown at once when its tab is up.
    void SetBoard(const std::string& board, const std::optional<BoardPage>& page);
    void TabOnClick(int index);
    /// Adds `tab` and `board`: `top`, `me` and `around` as the rows show them.
    void Describe(Json& popup) const override;

private:
    std::vector<ListItemLeaderboard*> top_;
    std::vector<ListItemLeaderboard*> around_;
    void Show();
};

}  // namespace qv
