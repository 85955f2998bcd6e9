// Mask component registration with its node.
#include "platform/scene/Mask.h"

#include "platform/scene/Node.h"

namespace qv {

Mask::~Mask() {
    if (node() && node()->mask_ == this) node()->mask_ = nullptr;
}

void Mask::OnAttached() {
    if (!node()->mask_) node()->mask_ = this;
}

}  // namespace qv
