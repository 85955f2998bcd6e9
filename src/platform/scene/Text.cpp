// Text component: content changes and preferred size measurement.
#include "platform/scene/Text.h"

#include <SDL_ttf.h>

#include "platform/render/SdlRenderer.h"
#include "platform/render/TextLayout.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Node.h"

namespace qv {

Text::~Text() {
    SdlRenderer::ReleaseTextCache(cache);
    // Only the first Text attached to a node is recorded there, so a second one must leave the
    // link alone when it goes.
    if (node() && node()->text_ == this) node()->text_ = nullptr;
}

void Text::OnAttached() {
    if (!node()->text_) node()->text_ = this;
}

void Text::SetText(std::string utf8) {
    // Setting the same text keeps the version, so cached measurements stay usable; a real change
    // outdates them by number, without clearing them.
    if (utf8 == text_) return;
    text_ = std::move(utf8);
    ++version_;
}

namespace {
// True when a measurement was made from exactly these inputs. A new Measure has version 0 while a
// Text starts at 1, so the first query always measures.
template <class M>
bool Fresh(const M& m, uint32_t version, int size, float spacing, float outline, float width,
           const std::string& font) {
    return m.version == version && m.fontSize == size && m.lineSpacing == spacing && m.outline == outline &&
           m.wrapWidth == width && m.font == font;
}
template <class M>
void Store(M& m, uint32_t version, int size, float spacing, float outline, float width,
           const std::string& font, float v) {
    m.version = version;
    m.fontSize = size;
    m.lineSpacing = spacing;
    m.outline = outline;
    m.wrapWidth = width;
    m.font = font;
    m.value = v;
}
}  // namespace

float Text::PreferredWidth() const {
    if (Fresh(prefW_, version_, fontSize, lineSpacing, outlineWidth, 0, font)) return prefW_.value;
    Font* f = ChooseFace(font, text_, fontSize);
    float v = 0;
    if (f) {
        TextLines lines;
        LayoutText(f->ttf, text_, 0, lineSpacing, lines);
        // The outline counts on both sides: 100 wide with an outline of 2 gives 104. Without a
        // face the result stays 0.
        v = static_cast<float>(lines.maxWidth) + 2 * outlineWidth;
    }
    Store(prefW_, version_, fontSize, lineSpacing, outlineWidth, 0, font, v);
    return v;
}

float Text::PreferredHeight() const {
    // The node's current width is part of the cache key, so a resize measures again; 0 means no
    // wrapping.
    float width = wrap && node() ? node()->width() : 0;
    if (Fresh(prefH_, version_, fontSize, lineSpacing, outlineWidth, width, font)) return prefH_.value;
    Font* f = ChooseFace(font, text_, fontSize);
    float v = 0;
    if (f) {
        TextLines lines;
        LayoutText(f->ttf, text_, static_cast<int>(width), lineSpacing, lines);
        v = static_cast<float>(lines.height()) + 2 * outlineWidth;
    }
    Store(prefH_, version_, fontSize, lineSpacing, outlineWidth, width, font, v);
    return v;
}

}  // namespace qv
