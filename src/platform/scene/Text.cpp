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
    if (node() && node()->text_ == this) node()->text_ = nullptr;
}

void Text::OnAttached() {
    if (!node()->text_) node()->text_ = this;
}

void Text::SetText(std::string utf8) {
    if (utf8 == text_) return;
    text_ = std::move(utf8);
    ++version_;
}

float Text::PreferredWidth() const {
    Font* f = ChooseFace(font, text_, fontSize);
    if (!f) return 0;
    TextLines lines;
    LayoutText(f->ttf, text_, 0, lineSpacing, lines);
    return static_cast<float>(lines.maxWidth) + 2 * outlineWidth;
}

float Text::PreferredHeight() const {
    Font* f = ChooseFace(font, text_, fontSize);
    if (!f) return 0;
    TextLines lines;
    int wrapPx = 0;
    if (wrap && node()) wrapPx = static_cast<int>(node()->width());
    LayoutText(f->ttf, text_, wrapPx, lineSpacing, lines);
    return static_cast<float>(lines.height()) + 2 * outlineWidth;
}

}  // namespace qv
