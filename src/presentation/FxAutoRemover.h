// Deletes a created effect once its particles have died out, or at once when the effect is hidden.
#pragma once
#include "platform/scene/Behaviour.h"

namespace qv {

class ParticleSystem;

class FxAutoRemover : public Behaviour {
public:
    static constexpr float kCheckInterval = 1.0f;
    ParticleSystem* ps = nullptr;

    void OnEnable() override;
    void OnDisable() override;

private:
    Routine CheckAlive();
    bool started_ = false;
};

}  // namespace qv
