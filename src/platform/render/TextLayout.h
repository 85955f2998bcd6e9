// Text layout shared by measuring and drawing: face choice (Korean fallback) and word wrapping.
#pragma once
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace qv {

struct Font;

struct TextLines {
    std::vector<std::string> lines;
    std::vector<int> widths;  ///< pixels
    int lineSkip = 0;         ///< pixels between baselines
    int maxWidth = 0;
    int height() const { return lineSkip * static_cast<int>(lines.size()); }
};

/// The face for `text` at `pixelSize`: the requested one if it has every glyph, else the Korean
/// face when that one has them (DejaVu has no Hangul). nullptr when no font file can be opened.
Font* ChooseFace(std::string_view fontPath, std::string_view text, int pixelSize);

/// Splits at '\n' and, when wrapPx > 0, wraps at spaces (a word wider than the line is cut
/// between characters).
void LayoutText(TTF_Font* font, std::string_view text, int wrapPx, float lineSpacing, TextLines& out);

/// Lays `text` out as it is drawn: in the face ChooseFace picks at `px`, wrapped at wrapPx; with
/// `shrink` the size steps down (to half at most) until the lines fit maxWidthPx × maxHeightPx.
/// Returns the face used (nullptr when none can be opened) and sets `usedPx` to its size.
Font* LayoutToFit(std::string_view fontPath, std::string_view text, int px, int wrapPx, float lineSpacing, bool shrink,
                  float maxWidthPx, float maxHeightPx, TextLines& out, int& usedPx);

}  // namespace qv
