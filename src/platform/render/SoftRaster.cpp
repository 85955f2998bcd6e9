// Scanline rasteriser: convex polygons, nearest sampling from a mip level, premultiplied blending.
#include "platform/render/SoftRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv {

namespace {

/// x · a / 255 for two 8-bit channels packed at bits 0 and 16.
inline uint32_t Mul2(uint32_t pair, uint32_t a) {
    // The 0x80 in each half rounds to nearest, and adding t >> 8 turns the division by 256 into
    // one by 255. A half reaches at most 255 * 255 + 128 + 254 = 65407, so the low channel never
    // carries into the high one. Example: 200 at a = 128 gives 25600 + 128 = 25728, plus 100,
    // shifted down to 100.
    uint32_t t = pair * a + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

/// Premultiplied src over dst, without branches (exact at alpha 0 and 255).
inline uint32_t Over(uint32_t s, uint32_t d) {
    uint32_t ia = 255 - (s >> 24);
    uint32_t rb = Mul2(d & 0x00FF00FFu, ia);
    uint32_t ag = Mul2((d >> 8) & 0x00FF00FFu, ia);
    // The sum has no saturation, so s must be premultiplied: a colour channel above its alpha
    // could carry into the next channel. Half red 0x80800000 over white leaves 127 of each white
    // channel and gives 0xFFFF7F7F.
    return s + (rb | (ag << 8));
}

/// Premultiplied pixel times a premultiplied tint (each channel 0..255).
inline uint32_t Tint(uint32_t s, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta) {
    // Adding 127 before the division rounds to nearest. Pixel and tint are both premultiplied, so
    // no colour channel of the result exceeds its alpha, which Over relies on.
    uint32_t a = ((s >> 24) * ta + 127) / 255;
    uint32_t r = (((s >> 16) & 0xFF) * tr + 127) / 255;
    uint32_t g = (((s >> 8) & 0xFF) * tg + 127) / 255;
    uint32_t b = ((s & 0xFF) * tb + 127) / 255;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Copy ignores the destination and is right only for an opaque image under a full white tint.
// Blend skips the tint multiplication, and Tinted does both steps. Polygon chooses once per
// polygon, so the pixel loops carry no mode test.
enum class Mode { Copy, Blend, Tinted };

// What stays constant over all rows of a polygon. The U and V bounds are inclusive texel indices
// in the chosen mip level, and tw is that level's row length in texels.
struct SpanArgs {
    const uint32_t* tex;
    int tw, minU, maxU, minV, maxV;
    uint32_t r8, g8, b8, a8;
};

template <Mode M>
inline uint32_t Shade(uint32_t s, uint32_t d, uint32_t r8, uint32_t g8, uint32_t b8, uint32_t a8) {
    if constexpr (M == Mode::Copy) {
        return s;
    } else if constexpr (M == Mode::Blend) {
        return Over(s, d);
    } else {
        return Over(Tint(s, r8, g8, b8, a8), d);
    }
}

#if defined(__SSE2__)
/// x · k / 255 for eight 16-bit lanes (exact rounding).
inline __m128i Div255(__m128i x) {
    // The same rounding as Mul2. The products fit unsigned 16-bit lanes (255 * 255 + 128 = 65153),
    // so the shifts must be the logical ones; an arithmetic shift would take large products for
    // negative numbers.
    __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

/// Four pixels at once: (tinted) premultiplied src over dst.
template <Mode M>
inline __m128i Shade4(__m128i s, __m128i d, __m128i tint) {
    const __m128i zero = _mm_setzero_si128();
    // Bytes are widened to 16 bits, two pixels per register, because the products with tint and
    // inverse alpha need the room.
    __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
    if constexpr (M == Mode::Tinted) {
        sl = Div255(_mm_mullo_epi16(sl, tint));
        sh = Div255(_mm_mullo_epi16(sh, tint));
    }
    // Alpha is the fourth 16-bit lane of each pixel.
    __m128i al = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sl, 0xFF), 0xFF);
    __m128i ah = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sh, 0xFF), 0xFF);
    const __m128i c255 = _mm_set1_epi16(255);
    __m128i dl = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(c255, al)));
    __m128i dh = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(c255, ah)));
    // Packing restores the pixel order that the low and high unpacking split.
    return _mm_packus_epi16(_mm_add_epi16(sl, dl), _mm_add_epi16(sh, dh));
}
#endif

