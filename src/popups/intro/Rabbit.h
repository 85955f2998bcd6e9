// The heroine's rabbit companion in the intro (one per act): an actor with a hat it can lose.
#pragma once
#include "popups/intro/Actor.h"

namespace qv {

class Rabbit : public Actor {
public:
    /// The hat slot of its rig.
    Node* objHat = nullptr;

    /// Shows it and takes its placement.
    void Create() override;
    /// Hides it.
    void Disable();
    /// Turns round to face the heroine and stands.
    void FaceToFaceTalk();
    /// The hat flies off.
    void SetHatLost();
    /// The hat is gone for good.
    void DisableHat();
};

}  // namespace qv
