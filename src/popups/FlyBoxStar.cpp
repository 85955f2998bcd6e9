// The gold box's trail star.
#include "popups/FlyBoxStar.h"

#include <algorithm>

#include "game/GameTypes.h"
#include "platform/Random.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"

namespace qv {

void FlyBoxStar::Create(Vec2 pos) {
    myImg = node()->image();
    if (myImg) myImg->raycastTarget = false;
    // Just behind the box, scattered a little up and down, each star its own size.
    node()->anchoredPosition = {pos.x - 50, pos.y + static_cast<float>(Random::Range(-30, 30))};
    const auto s = static_cast<float>(Random::Range(5, 25));
    node()->sizeDelta = {s, s};
    time = 0;
}

void FlyBoxStar::Update(float dt) {
    time += dt;
    if (myImg) myImg->color = {1, 1, 1, 1 - std::min(time / kLifeTime, 1.0f)};
    node()->rotation += kSpin * ReferenceFrames(dt);
    if (time >= kLifeTime) node()->Destroy();
}

}  // namespace qv
