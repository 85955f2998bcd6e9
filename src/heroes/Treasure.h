// The treasure chest an expedition finds: its approach, its opening and the gold it shows.
#pragma once
#include <cstdint>
#include <string>

#include "game/GameTypes.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class EffBuy;
class Image;
class Node;

class Treasure : public Behaviour {
public:
    enum class Type : std::int32_t { Move = 0, Opening, Open };

    static constexpr float kStartX = 200, kStartY = 80, kStopX = 110;
    /// Seconds the lid takes to open.
    static constexpr float kOpenTime = 0.3f;

    Type eType = Type::Move;
    Node* rtfMy = nullptr;
    Image* imgIcon = nullptr;        ///< "Box"
    std::string sprBox[2];           ///< closed, open: the sprites of "Box" and "Looks/Open"
    Node* objEffStar = nullptr;      ///< "Star"
    EffBuy* effAcquire = nullptr;    ///< "Acquire": the gold that flies out
    float fTime = 0;

    void Init();
    /// A closed chest at its start point.
    void Create();
    /// `dt` seconds of the chest's approach by `d` units and then its opening: 0 while approaching, 1 on
    /// arrival and while opening, 2 once open. `spare` is the part of `dt` left once the chest is open.
    int Move(float d, float dt, float& spare);
    void SetDisable();
    /// Shows the reward rising from the chest.
    void Acquire(const TicketData& ticket);
};

}  // namespace qv
