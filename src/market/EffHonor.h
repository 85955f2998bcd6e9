// A burst of up to fifteen small honor or gem icons that scatter from a point and fly one after
// another to a counter.
#pragma once
#include <array>
#include <cstdint>

#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Node;
struct Sprite;

class EffHonor : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/EffHonor";
    /// Icons of one burst: the first children of the effect.
    static constexpr int kIconCount = 15;
    /// Seconds after which the whole effect is gone.
    static constexpr float kLifeTime = 3.0f;

    std::array<Sprite*, 2> sprIcon{};  ///< gem, honor: the images under "Icons"
    Vec2 endPos;                       ///< the counter, in the layer's space

    /// Builds the effect from its template under `parent`; null if the template is missing.
    static EffHonor* AttachTo(Node* parent);

    /// Binds the icon sprites.
    void Create();
    /// Fifteen honor icons from `start` to `end` (layer positions).
    void SetHonorActive(Vec2 start, Vec2 end);
    /// `nCnt` gem icons (at most fifteen) from `start` to `end`.
    void SetGemActive(Vec2 start, Vec2 end, int nCnt);
    /// Scatters icon `idx`, then sends it to the counter.
    void SetPosition(Node* child, int idx);

private:
    void Launch(Vec2 start, Vec2 end, int sprite, int count);
    Routine GotoLv(Node* child, float delay);
    Routine DestroyLater();
};

}  // namespace qv
