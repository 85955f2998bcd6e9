// Mask component: clips the node's children (and their hit tests) to the node's rectangle.
#pragma once
#include "platform/scene/Component.h"

namespace qv {

class Mask : public Component {
  public:
    /// Draw the node's own image too (off: the mask only clips).
    bool showGraphic = true;
    ~Mask() override;

  protected:
    bool WantsUpdate() const override { return false; }
    void OnAttached() override;
};

}  // namespace qv
