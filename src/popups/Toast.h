// The toast: one line of text shown for a while over everything else.
#pragma once
#include <string>

#include "platform/scene/Behaviour.h"

namespace qv {

class Text;

class Toast : public Behaviour {
public:
    Text* txtMsg = nullptr;  ///< the text under "Message"

    /// Finds the text and hides the toast.
    void Create();
    /// Shows `strMsg` in front of its siblings; hides after `fDurationTime` s. An earlier message's
    /// timer is not reset: the toast hides when the earliest pending timer ends.
    void SetMessage(const std::string& strMsg, float fDurationTime);

private:
    Routine HideAfter(float seconds);
};

}  // namespace qv
