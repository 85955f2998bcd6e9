// Text component: UTF-8 label with font, size, alignment, colour, outline and wrapping in its rectangle.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace qv {

struct Font;

class Text : public Component {
  public:
    enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

    void SetText(std::string utf8);
    const std::string& text() const { return text_; }

    std::string font = "Fonts/english";
    int fontSize = 32;  ///< layout units
    Align align = Align::Center;
    Color color;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;  ///< layout units; 0 draws no outline
    /// Lines longer than the rectangle wrap at spaces (or anywhere in a word that does not fit).
    bool wrap = true;
    /// Text taller than the rectangle is drawn beyond it; otherwise it is cut at the rectangle.
    bool overflowVertical = true;
    /// Shrinks the font (down to half) until the text fits the rectangle.
    bool bestFit = false;
    bool raycastTarget = false;
    float lineSpacing = 1;
    /// The localization key from the template (the game fills the text from it).
    std::string key;

    /// Width of the longest line without wrapping, in layout units.
    float PreferredWidth() const;
    /// Height of the text wrapped at the current width, in layout units.
    float PreferredHeight() const;
    /// Number of SetText calls that changed the text (the renderer's cache key).
    uint32_t version() const { return version_; }

    ~Text() override;

    /// Renderer cache: the textures of the last drawn state.
    struct Cache {
        void* fill = nullptr;
        void* outline = nullptr;
        unsigned generation = 0;
        bool soft = false;  ///< rasteriser images instead of SDL textures
        uint32_t version = 0;
        int pixelSize = 0, outlinePx = 0, wrapPx = 0;
        const void* face = nullptr;
        int alignH = 0;
        int w = 0, h = 0, ow = 0, oh = 0;  ///< texture pixels
        float fontScale = 1;               ///< best-fit shrink applied
        /// Serial of the build that made these textures: a rebuilt texture may reuse the old address,
        /// and the renderer's unchanged-frame check must still see the new picture.
        uint64_t build = 0;
    };
    mutable Cache cache;

  protected:
    bool WantsUpdate() const override { return false; }
    void OnAttached() override;

  private:
    std::string text_;
    uint32_t version_ = 1;
    // Measurements are cached until the text, face, size, spacing or width change.
    struct Measure {
        uint32_t version = 0;
        int fontSize = 0;
        float lineSpacing = 0, outline = -1, wrapWidth = -1;
        std::string font;
        float value = 0;
    };
    mutable Measure prefW_, prefH_;
};

}  // namespace qv