// Fills pixels xs to xe - 1 of one row. u and v are the 16.16 texel position at the centre of
// pixel xs, and du and dv the step per pixel. Without Rotated, v holds for the whole row, so the
// texel row is looked up once and dv is ignored.
template <Mode M, bool Rotated>
void Span(uint32_t* out, int xs, int xe, int64_t u, int64_t v, int64_t du, int64_t dv, const SpanArgs& args) {
    // Locals, so that the stores into `out` do not force reloads of the arguments.
    const uint32_t* const tex = args.tex;
    const int tw = args.tw, minU = args.minU, maxU = args.maxU, minV = args.minV, maxV = args.maxV;
    const uint32_t r8 = args.r8, g8 = args.g8, b8 = args.b8, a8 = args.a8;
    const uint32_t* row = tex;
    if constexpr (!Rotated) {
        row = tex + static_cast<ptrdiff_t>(std::clamp(static_cast<int>(v >> 16), minV, maxV)) * tw;
        if constexpr (M == Mode::Copy) {
            // One texel per pixel (2x art on a 1x screen through its half level): a plain row copy.
            int first = static_cast<int>(u >> 16), last = first + (xe - xs) - 1;
            if (du == 65536 && first >= minU && last <= maxU) {
                std::copy(row + first, row + last + 1, out + xs);
                return;
            }
        }
    }
    auto fetch = [&]() {
        // Clamping repeats the border texel of the source rectangle, so rounding at an edge cannot
        // pull in texels that lie beside it in the same image.
        int iu = std::clamp(static_cast<int>(u >> 16), minU, maxU);
        uint32_t t;
        if constexpr (Rotated) {
            int iv = std::clamp(static_cast<int>(v >> 16), minV, maxV);
            t = tex[iv * tw + iu];
            v += dv;
        } else {
            t = row[iu];
        }
        u += du;
        return t;
    };
    int x = xs;
#if defined(__SSE2__)
    if constexpr (M != Mode::Copy) {
        // Arguments run from the highest lane to the lowest, so each pixel reads blue, green, red,
        // alpha from the bottom, the order in which unpacked ARGB pixels arrive.
        const __m128i tint = _mm_set_epi16(
            static_cast<short>(a8), static_cast<short>(r8), static_cast<short>(g8), static_cast<short>(b8),
            static_cast<short>(a8), static_cast<short>(r8), static_cast<short>(g8), static_cast<short>(b8));
        for (; x + 4 <= xe; x += 4) {
            // fetch advances u and v, so the order of the calls matters. Separate initialisers run
            // left to right, whereas calls placed directly among the arguments below could run in
            // any order.
            uint32_t t0 = fetch(), t1 = fetch(), t2 = fetch(), t3 = fetch();
            __m128i sv = _mm_set_epi32(static_cast<int>(t3), static_cast<int>(t2), static_cast<int>(t1),
                                       static_cast<int>(t0));
            // Spans start at any pixel, so the load and store must be the unaligned kind.
            __m128i dv4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), Shade4<M>(sv, dv4, tint));
        }
    }
#endif
    // Takes the up to three pixels left by the blocks of four, or the whole span in Copy mode and
    // in builds without SSE2.
    for (; x < xe; ++x) out[x] = Shade<M>(fetch(), out[x], r8, g8, b8, a8);
}

using SpanFn = void (*)(uint32_t*, int, int, int64_t, int64_t, int64_t, int64_t, const SpanArgs&);

/// Nearest 16.16 fixed point; the offset makes the truncating conversion a floor without a libm call.
inline int64_t Fixed(double v) {
    // The offset makes the sum positive while v stays above -2^24, and truncating a positive
    // number is a floor. For v = -0.00001 the scaled and rounded value is about -0.16, which
    // becomes -1 here; plain truncation would give 0.
    constexpr double kOffset = 1099511627776.0;  // 2^40
    return static_cast<int64_t>(v * 65536.0 + 0.5 + kOffset) - static_cast<int64_t>(kOffset);
}

}  // namespace

