// One alarm on screen: its icon and text, its slide in and out, its shift up a slot.
#pragma once
#include <functional>
#include <string>

#include "platform/scene/Behaviour.h"

namespace qv {

class Image;
class Text;
struct Sprite;

class AlarmNode : public Behaviour {
public:
    using HandlerRemoveMsg = std::function<void()>;

    /// Local x off the left edge, where an alarm slides in from and out to.
    static constexpr float kHiddenX = -640;
    static constexpr float kSlideTime = 0.2f;

    Image* imgIcon = nullptr;  ///< "Icon"
    Text* textMsg = nullptr;   ///< "Message"

    /// Binds the icon and the text of the alarm's template.
    void Create();
    /// Sets icon and text, then slides in from the left to its slot at `posY`.
    void ShowMessage(Sprite* icon, const std::string& msg, float posY);
    /// Slides out; when out, the alarm is destroyed and then `handler` runs.
    void RemoveMessage(HandlerRemoveMsg handler);
    /// Moves up by `fMoveGap` at once.
    void MovePosition(float fMoveGap);
};

}  // namespace qv
