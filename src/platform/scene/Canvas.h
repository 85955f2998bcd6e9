// UI canvas marker: the node it sits on covers the screen in layout units matched to 720 x 1280.
#pragma once
#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace qv {

class Camera;

/// Put on a child of a scene root to make a UI canvas. The canvas rectangle is the whole window
/// in layout units: matching width gives 720 units across, matching height 1280 units up.
class Canvas : public Component {
  public:
    enum class Match { Width, Height };
    Match match = Match::Width;
    int sortOrder = 0;  ///< kept for the game; layers draw in scene root order
    Camera* worldCamera = nullptr;

    ~Canvas() override;
    /// Window pixels per layout unit for this canvas.
    float scale() const;
    /// The canvas rectangle size in layout units.
    Vec2 size() const;

  protected:
    bool WantsUpdate() const override { return false; }
    void OnAttached() override;
};

}  // namespace qv
