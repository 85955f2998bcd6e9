// Pointer handler registration with its node.
#include "platform/scene/PointerHandler.h"

#include "platform/scene/Node.h"

namespace qv {

PointerHandler::~PointerHandler() {
    if (node() && node()->pointer_ == this) node()->pointer_ = nullptr;
}

void PointerHandler::OnAttached() {
    if (!node()->pointer_) node()->pointer_ = this;
}

}  // namespace qv
