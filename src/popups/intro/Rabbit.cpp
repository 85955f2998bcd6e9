// The rabbit's turns and its hat.
#include "popups/intro/Rabbit.h"

#include "platform/anim/Animator.h"
#include "platform/scene/Node.h"

namespace qv {

// Drives the rabbit through its Actor base. Create shows the node and looks up the hat slot;
// without an animator the slot is null and DisableHat does nothing.
void Rabbit::Create() {
    node()->SetActive(true);
    Actor::Create();
    objHat = ani ? ani->Part("Hat") : nullptr;
}

void Rabbit::Disable() { node()->SetActive(false); }

void Rabbit::FaceToFaceTalk() {
    Face(-1);
    SetIdle();
}

void Rabbit::SetHatLost() { Fire("Intro_HatLost"); }

void Rabbit::DisableHat() {
    if (objHat) objHat->SetActive(false);
}

}  // namespace qv
