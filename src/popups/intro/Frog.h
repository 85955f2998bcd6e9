// The frog of the intro: hops in across the ground on its hop clip's take-off and landing, then bellows.
#pragma once
#include <functional>
#include <string>

#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Animator;
class Node;

class Frog : public Behaviour {
public:
    using HandlerEndTake = std::function<void()>;
    /// Units a hop carries the frog to the left each frame it is in the air.
    static constexpr float kHopSpeed = 2.5f;
    /// It hops until it stands here or further left.
    static constexpr float kStopX = 1100;
    /// Seconds from the bellow to the end of its turn.
    static constexpr float kBellowTime = 2;
    /// Seconds after which a frog whose hops never end (a hop clip without its events) gives its turn
    /// back; a whole hop-in with its bellow takes about four.
    static constexpr float kGiveUpTime = 15;

    Animator* ani = nullptr;  ///< the animator of "frog_ani"
    Node* rtfMy = nullptr;
    Vec2 v3Pos;
    bool isMove = false;
    HandlerEndTake handlerEndTak;

    /// Shows it and takes its placement and animator.
    void Create();
    /// One hop; `handler` (when given) runs once the frog has bellowed.
    void Action(HandlerEndTake handler = {});
    /// The hop's take-off.
    void MoveStart();
    /// The landing: another hop while it is right of kStopX, else the bellow.
    void MoveEnd();
    void Update(float dt) override;

private:
    void OnAnimEvent(const std::string& name);
    /// Puts the frog where this hop's time in the air has carried it.
    void Place();
    Routine Report(float seconds);
    Routine Watch();
    bool watching_ = false;
    float hopStartX_ = 0;
    double hopTime_ = 0;
};

}  // namespace qv