// Copies a surface into premultiplied ARGB. The caller keeps ownership of s; a converted copy is
// freed here. A null surface or a failed conversion yields null.
std::unique_ptr<SoftImage> SoftImage::FromSurface(SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Surface* conv = s->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? s
                            : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) return nullptr;
    auto img = std::make_unique<SoftImage>();
    img->w = conv->w;
    img->h = conv->h;
    img->px.resize(static_cast<size_t>(img->w) * static_cast<size_t>(img->h));
    // Holds until one pixel with alpha below 255 turns up. Polygon uses it to overwrite pixels
    // instead of blending them.
    img->opaque = true;
    SDL_LockSurface(conv);
    for (int y = 0; y < img->h; ++y) {
        // pitch counts bytes and may include padding, so the row is found by byte offset before
        // the cast.
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch);
        uint32_t* out = &img->px[static_cast<size_t>(y) * static_cast<size_t>(img->w)];
        for (int x = 0; x < img->w; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            if (a != 255) img->opaque = false;
            if (a == 255) {
                out[x] = p;
            } else if (a == 0) {
                // The colour under a fully transparent pixel is dropped, as Over would otherwise
                // add it to the destination.
                out[x] = 0;
            } else {
                // Red and blue are scaled together, green alone, and alpha is put back unscaled:
                // 0x80FF4000 becomes 0x80802000.
                out[x] = (a << 24) | (Mul2(p & 0x00FF00FFu, a)) | (Mul2((p >> 8) & 0xFFu, a) << 8);
            }
        }
    }
    SDL_UnlockSurface(conv);
    if (conv != s) SDL_FreeSurface(conv);
    return img;
}

// Returns the image halved n times, building missing levels on first use and keeping them in
// levels_, where index n - 1 holds level n. Halving stops at 1x1, so a large n gives the smallest
// level there is; callers must read the size from the result.
const SoftImage* SoftImage::Level(int n) const {
    if (n <= 0) return this;
    if (static_cast<int>(levels_.size()) >= n) return levels_[static_cast<size_t>(n - 1)].get();
    const SoftImage* prev = Level(n - 1);
    if (prev->w <= 1 && prev->h <= 1) return prev;
    auto next = std::make_unique<SoftImage>();
    // Odd sizes round down and neither side falls below 1: 5x3 becomes 2x1, then 1x1.
    next->w = std::max(1, prev->w / 2);
    next->h = std::max(1, prev->h / 2);
    next->opaque = prev->opaque;
    next->px.resize(static_cast<size_t>(next->w) * static_cast<size_t>(next->h));
    for (int y = 0; y < next->h; ++y) {
        // The limit matters once a side is down to 1: both samples then read the same row instead
        // of one past the end.
        int y0 = std::min(2 * y, prev->h - 1), y1 = std::min(2 * y + 1, prev->h - 1);
        for (int x = 0; x < next->w; ++x) {
            int x0 = std::min(2 * x, prev->w - 1), x1 = std::min(2 * x + 1, prev->w - 1);
            uint32_t q[4] = {prev->px[static_cast<size_t>(y0 * prev->w + x0)],
                             prev->px[static_cast<size_t>(y0 * prev->w + x1)],
                             prev->px[static_cast<size_t>(y1 * prev->w + x0)],
                             prev->px[static_cast<size_t>(y1 * prev->w + x1)]};
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (uint32_t p : q) {
                a += p >> 24;
                r += (p >> 16) & 0xFF;
                g += (p >> 8) & 0xFF;
                b += p & 0xFF;
            }
            // Averaging premultiplied channels weights each colour by its alpha, so transparent
            // texels do not darken or tint the edges. Adding 2 rounds to nearest, and four values
            // of 255 give 255 again, which keeps the inherited opaque flag true.
            next->px[static_cast<size_t>(y * next->w + x)] =
                ((a + 2) / 4 << 24) | ((r + 2) / 4 << 16) | ((g + 2) / 4 << 8) | ((b + 2) / 4);
        }
    }
    levels_.push_back(std::move(next));
    return levels_.back().get();
}

// Must come before the other calls of a picture: it sets the size that SetClip clamps to, and it
// resets the clip and the pixel count. The pixels stay the caller's, and the pitch is in pixels,
// not bytes.
void SoftRaster::Begin(uint32_t* pixels, int width, int height, int pitchPixels) {
    px_ = pixels;
    w_ = width;
    h_ = height;
    pitch_ = pitchPixels;
    ClearClip();
    pixelsDrawn = 0;
}

// x1 and y1 are exclusive. Clamping to the target is what keeps Polygon's writes inside the
// buffer; an empty or inverted rectangle makes Polygon draw nothing.
void SoftRaster::SetClip(int x0, int y0, int x1, int y1) {
    cx0_ = std::clamp(x0, 0, w_);
    cy0_ = std::clamp(y0, 0, h_);
    cx1_ = std::clamp(x1, 0, w_);
    cy1_ = std::clamp(y1, 0, h_);
}

void SoftRaster::ClearClip() {
    cx0_ = cy0_ = 0;
    cx1_ = w_;
    cy1_ = h_;
}

// Ignores the clip and stores argb without blending, leaving any padding at the row ends alone.
void SoftRaster::Clear(uint32_t argb) {
    for (int y = 0; y < h_; ++y) std::fill_n(px_ + static_cast<ptrdiff_t>(y) * pitch_, w_, argb);
}

