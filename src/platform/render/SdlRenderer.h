// SDL2 renderer of the scene: a window (accelerated, software fallback) or an offscreen surface saved as PNG.
#pragma once
#include <cstdint>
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

enum class WindowPainter;  // Engine.h

class SdlRenderer {
  public:
    /// A resizable window painted by SDL's renderer (accelerated, software fallback) or by the
    /// rasteriser, as `painter` asks.
    static std::unique_ptr<SdlRenderer> CreateWindow(const std::string& title, int width, int height,
                                                     bool vsync, WindowPainter painter);
    /// A software renderer drawing into a surface of that size.
    static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height);
    ~SdlRenderer();

    /// Lays out every root layer in order (canvases in layout units, camera layers through their
    /// camera) into a list of draws and puts it on screen only when it differs from the last frame's
    /// list, or when `force` is set. True when the picture was drawn.
    bool Draw(Scene& scene, bool force = false);
    void Present();
    bool SavePng(const std::filesystem::path& file);
    /// Offscreen: a new surface; window: a new window size. The next Draw paints the whole picture.
    void Resize(int width, int height);
    /// Makes the next Draw paint even if nothing changed (the window was exposed or restored).
    void Invalidate() { invalid_ = true; }
    /// Skips whole subtrees whose extent lies outside the screen or their mask (on by default;
    /// benchmarks turn it off to compare).
    bool cullSubtrees = true;
    /// The window (or surface) size in window coordinates.
    void WindowSize(int& width, int& height) const;
    bool software() const { return software_; }
    /// True when the window is painted by the rasteriser into its own pixels.
    bool rasterWindow() const { return window_ && soft_; }

    /// Frees the textures of a text's cache if they belong to the live renderer.
    static void ReleaseTextCache(Text::Cache& cache);

    struct Stats {
        int draws = 0;       ///< textured draws in the last Draw
        int textBuilds = 0;  ///< texts rasterised in the last Draw
        int nodes = 0;       ///< nodes visited
        int culled = 0;      ///< subtrees skipped as off screen
        long pixels = 0;     ///< pixels written by the rasteriser
        long regionPixels = 0;  ///< pixels of the repainted region (the whole picture, or what changed)
        bool drawn = false;  ///< the picture changed and was painted
    };
    const Stats& stats() const { return stats_; }

  private:
    static std::unique_ptr<SdlRenderer> Register(std::unique_ptr<SdlRenderer> out);
    SdlRenderer() = default;
    struct Clip {
        bool on = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels
        bool operator==(const Clip&) const = default;
    };
    void DrawNode(Node* n, const Affine& parentM, Vec2 parentSize, Vec2 parentMin, float parentAlpha,
                  const Clip& clip, float unitPx);
    void DrawImage(Node* n, const Affine& m, const Rect& rect, float alpha);
    void DrawText(Node* n, const Affine& m, const Rect& rect, float alpha, float unitPx, const Clip& clip);
    /// The pixel sizes a text is rasterised at under `unitPx` pixels per layout unit.
    struct TextPx {
        int px = 0, outlinePx = 0, wrapPx = 0;
    };
    static TextPx TextPixels(const Text& t, const Rect& rect, float unitPx);
    /// True when the text's textures match its current state (no rebuild is due).
    bool TextCacheFresh(const Text& t, const TextPx& p) const;
    /// Where a built text is drawn in its node's rectangle space, its outline included.
    static Rect TextBox(const Text& t, const Rect& rect, float unitPx);
    /// The extent of everything the subtree of `n` draws, in its rectangle space (pivot at 0, 0),
    /// from the current layout; false when it cannot be bounded (a text not yet built, a canvas).
    bool SubtreeExtent(const Node* n, Vec2 size, Vec2 rmin, float unitPx, Rect& out) const;
    /// A texture of either path: an SDL texture, or a rasteriser image (offscreen).
    struct Tex {
        SDL_Texture* sdl = nullptr;
        const SoftImage* soft = nullptr;
        int w = 0, h = 0;
        bool opaque = false;
        bool valid() const { return sdl || soft; }
        bool operator==(const Tex&) const = default;
    };
    Tex TextureFor(TextureData& td, bool half);
    /// One recorded draw: everything that decides its pixels, so two equal lists paint equal pictures.
    struct DrawCmd {
        Tex tex;
        Rect src, local;
        Affine m;
        Color color;
        Clip clip;
        bool radial = false, clockwise = false;
        int origin = 0;
        float amount = 0;
        uint64_t content = 0;  ///< text build serial (0 for pictures)
        bool operator==(const DrawCmd&) const = default;
    };
    /// Records a textured (or plain, when !tex.valid()) quad: `src` in texture pixels, `local` in
    /// node units.
    void Quad(const Tex& tex, const Rect& src, const Rect& local, const Affine& m, const Color& c,
              uint64_t content = 0);
    void Radial(const Tex& tex, const Rect& src, const Rect& local, const Affine& m, const Color& c,
                float amount, int origin, bool clockwise);
    /// A rectangle of whole pixels, x1/y1 exclusive.
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        long area() const { return static_cast<long>(x1 - x0) * (y1 - y0); }
    };
    /// The pixels the recorded list paints differently from the last painted one, as a few
    /// rectangles; false when so much changed that the whole picture is painted.
    bool ChangedRegion(std::vector<PixelRect>& out) const;
    /// Paints the recorded list over the whole picture, or only inside `area`.
    void Paint(const PixelRect* area = nullptr);
    /// The window backend paints into a texture that keeps the picture between frames, so that a
    /// change repaints only its region; false when the renderer cannot do that.
    bool BindCanvasTexture();
    /// Switches a window to the rasteriser painting its own pixels; false (nothing changed) when
    /// the window offers no 32-bit pixels.
    bool UseWindowPixels();
    /// The window's pixels, fetched again after a resize; null (logged once) when there are none.
    SDL_Surface* WindowPixels();
    void PaintQuad(const DrawCmd& d);
    void PaintRadial(const DrawCmd& d);
    static Tex TextTex(void* p, bool soft, int w, int h);
    /// The rasteriser's pixel → texel map for `src` shown on `local` under `m`.
    static Affine TexelFromPixel(const Rect& src, const Rect& local, const Affine& m);
    /// Sets the clip of the draws recorded next.
    void ApplyClip(const Clip& c) { recordClip_ = c; }
    /// Sets the clip of the backend.
    void SetBackendClip(const Clip& c);
    void BuildText(Text& t, int px, int outlinePx, int wrapPx, float maxWidthPx, float maxHeightPx);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  ///< offscreen: owned; raster window: the window's, not owned
    bool software_ = false;
    bool soft_ = false;  ///< drawing with SoftRaster into surface_ (offscreen)
    SoftRaster raster_;
    unsigned generation_ = 0;
    int outW_ = 0, outH_ = 0;
    Clip currentClip_;  ///< the backend's clip while painting
    Clip recordClip_;   ///< the clip of the draws being recorded
    std::vector<DrawCmd> draws_, lastDraws_;  ///< this frame's list and the last painted one
    SDL_Texture* canvasTex_ = nullptr;
    bool windowKeepsPicture_ = false;  ///< the window's own pixels last between frames (a browser's canvas)
    int canvasW_ = 0, canvasH_ = 0;
    bool canvasFailed_ = false;
    int lastW_ = -1, lastH_ = -1;
    bool invalid_ = true;
    /// The raster window shows only the pixels painted since the last present (none: all of them).
    std::vector<PixelRect> presentRects_;
    bool presentWhole_ = true;
    Stats stats_;
};

}  // namespace qv
