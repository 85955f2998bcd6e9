// The emotion bubble: shown by name, closed by itself after a while or at once.
#include "heroes/HeroBase.h"

#include "platform/anim/Animator.h"
#include "platform/scene/Node.h"

namespace qv {

// Switches the emotion bubble on and plays the named state, then leaves the hiding to
// EndEmotionAfter or EndEmotion; both clear coEndEmotion, the handle by which a new auto-closing
// bubble restarts the wait.
void HeroBase::ShowEmotion(std::string_view emotionName, bool _autoClose) {
    if (!objHero || !objHero->activeInHierarchy() || !aniEmotion) return;
    aniEmotion->node()->SetActive(true);
    aniEmotion->Play(emotionName);
    autoClose = _autoClose;
    if (autoClose) {
        StopRoutine(coEndEmotion);
        coEndEmotion = StartRoutine(EndEmotionAfter(kEmotionTime));
    }
}

void HeroBase::EndEmotion() {
    StopRoutine(coEndEmotion);
    coEndEmotion = {};
    if (aniEmotion) aniEmotion->node()->SetActive(false);
}

std::string HeroBase::emotion() const {
    if (!aniEmotion || !aniEmotion->node()->activeInHierarchy()) return "";
    return aniEmotion->currentState();
}

Routine HeroBase::EndEmotionAfter(float seconds) {
    co_await Wait(seconds);
    coEndEmotion = {};
    // The flag is read again after the wait: a bubble shown meanwhile without auto-close stays up.
    if (autoClose && aniEmotion) aniEmotion->node()->SetActive(false);
}

}  // namespace qv
