// Button component: fires onClick when a press and release land on it (driven by the UI event pass).
#pragma once
#include <functional>

#include "platform/scene/Component.h"

namespace qv {

class Button : public Component {
  public:
    enum class Transition { None, Scale };
    std::function<void()> onClick;
    bool interactable = true;
    Transition transition = Transition::Scale;
    /// True while the pointer that pressed it is held (drawn slightly smaller with Transition::Scale).
    bool pressed() const { return pressed_; }

    ~Button() override;

  protected:
    bool WantsUpdate() const override { return false; }
    void OnAttached() override;
    void OnDisable() override { pressed_ = false; }

  private:
    friend class Input;
    bool pressed_ = false;
};

}  // namespace qv