// Fills a convex polygon given in pixels, row by row. tfp maps a pixel position to a texel of the
// full-size image, and sx0 to sy1 bound the texels that may be read. A null img fills with the
// tint alone. Only the first eight points count.
void SoftRaster::Polygon(const SoftImage* img, const Affine& tfp, const Vec2* poly, int n, const Color& tint,
                         float sx0, float sy0, float sx1, float sy1) {
    if (n < 3 || cx1_ <= cx0_ || cy1_ <= cy0_) return;
    float ta = Clamp01(tint.a);
    uint32_t a8 = static_cast<uint32_t>(std::lround(ta * 255));
    if (a8 == 0) return;
    // The tint is premultiplied to match the image: red 1 at alpha 0.5 gives r8 = 128 and a8 =
    // 128.
    uint32_t r8 = static_cast<uint32_t>(std::lround(Clamp01(tint.r) * ta * 255));
    uint32_t g8 = static_cast<uint32_t>(std::lround(Clamp01(tint.g) * ta * 255));
    uint32_t b8 = static_cast<uint32_t>(std::lround(Clamp01(tint.b) * ta * 255));
    bool plainTint = r8 == 255 && g8 == 255 && b8 == 255 && a8 == 255;

    float ymin = poly[0].y, ymax = poly[0].y;
    for (int i = 0; i < n; ++i) {
        // A node scaled by NaN or placed at infinity draws nothing rather than overflowing below.
        if (!std::isfinite(poly[i].x) || !std::isfinite(poly[i].y)) return;
        ymin = std::min(ymin, poly[i].y);
        ymax = std::max(ymax, poly[i].y);
    }
    // Limiting the range to just around the clip keeps the conversions to int below from
    // overflowing on huge polygons.
    ymin = std::max(ymin, static_cast<float>(cy0_) - 1);
    ymax = std::min(ymax, static_cast<float>(cy1_) + 1);
    // A row belongs to the polygon when its centre lies at or below ymin and above ymax on screen.
    // From 2.3 to 5.5 that is rows 2 to 4; row 5, centred at 5.5, falls to a polygon starting
    // there, so touching polygons neither overlap nor leave a gap.
    int y0 = std::max(cy0_, static_cast<int>(std::ceil(ymin - 0.5f)));
    int y1 = std::min(cy1_, static_cast<int>(std::ceil(ymax - 0.5f)));
    if (y1 <= y0) return;

    // Mip level: the larger texel step of one pixel, in whole halvings.
    Affine m = tfp;
    const SoftImage* lvl = img;
    int level = 0;
    if (img) {
        if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d) ||
            !std::isfinite(m.tx) || !std::isfinite(m.ty))
            return;
        // A nearly flat quad maps a pixel to millions of texels; it covers no pixel worth drawing.
        if (std::fabs(m.a) + std::fabs(m.c) > 1e6f || std::fabs(m.b) + std::fabs(m.d) > 1e6f ||
            std::fabs(m.tx) > 1e9f || std::fabs(m.ty) > 1e9f)
            return;
        float stepX = std::sqrt(m.a * m.a + m.b * m.b), stepY = std::sqrt(m.c * m.c + m.d * m.d);
        float rho = std::max(stepX, stepY);
        // A step of 5 texels per pixel halves to 2.5 and then 1.25, giving level 2. Steps below 2
        // use the full image.
        while (rho >= 2.0f && level < 12) {
            rho *= 0.5f;
            ++level;
        }
        if (level > 0) {
            lvl = img->Level(level);
            // The scale comes from the real sizes, not from the level number, because odd sizes
            // round down and Level may stop early. A width of 5 halved to 2 gives 0.4, not 0.5.
            float k = static_cast<float>(lvl->w) / static_cast<float>(img->w);
            float kv = static_cast<float>(lvl->h) / static_cast<float>(img->h);
            m = {m.a * k, m.b * kv, m.c * k, m.d * kv, m.tx * k, m.ty * kv};
            sx0 *= k;
            sx1 *= k;
            sy0 *= kv;
            sy1 *= kv;
        }
    }
    int minU = 0, maxU = 0, minV = 0, maxV = 0;
    if (lvl) {
        minU = std::clamp(static_cast<int>(std::floor(sx0)), 0, lvl->w - 1);
        // The exclusive right edge becomes an inclusive index: 4 to 12 allows texels 4 to 11. The
        // lower limit minU leaves at least one texel even for a source narrower than that.
        maxU = std::clamp(static_cast<int>(std::ceil(sx1)) - 1, minU, lvl->w - 1);
        minV = std::clamp(static_cast<int>(std::floor(sy0)), 0, lvl->h - 1);
        maxV = std::clamp(static_cast<int>(std::ceil(sy1)) - 1, minV, lvl->h - 1);
    }
    const bool opaqueCopy = lvl && lvl->opaque && plainTint;
    const uint32_t solid = (a8 << 24) | (r8 << 16) | (g8 << 8) | b8;
    // 16.16 fixed point texel steps.
    const int64_t du = Fixed(m.a), dv = Fixed(m.b);
    SpanArgs args{lvl ? lvl->px.data() : nullptr, lvl ? lvl->w : 0, minU, maxU, minV, maxV, r8, g8, b8, a8};
    SpanFn span = nullptr;
    if (lvl) {
        // Tested after rounding to 16.16, so a tilt too small to move v within a row still takes
        // the faster path.
        bool rotated = dv != 0;
        if (opaqueCopy)
            span = rotated ? &Span<Mode::Copy, true> : &Span<Mode::Copy, false>;
        else if (plainTint)
            span = rotated ? &Span<Mode::Blend, true> : &Span<Mode::Blend, false>;
        else
            span = rotated ? &Span<Mode::Tinted, true> : &Span<Mode::Tinted, false>;
    }

    // Edge slopes once per polygon; rows then need one multiply per edge.
    float slope[8];
    const int edges = std::min(n, 8);
    for (int i = 0; i < edges; ++i) {
        const Vec2& p = poly[i];
        const Vec2& q = poly[i + 1 < edges ? i + 1 : 0];
        // A horizontal edge would divide by zero. Its 0 is never used, since such an edge crosses
        // no row centre.
        slope[i] = q.y != p.y ? (q.x - p.x) / (q.y - p.y) : 0;
    }
    for (int y = y0; y < y1; ++y) {
        float yc = static_cast<float>(y) + 0.5f;
        float xl = 1e30f, xr = -1e30f;
        for (int i = 0; i < edges; ++i) {
            const Vec2& p = poly[i];
            const Vec2& q = poly[i + 1 < edges ? i + 1 : 0];
            // An end exactly at yc counts as below the centre line, so a corner shared by two
            // edges is not missed. At yc = 2.5 the edge from 2.5 to 6 crosses, while the one from
            // 1 to 2.5 does not.
            if ((yc < p.y) == (yc < q.y)) continue;  // the edge does not cross this row
            float x = p.x + (yc - p.y) * slope[i];
            xl = std::min(xl, x);
            xr = std::max(xr, x);
        }
        if (xr < xl) continue;
        // First and last pixel whose centre lies inside; the clip keeps the values in a safe range.
        xl = std::max(xl, static_cast<float>(cx0_) - 1);
        xr = std::min(xr, static_cast<float>(cx1_) + 1);
        // Subtracting from a million before truncating yields a ceiling without a library call: xl
        // = 2.3 gives 999998.2, cut to 999998, hence pixel 2. The end below is rounded the same
        // way and is exclusive, so polygons side by side share no pixel.
        int xs = std::max(cx0_, 1000000 - static_cast<int>(1e6 - (static_cast<double>(xl) - 0.5)));
        int xe = std::min(cx1_, 1000000 - static_cast<int>(1e6 - (static_cast<double>(xr) - 0.5)));
        if (xe <= xs) continue;
        uint32_t* out = px_ + static_cast<ptrdiff_t>(y) * pitch_;
        // Counts writes, so pixels covered by several polygons count once for each.
        pixelsDrawn += xe - xs;
        if (!lvl) {
            if (a8 == 255) {
                std::fill(out + xs, out + xe, solid);
                continue;
            }
            int x = xs;
#if defined(__SSE2__)
            const __m128i sv = _mm_set1_epi32(static_cast<int>(solid));
            for (; x + 4 <= xe; x += 4) {
                __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), Shade4<Mode::Blend>(sv, d, sv));
            }
#endif
            // Finishes the pixels that do not fill a block of four.
            for (; x < xe; ++x) out[x] = Over(solid, out[x]);
            continue;
        }
        // Sampling starts at the centre of the first pixel left after clipping, so a cut on the
        // left does not shift the image. Starting afresh on each row also keeps the rounding error
        // of du and dv from building up beyond one row.
        double xc = static_cast<double>(xs) + 0.5;
        int64_t u = Fixed(m.a * xc + m.c * yc + m.tx);
        int64_t v = Fixed(m.b * xc + m.d * yc + m.ty);
        span(out, xs, xe, u, v, du, dv, args);
    }
}

}  // namespace qv
