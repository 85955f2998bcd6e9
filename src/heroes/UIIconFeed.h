// The feed icon the player drags from a feed button onto an expedition card.
#pragma once
#include <array>
#include <string>

#include "heroes/FeedType.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Image;

class UIIconFeed : public Behaviour {
public:
    FeedType eType = FeedType::None;
    Image* imgFeed = nullptr;
    std::array<std::string, 4> asprFeeding;  ///< by feed − 1: the sprites of the children of "Looks"
    Vec2 v2PreTouchPos;                      ///< the last touch point, in the page's layer space

    /// Binds the image and the sprites; the icon starts hidden.
    void Init();
    /// Picks up `type` at `point`.
    void SetActive(FeedType type, Vec2 point);
    /// Follows the touch by its movement since the last point.
    void OnTouchMove(Vec2 point);
    void SetDisable();
    bool shown() const;
};

}  // namespace qv
