// SDL2 renderer of the scene: a window (accelerated, software fallback) or an offscreen surface saved as PNG.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/render/SoftRaster.h"
#include "platform/scene/Text.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;

namespace qv {

class Scene;
class Node;
struct TextureData;
struct Sprite;

class SdlRenderer {
  public:
    /// A resizable window with an accelerated renderer, or a software one when that fails.
    static std::unique_ptr<SdlRenderer> CreateWindow(const std::string& title, int width, int height,
                                                     bool vsync);
    /// A software renderer drawing into a surface of that size.
    static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height);
    ~SdlRenderer();

    /// Draws every root layer in order: canvases in layout units, camera layers through their camera.
    void Draw(Scene& scene);
    void Present();
    bool SavePng(const std::filesystem::path& file);
    /// Offscreen: a new surface; window: a new window size.
    void Resize(int width, int height);
    /// The window (or surface) size in window coordinates.
    void WindowSize(int& width, int& height) const;
    bool software() const { return software_; }

    /// Frees the textures of a text's cache if they belong to the live renderer.
    static void ReleaseTextCache(Text::Cache& cache);

    struct Stats {
        int draws = 0;       ///< textured draws in the last Draw
        int textBuilds = 0;  ///< texts rasterised in the last Draw
        int nodes = 0;       ///< nodes visited
        long pixels = 0;     ///< pixels written by the rasteriser
    };
    const Stats& stats() const { return stats_; }

  private:
    static std::unique_ptr<SdlRenderer> Register(std::unique_ptr<SdlRenderer> out);
    SdlRenderer() = default;
    struct Clip {
        bool on = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels
    };
    void DrawNode(Node* n, const Affine& parentM, Vec2 parentSize, Vec2 parentMin, float parentAlpha,
                  const Clip& clip, float unitPx);
    void DrawImage(Node* n, const Affine& m, const Rect& rect, float alpha);
    void DrawText(Node* n, const Affine& m, const Rect& rect, float alpha, float unitPx, const Clip& clip);
    /// A texture of either path: an SDL texture, or a rasteriser image (offscreen).
    struct Tex {
        SDL_Texture* sdl = nullptr;
        const SoftImage* soft = nullptr;
        int w = 0, h = 0;
        bool opaque = false;
        bool valid() const { return sdl || soft; }
    };
    Tex TextureFor(TextureData& td, bool half);
    /// A textured (or plain, when !tex.valid()) quad: `src` in texture pixels, `local` in node units.
    void Quad(const Tex& tex, const Rect& src, const Rect& local, const Affine& m, const Color& c);
    void Radial(const Tex& tex, const Rect& src, const Rect& local, const Affine& m, const Color& c,
                float amount, int origin, bool clockwise);
    static Tex TextTex(void* p, bool soft, int w, int h);
    /// The rasteriser's pixel → texel map for `src` shown on `local` under `m`.
    static Affine TexelFromPixel(const Rect& src, const Rect& local, const Affine& m);
    void ApplyClip(const Clip& c);
    void BuildText(Text& t, int px, int outlinePx, int wrapPx, float maxWidthPx, float maxHeightPx);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool software_ = false;
    bool soft_ = false;  ///< drawing with SoftRaster into surface_ (offscreen)
    SoftRaster raster_;
    unsigned generation_ = 0;
    int outW_ = 0, outH_ = 0;
    Clip currentClip_;
    Stats stats_;
};

}  // namespace qv
