// Software rasteriser of the offscreen backend: textured convex polygons with tint and blending.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"

struct SDL_Surface;

namespace qv {

/// A picture for the rasteriser: premultiplied ARGB, with box-filtered half-size levels made on demand.
struct SoftImage {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    bool opaque = false;
    /// From any SDL surface (straight alpha); nullptr if it cannot be converted.
    static std::unique_ptr<SoftImage> FromSurface(SDL_Surface* s);
    /// Level 0 is this image, level n is 2^n times smaller.
    const SoftImage* Level(int n) const;

  private:
    mutable std::vector<std::unique_ptr<SoftImage>> levels_;
};

/// Draws into a 32-bit ARGB buffer. Everything is a convex polygon in pixel space whose texels come
/// from an affine map pixel → texel; quads, 9-slice cells, fill cuts and radial fans all reduce to it.
class SoftRaster {
  public:
    void Begin(uint32_t* pixels, int width, int height, int pitchPixels);
    void SetClip(int x0, int y0, int x1, int y1);  ///< pixels, x1/y1 exclusive
    void ClearClip();
    void Clear(uint32_t argb);

    /// `img` null fills with the colour. `texelFromPixel` maps pixel coordinates to texels of level 0;
    /// samples are clamped to the texel rectangle [sx0, sx1) × [sy0, sy1). `tint` is straight RGBA 0..1.
    void Polygon(const SoftImage* img, const Affine& texelFromPixel, const Vec2* poly, int n,
                 const Color& tint, float sx0, float sy0, float sx1, float sy1);

    long pixelsDrawn = 0;

  private:
    uint32_t* px_ = nullptr;
    int w_ = 0, h_ = 0, pitch_ = 0;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;
};

}  // namespace qv
