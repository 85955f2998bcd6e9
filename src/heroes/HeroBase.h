// What heroes and employees share: the body, the emotion bubble over the head and animation events by name.
#pragma once
#include <string>
#include <string_view>

#include "platform/scene/Behaviour.h"

namespace qv {

class Animator;
class Node;

class HeroBase : public Behaviour {
public:
    /// Seconds an emotion bubble stays up by itself.
    static constexpr float kEmotionTime = 2.0f;

    Node* objHero = nullptr;        ///< the body (every sprite); hidden off screen
    Animator* aniEmotion = nullptr; ///< the bubble, one state per emotion
    RoutineHandle coEndEmotion;
    bool autoClose = false;

    /// Shows the bubble `emotionName` (nothing while the body is hidden); with autoClose it goes after 2 s.
    void ShowEmotion(std::string_view emotionName, bool autoClose);
    /// Cancels a pending close and hides the bubble.
    void EndEmotion();
    /// An animation event: runs the operation of that name, if the character has one.
    virtual void OnEventAnimationClip(const std::string& eventStr) { (void)eventStr; }
    /// The emotion the bubble shows, or "" while it is hidden.
    std::string emotion() const;

private:
    Routine EndEmotionAfter(float seconds);
};

}  // namespace qv
