// The intro actors' walks, runs and poses.
#include "popups/intro/Actor.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Node.h"

namespace qv {

// Moves an intro actor sideways and fires its animator's pose triggers. Create must come first, as
// it takes the panel, the first child's animator and the starting position. A walk or run then
// queues a move, which Update advances frame by frame until its distance is used up and the stored
// end handler runs. Without an animator the triggers do nothing.
void Actor::Create() {
    myPanel = node();
    Node* body = myPanel->GetChild(0);
    ani = body ? body->animator() : nullptr;
    if (!ani) Log::Once("intro-actor:" + myPanel->name, "intro: " + myPanel->name + " has no animated body; it only moves");
    v3MyPos = myPanel->anchoredPosition;
}

void Actor::ToMoveWalk(float _fMoveX, HandlerEndTake handler) {
    Fire("Walk");
    StartMove(_fMoveX, kWalkSpeed, std::move(handler));
}

void Actor::ToMoveRun(float _fMoveX, float fSpd, HandlerEndTake handler) {
    Fire("Intro_Run");
    StartMove(_fMoveX, fSpd, std::move(handler));
}

void Actor::StartMove(float distance, float speed, HandlerEndTake handler) {
    // The actor holds one handler, so a new move replaces that of a move still under way.
    handlerEndTak = std::move(handler);
    if (!myPanel) return;
    // The move takes its first step in the next frame.
    Move move;
    move.remaining = distance;
    move.speed = speed;
    move.startFrame = Engine::Get().frameCount();
    moves_.push_back(move);
}

void Actor::Update(float dt) {
    if (moves_.empty() || !myPanel) return;
    const long frame = Engine::Get().frameCount();
    for (std::size_t i = 0; i < moves_.size();) {
        Move& move = moves_[i];
        // Also skips a move queued by a handler further down during this same pass.
        if (move.startFrame == frame) {
            ++i;
            continue;
        }
        bool arrived = move.speed == 0;
        for (int n = move.steps.Take(dt); n > 0 && !arrived; --n) {
            // The sign of the speed gives the direction, while the distance is a plain length.
            // With distance 10 and speed -3 the move ends after 4 steps, 12 to the left, as the
            // overshoot is kept.
            v3MyPos.x += move.speed;
            move.remaining -= std::fabs(move.speed);
            arrived = move.remaining <= 0;
        }
        myPanel->anchoredPosition = v3MyPos;
        if (!arrived) {
            ++i;
            continue;
        }
        moves_.erase(moves_.begin() + static_cast<std::ptrdiff_t>(i));
        // The handler runs once; it may start the next move of this actor.
        if (HandlerEndTake done = std::exchange(handlerEndTak, {})) done();
    }
}

void Actor::Face(float direction) {
    if (!myPanel || direction == 0) return;
    // Only the sign of the x scale changes: -0.8 faced to 1 becomes 0.8.
    myPanel->localScale = {direction > 0 ? std::fabs(myPanel->localScale.x) : -std::fabs(myPanel->localScale.x),
                           myPanel->localScale.y};
}

void Actor::Fire(std::string_view trigger) {
    if (ani) ani->SetTrigger(trigger);
}

void Actor::SetIdle() { Fire("Intro_Idle"); }
void Actor::SetTalk() { Fire("Intro_Talk_" + std::to_string(Random::Range(0, 2))); }
void Actor::SetAngry() { Fire("Intro_Angry"); }
void Actor::SetSurprise() { Fire("Intro_Surprise"); }
void Actor::SetEmbarrassed() { Fire("Intro_Embarrassed"); }
void Actor::SetFailCatchThief() { Fire("Intro_FailCatch"); }
void Actor::SetDespair() { Fire("Intro_Despair"); }
void Actor::SetQuestion() { Fire("Intro_Idle"); }

}  // namespace qv
