// Behaviour: routine ownership on top of Component.
#include "platform/scene/Behaviour.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/scene/Node.h"

namespace qv {

// Hands each routine call on to the engine's scheduler with this behaviour as owner, and stops
// what is still counted in routineCount_ when the behaviour dies, so no routine outlives the
// object it works on.
Behaviour::~Behaviour() {
    if (routineCount_ > 0) Engine::Get().routines().StopAll(this);
}

RoutineHandle Behaviour::StartRoutine(Routine r) {
    if (!node() || !node()->activeInHierarchy() || node()->destroyed()) {
        Log::Warn("routine not started: " + (node() ? node()->Path() : std::string("<detached>")) +
                  " is inactive or destroyed");
        // The empty handle stands for no routine; `r` was never moved from and is dropped with the
        // parameter.
        return {};
    }
    return Engine::Get().routines().Start(this, std::move(r));
}

void Behaviour::StopRoutine(RoutineHandle h) {
    Engine::Get().routines().Stop(this, h);
}

void Behaviour::StopAllRoutines() {
    Engine::Get().routines().StopAll(this);
}

bool Behaviour::IsRoutineRunning(RoutineHandle h) const {
    return Engine::Get().routines().IsRunning(h);
}

}  // namespace qv
