// The intro's scenery: three layers (mountains, forest, the ground the story stands on) that scroll
// together, the far ones slower.
#pragma once
#include <functional>

#include "game/GameTypes.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Node;

class IntroMap : public Behaviour {
public:
    using HandlerEndTake = std::function<void()>;
    /// The middle and far layers follow the near one at these fractions of its position.
    static constexpr float kForestFollow = 0.8f;
    static constexpr float kMountainFollow = 0.5f;
    /// The growl's lurch: every layer slides this far left and back.
    static constexpr float kGrowlShift = 90;
    // The scrolls of the story: distance, and units a frame (negative: to the left).
    static constexpr float kAppearDistance = 350, kAppearSpeed = -1.45f;
    static constexpr float kDisappearDistance = 612, kDisappearSpeed = 6;
    static constexpr float kFrogDistance = 660, kFrogSpeed = -8;

    Node* rtfMountine = nullptr;  ///< "Mountain": the far layer
    Node* rtfForest = nullptr;    ///< "Forest": the middle layer
    Node* rtfPanel = nullptr;     ///< "Panel": the near layer, the ground with the dungeon and the lot
    Vec2 v3PanelPos;
    /// Runs when the scroll that follows its setting stops.
    HandlerEndTake handlerEndTak;

    /// Binds the three layers under the node.
    void Create();
    /// The scenery follows the heroine's walk in.
    void AppearToMove();
    /// The scenery rushes by as they run after the thief.
    void DisappearToMove();
    /// Scrolls on to where the frog comes from; `handler` runs when the scroll stops.
    void FrogAppear(HandlerEndTake handler = {});
    /// Every layer slides kGrowlShift to the left over `fTime`; `handler` runs when the far one is there.
    void GrowlEventToMove(float fTime, HandlerEndTake handler = {});
    /// And back to the right.
    void GrrReturnEventToMove(float fTime, HandlerEndTake handler = {});
    /// From the next frame on, moves the near layer `fSpd` a frame until it has gone `fEndPosX`; the
    /// other layers follow at their fractions.
    void Moving(float fEndPosX, float fSpd);
    bool moving() const { return moving_; }
    void Update(float dt) override;

private:
    void Shift(float dx, float fTime, HandlerEndTake handler);
    void Place();
    bool moving_ = false;
    float remaining_ = 0;
    float speed_ = 0;
    long startFrame_ = 0;
    ReferenceSteps steps_;
};

}  // namespace qv
