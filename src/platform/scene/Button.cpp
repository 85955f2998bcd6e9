// Button component registration with its node.
#include "platform/scene/Button.h"

#include "platform/scene/Node.h"

namespace qv {

Button::~Button() {
    if (node() && node()->button_ == this) node()->button_ = nullptr;
}

void Button::OnAttached() {
    if (!node()->button_) node()->button_ = this;
}

}  // namespace qv
