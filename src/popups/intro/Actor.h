// The base of the intro's heroine and rabbits: walks and runs across the stage a fixed step per frame and
// plays the named poses of its animation.
#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "game/GameTypes.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Animator;
class Node;

class Actor : public Behaviour {
public:
    using HandlerEndTake = std::function<void()>;
    /// A walk goes right at this many units a frame (a 720-unit walk takes 240 frames, 4 s).
    static constexpr float kWalkSpeed = 3;

    Node* myPanel = nullptr;
    Vec2 v3MyPos;
    Animator* ani = nullptr;
    HandlerEndTake handlerEndTak;

    /// Takes the actor's placement, the animator of its first child and its current position.
    virtual void Create();
    /// Walks `_fMoveX` units to the right; `handler` runs when it arrives.
    void ToMoveWalk(float _fMoveX, HandlerEndTake handler = {});
    /// Runs `_fMoveX` units at `fSpd` units a frame (negative: to the left).
    void ToMoveRun(float _fMoveX, float fSpd, HandlerEndTake handler = {});

    void SetIdle();
    /// One of the two talk poses, chosen at random.
    void SetTalk();
    void SetAngry();
    void SetSurprise();
    void SetEmbarrassed();
    void SetFailCatchThief();
    void SetDespair();
    /// The questioning look is the idle pose.
    void SetQuestion();

    /// A walk or a run is under way.
    bool moving() const { return !moves_.empty(); }
    /// Faces the way `direction` points: right when positive, left when negative.
    void Face(float direction);
    void Update(float dt) override;

protected:
    void Fire(std::string_view trigger);

private:
    /// One walk or run: the distance still to go and the units of each frame's step. A move started
    /// while another runs steps the same position beside it.
    struct Move {
        float remaining = 0;
        float speed = 0;
        long startFrame = 0;
        ReferenceSteps steps;
    };
    void StartMove(float distance, float speed, HandlerEndTake handler);
    std::vector<Move> moves_;
};

}  // namespace qv
