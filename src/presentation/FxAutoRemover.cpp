// The effect's life: checked once a second after it starts.
#include "presentation/FxAutoRemover.h"

#include "platform/Log.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/scene/Node.h"

namespace qv {

// Ties the effect node's life to a particle system, either preset in ps or found on the first
// child. The first enable starts a routine that polls it, and disabling destroys the node without
// waiting for the particles.
void FxAutoRemover::OnEnable() {
    if (started_) return;
    started_ = true;
    if (!ps) {
        Node* first = node()->GetChild(0);
        if (!first) {
            Log::Warn("ParticleSystemAutoDestroy : No Exist Fx!");
            return;
        }
        ps = first->GetComponent<ParticleSystem>();
        if (!ps) {
            Log::Warn("ParticleSystemAutoDestroy : First Child is not Fx!");
            return;
        }
    }
    StartRoutine(CheckAlive());
}

Routine FxAutoRemover::CheckAlive() {
    while (true) {
        // Waiting comes before the check, so particles that die after 1.2 seconds are removed at
        // about 2.
        co_await Wait(kCheckInterval);
        if (!ps || !ps->IsAlive()) {
            node()->Destroy();
            co_return;
        }
    }
}

void FxAutoRemover::OnDisable() {
    if (!node()->destroyed()) node()->Destroy();
}

}  // namespace qv
