// The frog's hops and bellow.
#include "popups/intro/Frog.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Node.h"
#include "presentation/AudioManager.h"

namespace qv {

void Frog::Create() {
    node()->SetActive(true);
    rtfMy = node();
    Node* body = rtfMy->Find("frog_ani");
    ani = body ? body->animator() : nullptr;
    if (ani) {
        ani->onEvent = [this](const std::string& name) { OnAnimEvent(name); };
    } else {
        Log::Error("intro: the frog has no animated frog_ani; it cannot hop");
    }
    v3Pos = rtfMy->anchoredPosition;
    isMove = false;
}

void Frog::OnAnimEvent(const std::string& name) {
    if (name == "MoveStart") MoveStart();
    else if (name == "MoveEnd") MoveEnd();
}

void Frog::Action(HandlerEndTake handler) {
    if (handler) handlerEndTak = std::move(handler);
    if (!ani) {
        // Without its animation the frog cannot hop: its turn ends at once rather than never.
        if (HandlerEndTake done = std::exchange(handlerEndTak, {})) done();
        return;
    }
    ani->SetTrigger("Intro_Move");
    if (!watching_) {
        watching_ = true;
        StartRoutine(Watch());
    }
}

Routine Frog::Watch() {
    co_await Wait(kGiveUpTime);
    watching_ = false;
    if (!handlerEndTak) co_return;
    Log::Error("intro: the frog did not finish its hops in " + std::to_string(static_cast<int>(kGiveUpTime)) +
               " s (its hop clip lacks MoveStart or MoveEnd?); the story goes on");
    if (HandlerEndTake done = std::exchange(handlerEndTak, {})) done();
}

void Frog::MoveStart() {
    isMove = true;
    hopStartX_ = v3Pos.x;
    // The take-off lies inside the frame: the frog is already that far into the hop.
    hopTime_ = ani ? ani->eventLag() : 0;
    Place();
}

void Frog::Update(float dt) {
    if (!isMove) return;
    hopTime_ += dt;
    Place();
}

void Frog::MoveEnd() {
    const float lag = ani ? ani->eventLag() : 0;
    if (isMove) {
        // This frame's step went on past the landing.
        hopTime_ -= lag;
        Place();
    }
    isMove = false;
    if (v3Pos.x > kStopX) {
        ani->SetTrigger("Intro_Move");
        return;
    }
    AudioManager::Instance()->PlaySFX(SFXState::Grrrr);
    ani->SetTrigger("Intro_Bellow");
    StartRoutine(Report(kBellowTime - lag));
}

void Frog::Place() {
    // One step of kHopSpeed for each whole 1/60 s in the air, whatever the frame step.
    const double steps = std::floor(std::max(0.0, hopTime_) * 60.0 + 1e-6);
    v3Pos.x = hopStartX_ - kHopSpeed * static_cast<float>(steps);
    if (rtfMy) rtfMy->anchoredPosition = v3Pos;
}

Routine Frog::Report(float seconds) {
    co_await Wait(seconds);
    if (HandlerEndTake done = std::exchange(handlerEndTak, {})) done();
}

}  // namespace qv
