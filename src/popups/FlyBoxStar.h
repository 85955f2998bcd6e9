// One star of the gold gift box's trail: it fades and spins for a second and a half.
#pragma once
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Image;

class FlyBoxStar : public Behaviour {
public:
    /// Seconds a star lives.
    static constexpr float kLifeTime = 1.5f;
    /// Degrees a star turns each frame.
    static constexpr float kSpin = 5.0f;

    float time = 0;
    Image* myImg = nullptr;

    /// Places the star behind `pos` (the box's position) with a random offset and size.
    void Create(Vec2 pos);
    void Update(float dt) override;
};

}  // namespace qv
