// Word wrapping with SDL_ttf measurements and the choice of a face that has the text's glyphs.
#include "platform/render/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/resources/Resources.h"

namespace qv {

// Breaks text into measured lines and finds a face and size for them. LayoutText splits the text
// at newlines and hands each paragraph to WrapParagraph, which takes the longest fitting prefix
// again and again and adds lines through Push, so the line list, the widths and the maximum stay
// in step. LayoutToFit runs ChooseFace and LayoutText together, repeating both at smaller sizes
// while the result is too large.
Font* ChooseFace(std::string_view fontPath, std::string_view text, int pixelSize) {
    Font* f = Resources::GetFont(fontPath, pixelSize);
    if (f && f->Covers(text)) return f;
    Font* k = Resources::GetFallbackFont(pixelSize);
    if (k && k != f && k->Covers(text)) return k;
    return f ? f : k;
}

namespace {

int Measure(TTF_Font* font, std::string_view s) {
    if (s.empty()) return 0;
    std::string tmp(s);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, tmp.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Moves at least one byte, then past continuation bytes (10xxxxxx), so a three-byte Hangul
// syllable at 0 gives 3 and a cut never splits a character.
size_t NextCodepoint(std::string_view s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

void Push(TTF_Font* font, std::string_view line, TextLines& out) {
    out.lines.emplace_back(line);
    int w = Measure(font, line);
    out.widths.push_back(w);
    if (w > out.maxWidth) out.maxWidth = w;
}

void WrapParagraph(TTF_Font* font, std::string_view para, int wrapPx, TextLines& out) {
    // An empty paragraph measures 0 and leaves here as an empty line, which is how blank lines
    // keep their height.
    if (wrapPx <= 0 || Measure(font, para) <= wrapPx) {
        Push(font, para, out);
        return;
    }
    size_t lineStart = 0;
    while (lineStart < para.size()) {
        // Skip the spaces a wrap left at the start of a line.
        while (lineStart < para.size() && para[lineStart] == ' ') ++lineStart;
        if (lineStart >= para.size()) break;
        std::string_view rest = para.substr(lineStart);
        if (Measure(font, rest) <= wrapPx) {
            Push(font, rest, out);
            break;
        }
        // Longest prefix that fits, preferring a break at a space.
        size_t lastSpaceFit = std::string_view::npos, lastCharFit = 0;
        // With "ab cd" and room for "ab c", lastSpaceFit is 2 and lastCharFit is 4. The cut at 2
        // gives "ab", and the next round skips the space.
        for (size_t i = 0; i < rest.size(); i = NextCodepoint(rest, i)) {
            size_t end = NextCodepoint(rest, i);
            if (Measure(font, rest.substr(0, end)) > wrapPx) break;
            lastCharFit = end;
            if (end < rest.size() && rest[end] == ' ') lastSpaceFit = end;
        }
        size_t cut = lastSpaceFit != std::string_view::npos ? lastSpaceFit : lastCharFit;
        // Without this, lineStart would not move and the outer loop would never end.
        if (cut == 0) cut = NextCodepoint(rest, 0);  // not even one character fits: put one anyway
        Push(font, rest.substr(0, cut), out);
        lineStart += cut;
    }
}

}  // namespace

void LayoutText(TTF_Font* font, std::string_view text, int wrapPx, float lineSpacing, TextLines& out) {
    out.lines.clear();
    out.widths.clear();
    out.maxWidth = 0;
    out.lineSkip = 0;
    if (!font) return;
    out.lineSkip = static_cast<int>(std::lround(static_cast<float>(TTF_FontLineSkip(font)) * lineSpacing));
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        WrapParagraph(font, para, wrapPx, out);
        // The test comes after the wrap, so empty text gives one empty line and a final '\n' adds
        // one.
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

Font* LayoutToFit(std::string_view fontPath, std::string_view text, int px, int wrapPx, float lineSpacing, bool shrink,
                  float maxWidthPx, float maxHeightPx, TextLines& out, int& usedPx) {
    usedPx = px;
    Font* face = ChooseFace(fontPath, text, px);
    if (!face) return nullptr;
    LayoutText(face->ttf, text, wrapPx, lineSpacing, out);
    if (!shrink) return face;
    // At px 40 the floor is 20 and the sizes run 40, 38, 36 and so on. The step is at least 1, so
    // the loop ends, but text at the floor may still overflow.
    int minPx = std::max(1, px / 2);
    while (usedPx > minPx && (static_cast<float>(out.height()) > maxHeightPx + 0.5f ||
                              static_cast<float>(out.maxWidth) > maxWidthPx + 0.5f)) {
        usedPx = std::max(minPx, usedPx - std::max(1, usedPx / 16));
        face = ChooseFace(fontPath, text, usedPx);
        if (!face) return nullptr;
        LayoutText(face->ttf, text, wrapPx, lineSpacing, out);
    }
    return face;
}

}  // namespace qv
