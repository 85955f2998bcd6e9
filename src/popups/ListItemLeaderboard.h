// One place on the leaderboards screen: rank, name and score; the player's own place stands out.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Json.h"
#include "platform/scene/Behaviour.h"
#include "services/GamesClient.h"

namespace qv {

class Image;
class Text;

class ListItemLeaderboard : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/ListItemLeaderboard";

    Image* imgBack = nullptr;  ///< the row itself
    Node* objMine = nullptr;   ///< "Mine": shown on the player's own place
    Text* txtRank = nullptr;   ///< "Rank"
    Text* txtName = nullptr;   ///< "Name"
    Text* txtScore = nullptr;  ///< "Score"
    BoardEntry entry;

    static ListItemLeaderboard* AttachTo(Node* parent);
    /// A score as the screen writes it: every figure up to millions, unit letters beyond.
    static std::string ScoreText(std::int64_t score);
    /// `name` in `label`, cut with an ellipsis where it would not fit even shrunk.
    static void SetName(Text* label, const std::string& name);
    void Set(const BoardEntry& place);
    Json Describe() const;
};

}  // namespace qv
