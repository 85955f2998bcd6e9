// Image component: draws a sprite simple, 9-sliced or filled (horizontal, vertical, radial) with a tint.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace qv {

struct Sprite;

class Image : public Component {
  public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    /// "Images/.." or "Sprite/Sheet#frame"; a missing sprite leaves the image empty (logged once).
    /// An empty path clears it.
    void SetSprite(std::string_view path);
    /// Uses an already loaded sprite (may be null).
    void SetSprite(Sprite* s);
    /// Sets the node's size to the sprite's layout size.
    void SetNativeSize();
    const std::string& spritePath() const { return spritePath_; }

    Sprite* sprite = nullptr;
    Color color;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    /// Pixels of the sprite kept unscaled at each edge when sliced: left, top, right, bottom;
    /// all zero means the sprite's own borders.
    std::array<float, 4> slice{0, 0, 0, 0};
    bool raycastTarget = true;
    bool preserveAspect = false;

    ~Image() override;

  protected:
    bool WantsUpdate() const override { return false; }
    void OnAttached() override;

  private:
    std::string spritePath_;
};

}  // namespace qv
