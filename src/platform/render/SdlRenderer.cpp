// Draws the node tree with SDL2: sprites (simple, sliced, filled, radial), tints, masks and cached text.
#include "platform/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/TextLayout.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Mask.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

namespace qv {
namespace {

// Generations start at 1, so a generation of 0 in a texture or text cache can mean "belongs to no
// renderer", and 0 in g_liveGeneration means that none is alive.
unsigned g_nextGeneration = 1;
SdlRenderer* g_live = nullptr;
unsigned g_liveGeneration = 0;
// Counts text builds over all renderers. Each build stores its own number in the cache and passes
// it to Quad as the content, so a draw of a rebuilt text carries a different number even when the
// new texture lands at the old address.
uint64_t g_textBuilds = 0;

// Clamps before it rounds: 0.5 becomes 127.5 and then 128, and 1.7 becomes 255. An alpha just
// above the 0.002 cut-off used further down still gives 1, since 0.002 × 255 is 0.51.
Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

SDL_Color ToSdl(const Color& c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

/// Half-size copy with a 2×2 box filter weighted by alpha, so transparent pixels do not darken edges.
SDL_Surface* HalfSurface(SDL_Surface* s) {
    // Odd sizes round down and lose their last column or row: a width of 5 gives 2 and column 4 is
    // not read. A size of 1 stays 1, and there the clamps below make both samples read index 0.
    // TextureFor repeats this rounding when it reports the size of the half copy, so change both
    // together.
    int w = std::max(1, s->w / 2), h = std::max(1, s->h / 2);
    SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!d) return nullptr;
    // Some SDL surfaces expose their pixels only while locked. The loop reads the source as 32-bit
    // words with alpha in the top byte, so the caller has to pass an ARGB8888 surface.
    SDL_LockSurface(s);
    SDL_LockSurface(d);
    for (int y = 0; y < h; ++y) {
        Uint32* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(d->pixels) + y * d->pitch);
        int y0 = std::min(2 * y, s->h - 1), y1 = std::min(2 * y + 1, s->h - 1);
        const Uint32* r0 =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y0 * s->pitch);
        const Uint32* r1 =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y1 * s->pitch);
        for (int x = 0; x < w; ++x) {
            int x0 = std::min(2 * x, s->w - 1), x1 = std::min(2 * x + 1, s->w - 1);
            Uint32 px[4] = {r0[x0], r0[x1], r1[x0], r1[x1]};
            // The colours are summed multiplied by their alpha and divided by the alpha sum. One
            // opaque pixel with red 255 beside three clear ones gives r = 65025 and a = 255, so
            // red stays 255 while the alpha drops to 63. The largest sum, 4 × 255 × 255, fits
            // easily in 32 bits.
            Uint32 a = 0, r = 0, g = 0, b = 0;
            for (Uint32 p : px) {
                Uint32 pa = p >> 24;
                a += pa;
                r += ((p >> 16) & 0xFF) * pa;
                g += ((p >> 8) & 0xFF) * pa;
                b += (p & 0xFF) * pa;
            }
            // Four clear pixels have no colour to average, and the division below would be by
            // zero.
            if (a == 0) {
                out[x] = 0;
            } else {
                out[x] = ((a / 4) << 24) | ((r / a) << 16) | ((g / a) << 8) | (b / a);
            }
        }
    }
    SDL_UnlockSurface(d);
    SDL_UnlockSurface(s);
    return d;
}

/// SDL's accelerated renderer for the window, or its software one; `software` tells which.
SDL_Renderer* NewRenderer(SDL_Window* w, bool vsync, bool& software) {
    // The index -1 lets SDL take the first driver that supports the flags. Vsync is asked for only
    // in this first attempt; the software fallback runs without it.
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, flags);
    software = false;
    if (!r) {
        Log::Warn(std::string("no accelerated renderer (") + SDL_GetError() + "), using the software one");
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
        software = true;
    }
    if (!r) {
        Log::Error(std::string("cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    // The flags of the driver in hand decide in the end, so `software` is also set when the first
    // attempt yields a software driver. The flag later selects the half-size copies and turns
    // linear filtering off.
    if (SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) software = true;
    return r;
}

#if defined(_WIN32)
// OpenGL entry points on Windows use the stdcall convention. Calling one through a pointer of
// another convention unbalances the stack in a 32-bit build.
#define QV_GL_CALL __stdcall
#else
#define QV_GL_CALL
#endif

/// True when the renderer draws with an OpenGL that has no graphics chip behind it (Mesa's
/// llvmpipe under a virtual X server, a remote desktop, a VM).
bool CpuOpenGl(SDL_Renderer* r) {
    SDL_RendererInfo info;
    // The prefix covers the drivers "opengl", "opengles" and "opengles2". With another driver
    // there is no OpenGL context to ask, so the answer is false before the entry point is looked
    // up.
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
    // The renderer's context is current once it is created.
    using GetString = const unsigned char*(QV_GL_CALL*)(unsigned);
    // The function is looked up at run time, so the program needs no link to an OpenGL library.
    // When the lookup or the query gives nothing, the answer is false and the accelerated renderer
    // stays in use.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* raw = getString(kGlRenderer);
    if (!raw) return false;
    std::string name(reinterpret_cast<const char*>(raw));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
    for (const char* cpu : {"llvmpipe", "softpipe", "software rasterizer", "swiftshader", "gdi generic"})
        if (name.find(cpu) != std::string::npos) return true;
    return false;
}

SDL_Texture* MakeTexture(SDL_Renderer* r, SDL_Surface* s, bool linear) {
    // Returns null when SDL cannot make the texture. The surface stays with the caller, who frees
    // it. Without `linear` the texture keeps the scale mode that SDL gives new textures.
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    if (t && linear) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

}  // namespace

// --- creation -----------------------------------------------------------------------------------------

#ifdef __EMSCRIPTEN__
extern "C" int qv_canvas_keep_picture();  // src/platform/web/quorvandell.js
// A browser's canvas gets a pixel for every pixel of the screen (devicePixelRatio), not one per CSS pixel:
// the window keeps CSS pixels (input, layout) and the renderer draws at the screen's resolution.
constexpr Uint32 kWindowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#else
constexpr Uint32 kWindowFlags = SDL_WINDOW_RESIZABLE;
#endif

// Tries the painters in order of preference. Raster takes the window's own pixels if their layout
// fits, and otherwise falls through to an SDL renderer. Auto starts with an SDL renderer and
// trades it for the pixels only when CpuOpenGl says that its OpenGL runs on the CPU. Every
// successful path ends in Register.
std::unique_ptr<SdlRenderer> SdlRenderer::CreateWindow(const std::string& title, int width, int height,
                                                       bool vsync, WindowPainter painter) {
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, kWindowFlags);
    if (!w) {
        Log::Error(std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    auto out = std::unique_ptr<SdlRenderer>(new SdlRenderer());
    // The window is handed over before anything else can fail, so an early return of null closes
    // it through the destructor.
    out->window_ = w;
    if (painter == WindowPainter::Raster && out->UseWindowPixels()) return Register(std::move(out));
#ifdef __EMSCRIPTEN__
    // The page's WebGL canvas is made to keep its picture between frames, so a change repaints only its
    // region there, with no copy of the whole screen from a texture on every changed frame.
    out->windowKeepsPicture_ = qv_canvas_keep_picture() != 0;
#endif
    out->renderer_ = NewRenderer(w, vsync, out->software_);
    if (!out->renderer_) return nullptr;  // the destructor closes the window
    // An OpenGL that rasterises on the CPU repaints through a kept texture, copies all of it to the
    // window and presents all of it every frame; our rasteriser paints and presents only what changed.
    if (painter == WindowPainter::Auto && !out->software_ && CpuOpenGl(out->renderer_)) {
        // SDL does not allow a window's surface to be combined with a renderer on the same window,
        // so the renderer has to go before UseWindowPixels asks for the surface. If the pixels
        // turn out unusable, a renderer is created again.
        SDL_DestroyRenderer(out->renderer_);
        out->renderer_ = nullptr;
        if (out->UseWindowPixels()) {
            Log::Info("the window's OpenGL rasterises on the CPU: our rasteriser paints the window");
        } else {
            out->renderer_ = NewRenderer(w, vsync, out->software_);
        }
        if (!out->soft_ && !out->renderer_) return nullptr;
    }
    return Register(std::move(out));
}

bool SdlRenderer::UseWindowPixels() {
    // Left to itself SDL would hand out the window's pixels through a texture of a renderer of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The members are set only after every check has passed. A false return therefore leaves
    // surface_, soft_ and software_ as they were, and the caller can go on to create a renderer.
    // The pitch has to be a multiple of 4 because Draw hands the rasteriser its stride in words,
    // as pitch / 4.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    // The rasteriser writes 0xAARRGGBB words; a window of another layout keeps SDL's renderer.
    if (!s || s->format->BytesPerPixel != 4 || s->format->Rmask != 0xFF0000u || s->format->Gmask != 0xFF00u ||
        s->format->Bmask != 0xFFu || s->pitch % 4 != 0) {
        Log::Warn(std::string("the window offers no 32-bit pixels (") + (s ? SDL_GetPixelFormatName(s->format->format) : SDL_GetError()) +
                  "), SDL's renderer paints it");
        return false;
    }
    // The window owns this surface, so the destructor does not free it. Draw fetches it again on
    // every call, because the pointer is good only until the window changes size.
    surface_ = s;
    soft_ = true;
    software_ = true;
    return true;
}

SDL_Surface* SdlRenderer::WindowPixels() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) Log::Once("render:window-pixels", std::string("the window has no pixels to paint: ") + SDL_GetError());
    return s;
}

std::unique_ptr<SdlRenderer> SdlRenderer::Register(std::unique_ptr<SdlRenderer> out) {
    // The newest renderer owns the textures; older ones know theirs are stale by the generation.
    out->generation_ = g_nextGeneration++;
    g_live = out.get();
    g_liveGeneration = out->generation_;
    return out;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height) {
    // With no window and no SDL renderer, this surface is both the drawing target and the result.
    // It belongs to the object, which replaces it in Resize and frees it in the destructor.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        Log::Error(std::string("cannot create the offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    auto out = std::unique_ptr<SdlRenderer>(new SdlRenderer());
    out->surface_ = s;
    out->software_ = true;
    out->soft_ = true;
    return Register(std::move(out));
}

SdlRenderer::~SdlRenderer() {
    // Only the registered renderer clears the registration. When a newer one has been made in the
    // meantime, destroying the older one must leave the newer one's entry alone.
    if (g_live == this) {
        g_live = nullptr;
        g_liveGeneration = 0;
    }
    // Destroying the renderer frees every texture made with it.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_ && !window_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    Resources::ReleaseTextures();
}

void SdlRenderer::ReleaseTextCache(Text::Cache& c) {
    // The rasteriser's images are plain heap objects owned by the cache and can be deleted
    // whichever renderer is alive. SDL textures are destroyed only when the live renderer made
    // them: those of an older one are freed along with that renderer, and destroying them here as
    // well would free them twice.
    if (c.soft) {
        delete static_cast<SoftImage*>(c.fill);
        delete static_cast<SoftImage*>(c.outline);
    } else if (c.generation != 0 && c.generation == g_liveGeneration && g_live) {
        if (c.fill) SDL_DestroyTexture(static_cast<SDL_Texture*>(c.fill));
        if (c.outline) SDL_DestroyTexture(static_cast<SDL_Texture*>(c.outline));
    }
    // The cleared generation matches no renderer, so the next TextCacheFresh fails and the text is
    // built again. Clearing the pointers makes a second release harmless.
    c.fill = c.outline = nullptr;
    c.generation = 0;
    c.soft = false;
}

void SdlRenderer::Resize(int width, int height) {
    // For a window only the size request is made here. Draw picks up the new pixel size and, with
    // the rasteriser, the new surface on its next call.
    if (window_) {
        SDL_SetWindowSize(window_, width, height);
        invalid_ = true;
        return;
    }
    // The new surface is made before the old one is freed, so when memory runs out the renderer
    // keeps its old size and picture. The new pixels hold no picture yet, hence invalid_.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_FreeSurface(surface_);
    surface_ = s;
    invalid_ = true;
}

void SdlRenderer::WindowSize(int& width, int& height) const {
    // A window reports its size in window units, which can be smaller than the renderer's pixel
    // size on a high-density screen. Code that needs pixels uses outW_ and outH_, which Draw sets.
    // With neither window nor surface the arguments keep their values.
    if (window_) {
        SDL_GetWindowSize(window_, &width, &height);
    } else if (surface_) {
        width = surface_->w;
        height = surface_->h;
    }
}

void SdlRenderer::Present() {
    if (!window_) return;
    if (!soft_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    // The rectangles gather over every Draw since the last Present, so a change painted by an
    // earlier Draw still reaches the window. The corners become position and size: x 10..30, y
    // 20..50 turns into {10, 20, 20, 30}.
    std::vector<SDL_Rect> rects;
    if (!presentWhole_)
        for (const PixelRect& r : presentRects_)
            if (r.x1 > r.x0 && r.y1 > r.y0) rects.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    // With no usable rectangle the whole window is updated, so a Present with no change before it
    // still shows the full picture.
    if (presentWhole_ || rects.empty()) {
        SDL_UpdateWindowSurface(window_);
    } else {
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
    presentRects_.clear();
    presentWhole_ = false;
}

bool SdlRenderer::SavePng(const std::filesystem::path& file) {
    std::error_code ec;
    // The error code is not examined here: if the directory could not be made, opening the file
    // below fails and that is what gets reported.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // SDL may still hold drawing commands in a batch. They have to be carried out before the
    // pixels are read back.
    if (renderer_) SDL_RenderFlush(renderer_);
    // IMG_SavePNG drops the result of closing the file, where a full disk shows: close it here and check.
    auto save = [&](SDL_Surface* s) {
        SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "wb");
        if (!rw) return -1;
        // The 0 tells SDL_image to leave the stream open. Closing it on the next line then flushes
        // the last bytes, and a failed close turns a successful save into -1.
        const int saved = IMG_SavePNG_RW(s, rw, 0);
        return SDL_RWclose(rw) == 0 ? saved : -1;
    };
    int ok = -1;
    if (surface_) {
        ok = save(surface_);
    } else {
        // The size comes from the latest Draw, so one has to have run before the picture is saved
        // from an SDL renderer. Offscreen and window surfaces are saved directly above.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0)
            ok = save(s);
        if (s) SDL_FreeSurface(s);
    }
    if (ok != 0) Log::Error("cannot write " + file.string() + ": " + IMG_GetError());
    return ok == 0;
}

// --- textures -------------------------------------------------------------------------------------------

SdlRenderer::Tex SdlRenderer::TextureFor(TextureData& td, bool half) {
    Tex t;
    if (soft_) {
        if (!td.soft) {
            if (td.decodeFailed || !td.Decode()) return t;
            td.soft = SoftImage::FromSurface(td.surface);
            SDL_FreeSurface(td.surface);
            td.surface = nullptr;
            // A failed conversion is remembered, so the file is not decoded again on every frame.
            if (!td.soft) {
                td.decodeFailed = true;
                return t;
            }
        }
        t.soft = td.soft.get();
        t.w = td.soft->w;
        t.h = td.soft->h;
        t.opaque = td.soft->opaque;
        return t;
    }
    // Textures of another renderer are forgotten, not destroyed, because they belong to that
    // renderer and may already be gone with it. Destroying them here could touch freed memory.
    if (td.generation != generation_) {
        td.texture = td.half = nullptr;
        td.generation = generation_;
    }
    if (!td.texture) {
        if (td.decodeFailed || !td.Decode()) return t;
        td.texture = MakeTexture(renderer_, td.surface, !software_);
        // Only SDL's software renderer gets a half-size copy, and its textures are made without
        // linear filtering. If the copy cannot be made, td.half stays null and the full texture is
        // used instead.
        if (software_) {
            if (SDL_Surface* h = HalfSurface(td.surface)) {
                td.half = MakeTexture(renderer_, h, false);
                SDL_FreeSurface(h);
            }
        }
        // The pixels live in the textures now; a new renderer decodes the file again.
        SDL_FreeSurface(td.surface);
        td.surface = nullptr;
        if (!td.texture) {
            Log::Once("texture:" + td.path, "cannot create a texture for " + td.path + ": " + SDL_GetError());
            td.decodeFailed = true;
            return t;
        }
    }
    // `half` is a wish, not a promise. A caller that scales its source rectangle has to check
    // which texture it received, as DrawImage does, and t.w and t.h describe the texture actually
    // returned.
    bool useHalf = half && td.half;
    t.sdl = useHalf ? td.half : td.texture;
    t.w = useHalf ? std::max(1, td.width / 2) : td.width;
    t.h = useHalf ? std::max(1, td.height / 2) : td.height;
    t.opaque = td.opaque;
    return t;
}

void SdlRenderer::SetBackendClip(const Clip& c) {
    // Consecutive draws often share a clip, so an unchanged one is not sent again. This holds only
    // while currentClip_ mirrors the backend, so code that sets the backend's clip directly has to
    // reset currentClip_ too, as Draw does.
    if (c.on == currentClip_.on && (!c.on || (c.x0 == currentClip_.x0 && c.y0 == currentClip_.y0 &&
                                              c.x1 == currentClip_.x1 && c.y1 == currentClip_.y1)))
        return;
    currentClip_ = c;
    if (!c.on) {
        if (soft_)
            raster_.ClearClip();
        else
            SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Rounds outwards so that partly covered pixels stay inside: 10.3..20.2 becomes 10..21.
    // ChangedRegion rounds the same way; if the two differed, a repaint could miss edge pixels.
    int x0 = static_cast<int>(std::floor(c.x0)), y0 = static_cast<int>(std::floor(c.y0));
    int x1 = static_cast<int>(std::ceil(c.x1)), y1 = static_cast<int>(std::ceil(c.y1));
    if (soft_) {
        raster_.SetClip(x0, y0, x1, y1);
        return;
    }
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

namespace {

/// The bounding box of `r` under `m`.
Rect BoxUnder(const Affine& m, const Rect& r) {
    // All four corners are needed because a rotation can make any of them the extreme, and the y
    // flip swaps top and bottom. With scale 2 and an output height of 100, the rectangle {10, 5,
    // 20, 10} has y 5 → 90 and 15 → 70, which gives the box {20, 70, 40, 20}.
    Vec2 c0 = m.Apply({r.x, r.y}), c1 = m.Apply({r.x + r.w, r.y}), c2 = m.Apply({r.x, r.y + r.h}),
         c3 = m.Apply({r.x + r.w, r.y + r.h});
    float x0 = std::min({c0.x, c1.x, c2.x, c3.x}), x1 = std::max({c0.x, c1.x, c2.x, c3.x});
    float y0 = std::min({c0.y, c1.y, c2.y, c3.y}), y1 = std::max({c0.y, c1.y, c2.y, c3.y});
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Union(const Rect& a, const Rect& b) {
    // An empty rectangle still counts by its position: joining {0, 0, 2, 2} with {5, 5, 0, 0}
    // gives {0, 0, 5, 5}.
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// --- primitives ---------------------------------------------------------------------------------------

Affine SdlRenderer::TexelFromPixel(const Rect& src, const Rect& local, const Affine& m) {
    // Divides by the size of `local`, which Quad and Radial ensure is above zero before they
    // record a draw. The product at the end is applied right to left: pixel to local, then local
    // to texel. With src {0, 0, 64, 32} and local {-16, -8, 32, 16} both factors are 2, so local
    // (-16, 8), the top left, lands on texel (0, 0).
    float ku = src.w / local.w, kv = src.h / local.h;
    // local → texel: u grows with x, v grows downwards while local y grows upwards.
    Affine texFromLocal{ku, 0, 0, -kv, src.x - local.x * ku, src.y + (local.y + local.h) * kv};
    return texFromLocal * m.Inverse();
}

// Only records the draw; Paint replays the list later. The order of the calls is the order of
// painting, so whatever should lie on top has to be recorded later. Draws that could leave no
// pixel are dropped here, which also keeps them out of the comparison with the last frame.
void SdlRenderer::Quad(const Tex& tex, const Rect& src, const Rect& local, const Affine& m, const Color& c,
                       uint64_t content) {
    if (local.w <= 0 || local.h <= 0) return;
    if (ToSdl(c).a == 0) return;
    ++stats_.draws;
    DrawCmd& d = draws_.emplace_back();
    d.tex = tex;
    d.src = src;
    d.local = local;
    d.m = m;
    d.color = c;
    d.clip = recordClip_;
    d.content = content;
}

// Records a pie-shaped part of a picture under the same rules as Quad. `amount` is the fraction of
// a full turn, and PaintRadial works out the shape when the list is replayed.
void SdlRenderer::Radial(const Tex& tex, const Rect& src, const Rect& local, const Affine& m, const Color& c,
                         float amount, int origin, bool clockwise) {
    if (amount <= 0 || local.w <= 0 || local.h <= 0) return;
    if (ToSdl(c).a == 0) return;
    ++stats_.draws;
    DrawCmd& d = draws_.emplace_back();
    d.tex = tex;
    d.src = src;
    d.local = local;
    d.m = m;
    d.color = c;
    d.clip = recordClip_;
    d.radial = true;
    d.amount = amount;
    d.origin = origin;
    d.clockwise = clockwise;
}

// Replays the recorded draws over the whole target, which the caller has already cleared, or with
// `area` inside that rectangle only. In the second case the rectangle is blackened first, and
// everything that reaches into it is drawn again in the original order, including draws that did
// not change.
void SdlRenderer::Paint(const PixelRect* area) {
    Rect cut{};
    if (area) {
        cut = {static_cast<float>(area->x0), static_cast<float>(area->y0), static_cast<float>(area->x1 - area->x0),
               static_cast<float>(area->y1 - area->y0)};
        // The old pixels of the region go first: draws are blended over what is there.
        Clip c{true, cut.x, cut.y, cut.x + cut.w, cut.y + cut.h};
        SetBackendClip(c);
        if (soft_) {
            Vec2 poly[4] = {{cut.x, cut.y}, {cut.x + cut.w, cut.y}, {cut.x + cut.w, cut.y + cut.h}, {cut.x, cut.y + cut.h}};
            raster_.Polygon(nullptr, {}, poly, 4, Color::Black(), 0, 0, 0, 0);
        } else {
            // Blending is off so that the fill replaces the old pixels. The fill names no
            // rectangle and would cover the whole target; the clip set above holds it to the
            // region.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer_, nullptr);
        }
    }
    for (const DrawCmd& d : draws_) {
        if (area) {
            Rect box = BoxUnder(d.m, d.local);
            // The margin of one pixel matches the one in ChangedRegion. A draw whose filtered edge
            // reaches into the region from just outside must be painted again too.
            if (!box.Overlaps({cut.x - 1, cut.y - 1, cut.w + 2, cut.h + 2})) continue;
            Clip c = d.clip;
            // A draw without a clip gets the screen as its clip, so that it can be cut to the
            // region like the others. A clip of 0..100 and a region of 80..120 leave 80..100; an
            // empty result skips the draw.
            if (!c.on) c = {true, 0, 0, static_cast<float>(outW_), static_cast<float>(outH_)};
            c.x0 = std::max(c.x0, cut.x);
            c.y0 = std::max(c.y0, cut.y);
            c.x1 = std::min(c.x1, cut.x + cut.w);
            c.y1 = std::min(c.y1, cut.y + cut.h);
            if (c.x1 <= c.x0 || c.y1 <= c.y0) continue;
            SetBackendClip(c);
        } else {
            SetBackendClip(d.clip);
        }
        if (d.radial) {
            PaintRadial(d);
        } else {
            PaintQuad(d);
        }
    }
    // Leaves the backend without a clip, so that later work on the same target is not cut to the
    // last draw's rectangle.
    SetBackendClip(Clip{});
}

// Compares the recorded draws with those of the last frame and collects the rectangles that need
// repainting. False asks for a full repaint, because the changes cover half the screen or more.
// True with an empty list means that the picture is the same and nothing has to be painted.
bool SdlRenderer::ChangedRegion(std::vector<PixelRect>& out) const {
    out.clear();
    const long screen = static_cast<long>(outW_) * outH_;
    auto joined = [](const PixelRect& a, const PixelRect& b) {
        return PixelRect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    };
    auto overlap = [](const PixelRect& a, const PixelRect& b) {
        // The right and bottom edges are exclusive, so 0..10 and 10..20 only touch and stay apart.
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    // A few rectangles at most: each one repaints by walking the whole list once. A new one joins
    // those it overlaps, or, when there are enough, the one it wastes least area with.
    constexpr size_t kMaxRegions = 6;
    bool tooMuch = false;
    auto insert = [&](PixelRect r) {
        // Joining two rectangles can make the result overlap a third, so the search starts over
        // with the bigger one. Each round takes one rectangle out of the list, so the loop ends.
        // What remains is disjoint: no pixel is repainted twice, and the areas can simply be added
        // up below.
        for (;;) {
            size_t hit = out.size();
            for (size_t i = 0; i < out.size() && hit == out.size(); ++i)
                if (overlap(out[i], r)) hit = i;
            if (hit == out.size() && out.size() >= kMaxRegions) {
                long best = -1;
                for (size_t i = 0; i < out.size(); ++i) {
                    // The cost of a join is the area it adds to the rectangle already in the list.
                    // Two 10×10 squares in one row with a gap of 10 join to 30×10, so the cost is
                    // 300 − 100 = 200.
                    long g = joined(out[i], r).area() - out[i].area();
                    if (best < 0 || g < best) {
                        best = g;
                        hit = i;
                    }
                }
            }
            if (hit == out.size()) break;
            r = joined(out[hit], r);
            out.erase(out.begin() + static_cast<ptrdiff_t>(hit));
        }
        out.push_back(r);
        // One rectangle of half the screen already settles the answer, and `add` then ignores the
        // remaining draws.
        if (r.area() * 2 >= screen) tooMuch = true;
    };
    auto add = [&](const DrawCmd& d) {
        if (tooMuch) return;
        Rect b = BoxUnder(d.m, d.local);
        // A pixel beyond the box: filtering and edge coverage reach into it.
        float x0 = b.x - 1, y0 = b.y - 1, x1 = b.x + b.w + 1, y1 = b.y + b.h + 1;
        if (d.clip.on) {
            x0 = std::max(x0, d.clip.x0);
            y0 = std::max(y0, d.clip.y0);
            x1 = std::min(x1, d.clip.x1);
            y1 = std::min(y1, d.clip.y1);
        }
        // Rounded outwards and cut to the screen. A draw that lies wholly outside its clip or the
        // screen ends up empty and adds no region.
        PixelRect r{std::max(0, static_cast<int>(std::floor(x0))), std::max(0, static_cast<int>(std::floor(y0))),
                    std::min(outW_, static_cast<int>(std::ceil(x1))), std::min(outH_, static_cast<int>(std::ceil(y1)))};
        if (r.x1 <= r.x0 || r.y1 <= r.y0) return;
        insert(r);
    };
    // Draws are compared by their place in the list. A changed one adds both its new and its old
    // box, since the place it left has to be repainted as well. One draw inserted near the front
    // shifts all those behind it, so they tend to count as changed and the result may be a full
    // repaint.
    size_t n = std::min(draws_.size(), lastDraws_.size());
    for (size_t i = 0; i < n; ++i) {
        if (draws_[i] == lastDraws_[i]) continue;
        add(draws_[i]);
        add(lastDraws_[i]);
    }
    for (size_t i = n; i < draws_.size(); ++i) add(draws_[i]);
    for (size_t i = n; i < lastDraws_.size(); ++i) add(lastDraws_[i]);
    if (tooMuch) return false;
    long total = 0;
    for (const PixelRect& r : out) total += r.area();
    return total * 2 < static_cast<long>(outW_) * outH_;
}

bool SdlRenderer::BindCanvasTexture() {
    // A page's canvas that keeps its drawing buffer between frames is itself the kept picture.
    if (windowKeepsPicture_) return SDL_SetRenderTarget(renderer_, nullptr) == 0;
    if (canvasFailed_) return false;
    // The texture keeps the last picture between frames, so it has to have the exact output size.
    // A new one holds no picture, which is why invalid_ is set below; Draw tests invalid_ again
    // after this call and then clears and paints everything.
    if (!canvasTex_ || canvasW_ != outW_ || canvasH_ != outH_) {
        if (canvasTex_) SDL_DestroyTexture(canvasTex_);
        canvasTex_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
        canvasW_ = outW_;
        canvasH_ = outH_;
        if (!canvasTex_) {
            Log::Once("render:canvas", std::string("no render target texture, every frame is painted whole: ") +
                                           SDL_GetError());
            // The failure is permanent for this renderer, so creation is not tried again on every
            // frame. Draw then paints each changed frame whole, straight to the window.
            canvasFailed_ = true;
            return false;
        }
        // The copy to the window has to replace what is there, whatever alpha the picture has.
        SDL_SetTextureBlendMode(canvasTex_, SDL_BLENDMODE_NONE);
        invalid_ = true;
    }
    return SDL_SetRenderTarget(renderer_, canvasTex_) == 0;
}

void SdlRenderer::PaintQuad(const DrawCmd& d) {
    const Tex& tex = d.tex;
    const Rect& src = d.src;
    const Rect& local = d.local;
    const Affine& m = d.m;
    const Color& c = d.color;
    SDL_Color col = ToSdl(c);
    if (soft_) {
        // The corners run from bottom left through bottom right and top right to top left in local
        // space, which has y up. Since `m` carries the flip to pixels, the same order works for
        // turned and mirrored nodes.
        Vec2 poly[4] = {m.Apply({local.x, local.y}), m.Apply({local.x + local.w, local.y}),
                        m.Apply({local.x + local.w, local.y + local.h}),
                        m.Apply({local.x, local.y + local.h})};
        if (!tex.soft) {
            raster_.Polygon(nullptr, {}, poly, 4, c, 0, 0, 0, 0);
            return;
        }
        raster_.Polygon(tex.soft, TexelFromPixel(src, local, m), poly, 4, c, src.x, src.y, src.x + src.w,
                        src.y + src.h);
        return;
    }
    // True for a node that is neither turned nor mirrored: x keeps its direction, and y flips once
    // from local up to pixels down. Such draws can use the plain copy and fill calls; the rest go
    // through geometry with four transformed corners.
    bool axis = m.b == 0 && m.c == 0 && m.a > 0 && m.d < 0;
    if (axis) {
        // The pixel top is the local top edge, local.y + local.h. With m.d = -2, m.ty = 100 and
        // local y 5..15, the top is -2 × 15 + 100 = 70 and the height 20.
        SDL_FRect dst{m.a * local.x + m.tx, m.d * (local.y + local.h) + m.ty, m.a * local.w, -m.d * local.h};
        if (!tex.sdl) {
            SDL_SetRenderDrawBlendMode(renderer_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(renderer_, &dst);
            return;
        }
        SDL_SetTextureColorMod(tex.sdl, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex.sdl, col.a);
        // An opaque picture at full alpha covers what is below it, so blending can be skipped with
        // the same result.
        SDL_SetTextureBlendMode(tex.sdl,
                                tex.opaque && col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // SDL_RenderCopyF takes its source in whole texels. A part that rounds to nothing, such as
        // a width of 0.4, is left out.
        SDL_Rect sr{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                    static_cast<int>(std::lround(src.w)), static_cast<int>(std::lround(src.h))};
        if (sr.w <= 0 || sr.h <= 0) return;
        SDL_RenderCopyF(renderer_, tex.sdl, &sr, &dst);
        return;
    }
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (tex.sdl && tex.w > 0 && tex.h > 0) {
        // Texture coordinates are fractions of the texture in use. For a half-size copy both src
        // and tex.w are already halved, so the quotient is the same as for the full one.
        u0 = src.x / static_cast<float>(tex.w);
        u1 = (src.x + src.w) / static_cast<float>(tex.w);
        v0 = src.y / static_cast<float>(tex.h);
        v1 = (src.y + src.h) / static_cast<float>(tex.h);
    }
    Vec2 p0 = m.Apply({local.x, local.y}), p1 = m.Apply({local.x + local.w, local.y});
    Vec2 p2 = m.Apply({local.x + local.w, local.y + local.h}), p3 = m.Apply({local.x, local.y + local.h});
    // The bottom corners take v1, because v grows downwards in the texture while local y grows
    // upwards.
    SDL_Vertex v[4] = {{{p0.x, p0.y}, col, {u0, v1}},
                       {{p1.x, p1.y}, col, {u1, v1}},
                       {{p2.x, p2.y}, col, {u1, v0}},
                       {{p3.x, p3.y}, col, {u0, v0}}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    if (tex.sdl) {
        // The vertices carry the tint here. The texture's own modulation goes back to neutral, as
        // it may still hold the colour of an earlier axis-aligned draw of the same texture.
        SDL_SetTextureColorMod(tex.sdl, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex.sdl, 255);
        SDL_SetTextureBlendMode(tex.sdl, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(renderer_, tex.sdl, v, 4, idx, 6);
}

void SdlRenderer::PaintRadial(const DrawCmd& d) {
    const Tex& tex = d.tex;
    const Rect& src = d.src;
    const Rect& local = d.local;
    const Affine& m = d.m;
    const Color& c = d.color;
    const float amount = d.amount;
    const int origin = d.origin;
    const bool clockwise = d.clockwise;
    SDL_Color col = ToSdl(c);
    // Angles are in local space with y up, so origins 0 to 3 start at the bottom, right, top and
    // left. Since angles grow counter-clockwise there, a clockwise sweep has direction -1. Other
    // origins are clamped into the range.
    static const float kStart[4] = {-90, 0, 90, 180};
    float start = kStart[std::clamp(origin, 0, 3)] * kDegToRad;
    float dir = clockwise ? -1.0f : 1.0f;
    float sweep = Clamp01(amount) * 2 * kPi;
    Vec2 ctr = local.center();
    float hx = local.w / 2, hy = local.h / 2;
    // Finds where a ray from the centre leaves the rectangle, by taking the nearer of its vertical
    // and horizontal sides. With half sizes 50 and 30 at 45°, tx is about 70.7 and ty about 42.4,
    // so the point lies 30 right of and 30 above the centre. A ray parallel to a side gets a huge
    // distance for it instead of a division by zero.
    auto border = [&](float a) {
        float dx = std::cos(a), dy = std::sin(a);
        float tx = std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e30f;
        float ty = std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e30f;
        float t = std::min(tx, ty);
        return Vec2{ctr.x + dx * t, ctr.y + dy * t};
    };
    // Offsets along the sweep of the start, the corners inside the sweep, and the end.
    float offs[6];
    int n = 0;
    offs[n++] = 0;
    const float corners[4] = {std::atan2(hy, hx), std::atan2(hy, -hx), std::atan2(-hy, -hx),
                              std::atan2(-hy, hx)};
    for (float ca : corners) {
        // fmod keeps the sign, so a negative offset gets a full turn added. For a square starting
        // at the top and going clockwise with amount 0.5, the corners at 45° and -45° give offsets
        // 45° and 135° and are kept. The other two give 315° and 225°, beyond the sweep of 180°.
        float off = std::fmod((ca - start) * dir, 2 * kPi);
        if (off < 0) off += 2 * kPi;
        // A corner that practically coincides with the start or the end is left out, since it
        // would only add a triangle with no area.
        if (off > 1e-5f && off < sweep - 1e-5f) offs[n++] = off;
    }
    // The corners come in angle order, which need not be sweep order. Counter-clockwise from the
    // bottom their offsets are 135°, 225°, 315° and 45°, so the last has to move to the front.
    // Index 0, the start, stays in place.
    for (int i = 2; i < n; ++i)  // at most four corners: insertion sort
        for (int k = i; k > 1 && offs[k] < offs[k - 1]; --k) std::swap(offs[k], offs[k - 1]);
    offs[n++] = sweep;
    Vec2 pts[7];
    for (int i = 0; i < n; ++i) pts[i] = border(start + dir * offs[i]);
    if (soft_) {
        // Each slice of the fan is a triangle; they share the quad's texel map.
        Affine tfp = tex.soft ? TexelFromPixel(src, local, m) : Affine{};
        Vec2 c0 = m.Apply(ctr);
        for (int i = 0; i + 1 < n; ++i) {
            Vec2 tri[3] = {c0, m.Apply(pts[i]), m.Apply(pts[i + 1])};
            raster_.Polygon(tex.soft, tfp, tri, 3, c, src.x, src.y, src.x + src.w, src.y + src.h);
        }
        return;
    }
    float tu = tex.w > 0 ? 1.0f / static_cast<float>(tex.w) : 1,
          tv = tex.h > 0 ? 1.0f / static_cast<float>(tex.h) : 1;
    auto vertex = [&](Vec2 p) {
        // The position within the rectangle is turned into a texture coordinate, with fy reversed
        // because the picture's v runs downwards. The border points of a partial picture thus show
        // the same texels as in the full one.
        float fx = (p.x - local.x) / local.w, fy = (p.y - local.y) / local.h;
        Vec2 sp = m.Apply(p);
        SDL_Vertex v{{sp.x, sp.y}, col, {(src.x + fx * src.w) * tu, (src.y + (1 - fy) * src.h) * tv}};
        return v;
    };
    SDL_Vertex verts[8];
    int idx[18];
    int nv = 0, ni = 0;
    verts[nv++] = vertex(ctr);
    for (int i = 0; i < n; ++i) verts[nv++] = vertex(pts[i]);
    // A fan around vertex 0, the centre. At most 6 border points give 7 vertices and 5 triangles,
    // 15 indices, which fits the arrays above.
    for (int i = 1; i + 1 < nv; ++i) {
        idx[ni++] = 0;
        idx[ni++] = i;
        idx[ni++] = i + 1;
    }
    if (tex.sdl) {
        SDL_SetTextureColorMod(tex.sdl, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex.sdl, 255);
        SDL_SetTextureBlendMode(tex.sdl, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(renderer_, tex.sdl, verts, nv, idx, ni);
}

// --- images -------------------------------------------------------------------------------------------

void SdlRenderer::DrawImage(Node* n, const Affine& m, const Rect& rectIn, float alpha) {
    Image* img = n->image();
    // The node's own alpha is left out of the product because DrawNode has already multiplied it
    // into `alpha`; using it here would fade the image twice.
    Color c = img->color * Color{n->color.r, n->color.g, n->color.b, 1};
    c.a *= alpha;
    if (c.a <= 0.002f) return;
    Sprite* sp = img->sprite;
    if (!sp) {
        // An image without a sprite is a plain coloured rectangle; one whose sprite is missing is empty.
        if (img->spritePath().empty()) Quad(Tex{}, {}, rectIn, m, c);
        return;
    }
    if (!sp->texture) return;
    // The lengths of the two transformed unit axes, that is pixels per local unit in x and y. They
    // stay right under rotation, where m.a and m.d alone would not.
    float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
    Rect rect = rectIn;
    Rect src{static_cast<float>(sp->x), static_cast<float>(sp->y), static_cast<float>(sp->w),
             static_cast<float>(sp->h)};
    if (src.w <= 0 || src.h <= 0 || rect.w <= 0 || rect.h <= 0) return;
    // Shrinks the rectangle in one direction to the sprite's proportions and centres it. A 200×100
    // sprite in a 300×100 rectangle gets a width of 200 and moves right by 50. Sliced images are
    // exempt, as they are meant to stretch.
    if (img->preserveAspect && img->type != Image::Type::Sliced) {
        float ar = src.w / src.h;
        if (rect.w / rect.h > ar) {
            float w = rect.h * ar;
            rect.x += (rect.w - w) * 0.5f;
            rect.w = w;
        } else {
            float h = rect.w / ar;
            rect.y += (rect.h - h) * 0.5f;
            rect.h = h;
        }
    }
    // The SDL software window draws 2x art at 1x from a half-size copy (the rasteriser has mip levels).
    bool half = false;
    if (!soft_ && software_) {
        // Pixels drawn per texel. A sliced image's corners have their size set by pixelsPerUnit
        // and not by the rectangle, so that ratio counts. A 64-texel sprite drawn 32 pixels wide
        // gives 0.5; the limit of 0.55 leaves some slack for sizes slightly above half.
        float ratioX = img->type == Image::Type::Sliced ? sx / sp->pixelsPerUnit : sx * rect.w / src.w;
        float ratioY = img->type == Image::Type::Sliced ? sy / sp->pixelsPerUnit : sy * rect.h / src.h;
        half = ratioX <= 0.55f && ratioY <= 0.55f;
    }
    Tex tex = TextureFor(*sp->texture, half);
    if (!tex.valid()) return;
    // Looks at the texture actually returned, since TextureFor falls back to the full one when no
    // half copy exists. Source rectangles are worked out in full-size texels throughout and scaled
    // only when recorded.
    float k = (tex.sdl && tex.sdl == sp->texture->half) ? 0.5f : 1.0f;
    auto scaled = [k](Rect r) { return Rect{r.x * k, r.y * k, r.w * k, r.h * k}; };

    switch (img->type) {
        case Image::Type::Simple:
            Quad(tex, scaled(src), rect, m, c);
            break;
        case Image::Type::Sliced: {
            std::array<float, 4> b = img->slice;
            // A slice of all zeros means that the image sets none of its own, and the sprite's
            // border applies. The order is left, top, right, bottom, in texels.
            if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0) b = sp->border;
            float ppu = sp->pixelsPerUnit;
            float L = b[0] / ppu, T = b[1] / ppu, R = b[2] / ppu, B = b[3] / ppu;
            // Borders that do not fit are shrunk in proportion: 20 + 20 in a width of 30 gives f =
            // 0.75 and 15 each, with nothing left for the middle. The source cells keep their
            // size, so the corners are squeezed, not cropped.
            if (L + R > rect.w && L + R > 0) {
                float f = rect.w / (L + R);
                L *= f;
                R *= f;
            }
            if (T + B > rect.h && T + B > 0) {
                float f = rect.h / (T + B);
                T *= f;
                B *= f;
            }
            // Four edges per direction bound the nine cells. ys runs from the bottom up, and sys
            // lists the matching texel rows from the bottom of the sprite to its top, so cell j
            // pairs with the rows between sys[j + 1] and sys[j].
            float xs[4] = {rect.x, rect.x + L, rect.x + rect.w - R, rect.x + rect.w};
            float ys[4] = {rect.y, rect.y + B, rect.y + rect.h - T, rect.y + rect.h};
            float sxs[4] = {src.x, src.x + b[0], src.x + src.w - b[2], src.x + src.w};
            float sys[4] = {src.y + src.h, src.y + src.h - b[3], src.y + b[1], src.y};  // matches ys, y down
            for (int j = 0; j < 3; ++j) {
                for (int i = 0; i < 3; ++i) {
                    Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                    Rect scell{sxs[i], sys[j + 1], sxs[i + 1] - sxs[i], sys[j] - sys[j + 1]};
                    // Cells without area are left out: those of a border of 0, or the middle when
                    // the borders take up all the room.
                    if (cell.w <= 0 || cell.h <= 0 || scell.w <= 0 || scell.h <= 0) continue;
                    Quad(tex, scaled(scell), cell, m, c);
                }
            }
            break;
        }
        case Image::Type::Filled: {
            float f = Clamp01(img->fillAmount);
            if (f <= 0) break;
            if (img->fillMethod == Image::FillMethod::Radial360) {
                // A nearly full circle is recorded as one plain quad, which looks the same and
                // needs no fan of triangles.
                if (f >= 0.9999f) {
                    Quad(tex, scaled(src), rect, m, c);
                } else {
                    Radial(tex, scaled(src), rect, m, c, f, img->fillOrigin, img->fillClockwise);
                }
                break;
            }
            // The rectangle and the source are cut by the same share, so the picture is revealed
            // and not squashed. Filled from the right at 0.25, a width of 100 starts at 75 and is
            // 25 wide, and the source takes its last quarter.
            Rect r = rect, sr = src;
            if (img->fillMethod == Image::FillMethod::Horizontal) {
                if (img->fillOrigin == 1) {
                    r.x += r.w * (1 - f);
                    sr.x += sr.w * (1 - f);
                }
                r.w *= f;
                sr.w *= f;
            } else {
                if (img->fillOrigin == 1) {
                    r.y += r.h * (1 - f);  // filled from the top: the top part shows
                } else {
                    sr.y += sr.h * (1 - f);  // from the bottom: the bottom of the picture shows
                }
                r.h *= f;
                sr.h *= f;
            }
            Quad(tex, scaled(sr), r, m, c);
            break;
        }
    }
}

// --- text ---------------------------------------------------------------------------------------------

void SdlRenderer::BuildText(Text& t, int px, int outlinePx, int wrapPx, float maxWidthPx, float maxHeightPx) {
    // The old textures go before the cache's fields are overwritten, since the release reads
    // `soft` and `generation` to know how to free them.
    ReleaseTextCache(t.cache);
    Text::Cache& c = t.cache;
    // These fields are the key that TextCacheFresh compares. They are stored before the layout, so
    // a text that cannot be laid out counts as built, with an empty fill, and is not tried again
    // until one of the inputs changes.
    c.generation = generation_;
    c.version = t.version();
    c.pixelSize = px;
    c.outlinePx = outlinePx;
    c.wrapPx = wrapPx;
    c.alignH = static_cast<int>(t.align) % 3;
    c.w = c.h = c.ow = c.oh = 0;
    c.fontScale = 1;
    c.build = ++g_textBuilds;
    ++stats_.textBuilds;

    int usePx = px;
    TextLines lines;
    // A text shrunk to fit keeps its outline inside the rectangle too.
    Font* face = LayoutToFit(t.font, t.text(), px, wrapPx, t.lineSpacing, t.bestFit, maxWidthPx - 2.0f * static_cast<float>(outlinePx),
                             maxHeightPx, lines, usePx);
    c.face = face;
    if (!face) return;
    // The share of the requested size that was used: 40 pixels asked for and 30 used to fit gives
    // 0.75.
    c.fontScale = static_cast<float>(usePx) / static_cast<float>(px);
    int W = lines.maxWidth, H = lines.height();
    if (W <= 0 || H <= 0) return;

    c.soft = soft_;
    // Paints the lines in white into one surface, and the draw's colour tints it later, so a
    // change of colour needs no new build. `pad` widens the surface on every side for the outline.
    // The result is a SoftImage or an SDL texture, as c.soft says, and belongs to the cache until
    // ReleaseTextCache.
    auto compose = [&](TTF_Font* f, int pad) -> void* {
        SDL_Surface* dst =
            SDL_CreateRGBSurfaceWithFormat(0, W + 2 * pad, H + 2 * pad, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!dst) return nullptr;
        // White with zero alpha: blending white glyphs onto it keeps the colour white at the edges.
        SDL_FillRect(dst, nullptr, 0x00FFFFFFu);
        SDL_Color white{255, 255, 255, 255};
        for (size_t i = 0; i < lines.lines.size(); ++i) {
            // An empty line is not rendered but still takes up its row, because the position below
            // comes from the line's index.
            if (lines.lines[i].empty()) continue;
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, lines.lines[i].c_str(), white);
            if (!s) continue;
            int off = 0;
            // Lines are aligned within the widest one. With W = 100, a line of 60 starts at 20
            // when centred and at 40 when aligned right.
            if (c.alignH == 1) off = (W - lines.widths[i]) / 2;
            if (c.alignH == 2) off = W - lines.widths[i];
            SDL_Rect at{off, static_cast<int>(i) * lines.lineSkip, s->w, s->h};
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(s, nullptr, dst, &at);
            SDL_FreeSurface(s);
        }
        void* tex = nullptr;
        if (soft_) {
            tex = SoftImage::FromSurface(dst).release();
        } else {
            tex = MakeTexture(renderer_, dst, !software_);
        }
        SDL_FreeSurface(dst);
        return tex;
    };
    c.fill = compose(face->ttf, 0);
    c.w = W;
    c.h = H;
    if (outlinePx > 0) {
        TTF_Font* of = face->Outlined(outlinePx);
        if (of) {
            c.outline = compose(of, outlinePx);
            c.ow = W + 2 * outlinePx;
            c.oh = H + 2 * outlinePx;
        }
    }
}

// The cache keeps untyped pointers, so `soft` has to be the flag stored when they were made. A
// wrong flag would cast the pointer to the wrong type.
SdlRenderer::Tex SdlRenderer::TextTex(void* p, bool soft, int w, int h) {
    Tex t;
    if (soft) {
        t.soft = static_cast<const SoftImage*>(p);
    } else {
        t.sdl = static_cast<SDL_Texture*>(p);
    }
    t.w = w;
    t.h = h;
    return t;
}

SdlRenderer::TextPx SdlRenderer::TextPixels(const Text& t, const Rect& rect, float unitPx) {
    TextPx p;
    // The text is rasterised at its size on screen: font size 20 at 1.5 pixels per unit gives 30.
    // An outline that rounds to nothing still gets one pixel, while the wrap width rounds down so
    // that lines do not exceed the rectangle. A wrap width of 0 is what an unwrapped text gets.
    p.px = std::max(1, static_cast<int>(std::lround(static_cast<float>(t.fontSize) * unitPx)));
    p.outlinePx = t.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(t.outlineWidth * unitPx))) : 0;
    p.wrapPx = t.wrap ? std::max(0, static_cast<int>(std::floor(rect.w * unitPx))) : 0;
    return p;
}

bool SdlRenderer::TextCacheFresh(const Text& t, const TextPx& p) const {
    const Text::Cache& c = t.cache;
    return c.generation == generation_ && c.version == t.version() && c.pixelSize == p.px &&
           c.outlinePx == p.outlinePx && c.wrapPx == p.wrapPx && c.alignH == static_cast<int>(t.align) % 3;
}

Rect SdlRenderer::TextBox(const Text& t, const Rect& rect, float unitPx) {
    const Text::Cache& c = t.cache;
    // The cache holds pixels and is brought back to local units here, so it has to be fresh for
    // the same unitPx. The alignment is a 3×3 index with the column in ai % 3 and the row in ai /
    // 3: 5 means right and middle. A text larger than its rectangle runs past it on the sides away
    // from its alignment.
    float w = static_cast<float>(c.w) / unitPx, h = static_cast<float>(c.h) / unitPx;
    int ai = static_cast<int>(t.align);
    int ah = ai % 3, av = ai / 3;
    float x = ah == 0 ? rect.x : (ah == 1 ? rect.x + (rect.w - w) * 0.5f : rect.x + rect.w - w);
    float y = av == 0 ? rect.y + rect.h - h : (av == 1 ? rect.y + (rect.h - h) * 0.5f : rect.y);
    return {x, y, w, h};
}

void SdlRenderer::DrawText(Node* n, const Affine& m, const Rect& rect, float alpha, float unitPx,
                           const Clip& clip) {
    Text* t = n->text();
    if (t->text().empty()) return;
    Color fillColor = t->color * Color{n->color.r, n->color.g, n->color.b, 1};
    fillColor.a *= alpha;
    if (fillColor.a <= 0.002f) return;
    TextPx p = TextPixels(*t, rect, unitPx);
    if (!TextCacheFresh(*t, p)) BuildText(*t, p.px, p.outlinePx, p.wrapPx, rect.w * unitPx, rect.h * unitPx);
    Text::Cache& c = t->cache;
    // A null fill covers a missing font, an empty layout and a failed texture alike; the text is
    // then left out.
    if (!c.fill) return;
    Rect box = TextBox(*t, rect, unitPx);
    Clip use = clip;
    if (!t->overflowVertical) {
        // The y flip swaps the two corners' order, hence the min and max. The text's own rectangle
        // is then cut by the clip of the masks above it.
        Vec2 a = m.Apply({rect.x, rect.y}), b = m.Apply({rect.x + rect.w, rect.y + rect.h});
        Clip own{true, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        if (use.on) {
            own.x0 = std::max(own.x0, use.x0);
            own.y0 = std::max(own.y0, use.y0);
            own.x1 = std::min(own.x1, use.x1);
            own.y1 = std::min(own.y1, use.y1);
        }
        use = own;
    }
    ApplyClip(use);
    // The outline is recorded before the fill, so the fill lies on top of it. Its texture is
    // larger by the outline's width on every side, and its box starts that much further left and
    // down, which keeps the letters aligned.
    if (c.outline) {
        Color oc = t->outlineColor;
        oc.a *= alpha * t->color.a;
        float o = static_cast<float>(c.outlinePx) / unitPx;
        Rect orc{box.x - o, box.y - o, static_cast<float>(c.ow) / unitPx, static_cast<float>(c.oh) / unitPx};
        Quad(TextTex(c.outline, c.soft, c.ow, c.oh),
             {0, 0, static_cast<float>(c.ow), static_cast<float>(c.oh)}, orc, m, oc, c.build);
    }
    Quad(TextTex(c.fill, c.soft, c.w, c.h), {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)}, box, m,
         fillColor, c.build);
}

// --- the walk -----------------------------------------------------------------------------------------


bool SdlRenderer::SubtreeExtent(const Node* n, Vec2 size, Vec2 rmin, float unitPx, Rect& out) const {
    // Everything a node draws lies in its rectangle, except a text, which may run past it: the box
    // of its built texture tells where. A mask clips its subtree to its own rectangle.
    out = {rmin.x, rmin.y, size.x, size.y};
    if (Mask* mask = n->mask(); mask && mask->enabled()) return true;
    if (const Text* t = n->text(); t && t->enabled() && !t->text().empty()) {
        // The size of a text is known only once it has been built, and measuring should not build
        // it. False means "extent unknown", and DrawNode then walks the subtree as usual.
        if (!TextCacheFresh(*t, TextPixels(*t, out, unitPx))) return false;
        Rect box = TextBox(*t, out, unitPx);
        float o = static_cast<float>(t->cache.outlinePx) / unitPx;
        out = Union(out, {box.x - o, box.y - o, box.w + 2 * o, box.h + 2 * o});
    }
    for (const auto& child : n->children()) {
        const Node* ch = child.get();
        if (!ch->activeSelf() || ch->destroyed()) continue;
        // A nested canvas changes the pixels per unit, so the text sizes below it cannot be judged
        // with this unitPx.
        if (ch->canvas()) return false;
        Vec2 cs, lp;
        ch->ComputeLayout(size, rmin, cs, lp);
        Rect cb;
        if (!SubtreeExtent(ch, cs, ch->RectMinFor(cs), unitPx, cb)) return false;
        Vec2 sc = ch->localScale;
        if (ch->rotation == 0) {
            // Scale then move: the box maps exactly (a negative scale mirrors it).
            float x0 = lp.x + sc.x * cb.x, x1 = lp.x + sc.x * (cb.x + cb.w);
            float y0 = lp.y + sc.y * cb.y, y1 = lp.y + sc.y * (cb.y + cb.h);
            out = Union(out, {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)});
        } else {
            // Turned: the circle around the pivot through the farthest corner holds it at any angle.
            float fx = std::max(std::fabs(cb.x), std::fabs(cb.x + cb.w));
            float fy = std::max(std::fabs(cb.y), std::fabs(cb.y + cb.h));
            float r = std::sqrt(fx * fx + fy * fy) * std::max(std::fabs(sc.x), std::fabs(sc.y));
            out = Union(out, {lp.x - r, lp.y - r, 2 * r, 2 * r});
        }
    }
    return true;
}

// Records a node and then its children, so children lie on top of their parent and later siblings
// on top of earlier ones. Transform, size, opacity, clip and pixels per unit are handed down as
// arguments, so no node has to look up its parents.
void SdlRenderer::DrawNode(Node* n, const Affine& parentM, Vec2 parentSize, Vec2 parentMin, float parentAlpha,
                           const Clip& clip, float unitPx) {
    if (!n->activeSelf() || n->destroyed()) return;
    float alpha = parentAlpha * n->color.a;
    // Opacity multiplies down the tree, so nothing below an invisible node could be seen and the
    // whole subtree is skipped.
    if (alpha <= 0.002f) return;
    ++stats_.nodes;
    Vec2 size, lp;
    n->ComputeLayout(parentSize, parentMin, size, lp);
    Affine m = parentM * n->LocalMatrixAt(lp);
    if (Button* b = n->button(); b && b->pressed() && b->transition == Button::Transition::Scale)
        m = m * Affine{0.95f, 0, 0, 0.95f, 0, 0};
    // Texts below a canvas have to be rasterised with the canvas's scale included, or they would
    // be built at the wrong pixel size.
    if (n->canvas()) unitPx *= n->CanvasFactor();
    Vec2 rmin = n->RectMinFor(size);
    Rect rect{rmin.x, rmin.y, size.x, size.y};

    Rect box = BoxUnder(m, rect);
    float bx0 = box.x, by0 = box.y, bx1 = box.x + box.w, by1 = box.y + box.h;
    float cx0 = clip.on ? clip.x0 : 0, cy0 = clip.on ? clip.y0 : 0;
    float cx1 = clip.on ? clip.x1 : static_cast<float>(outW_), cy1 = clip.on ? clip.y1 : static_cast<float>(outH_);
    auto inView = [&](float x0, float y0, float x1, float y1) {
        // Boxes that only touch the edge of the view still count as visible.
        return x1 >= cx0 && x0 <= cx1 && y1 >= cy0 && y0 <= cy1;
    };
    bool visible = inView(bx0, by0, bx1, by1);
    // A node off screen may still have children that reach in: skip the subtree only when its
    // whole extent, measured from the current layout, is out of view too.
    if (!visible && cullSubtrees && !n->isLayerRoot() && !n->canvas()) {
        Rect ext;
        if (SubtreeExtent(n, size, rmin, unitPx, ext)) {
            Rect e = BoxUnder(m, ext);
            if (!inView(e.x, e.y, e.x + e.w, e.y + e.h)) {
                ++stats_.culled;
                return;
            }
        }
    }

    Image* img = n->image();
    Text* txt = n->text();
    Mask* mask = n->mask();
    // Text may spill out of its rectangle, so only images are culled by their box.
    if (img && img->enabled() && (!mask || mask->showGraphic) && visible) {
        ApplyClip(clip);
        DrawImage(n, m, rect, alpha);
    }
    if (txt && txt->enabled()) DrawText(n, m, rect, alpha, unitPx, clip);
    if (n->children().empty()) return;
    Clip childClip = clip;
    if (mask && mask->enabled()) {
        childClip.on = true;
        // Nested masks intersect, so a child can never be clipped less than its parent. The clip
        // is the upright pixel box of the mask, also when the mask is turned.
        childClip.x0 = clip.on ? std::max(bx0, clip.x0) : bx0;
        childClip.y0 = clip.on ? std::max(by0, clip.y0) : by0;
        childClip.x1 = clip.on ? std::min(bx1, clip.x1) : bx1;
        childClip.y1 = clip.on ? std::min(by1, clip.y1) : by1;
        // With no room left inside the mask none of the children could show, so they are not
        // visited.
        if (childClip.x1 <= childClip.x0 || childClip.y1 <= childClip.y0) return;
    }
    const auto& kids = n->children();
    for (size_t i = 0; i < kids.size(); ++i) DrawNode(kids[i].get(), m, size, rmin, alpha, childClip, unitPx);
}

// Records the scene, compares the record with the last one and paints only what differs. Returns
// true when pixels were painted, which tells the caller that there is something to present.
// `force` paints everything even if nothing changed.
bool SdlRenderer::Draw(Scene& scene, bool force) {
    stats_ = {};
    if (soft_ && window_) {
        // The window's pixels are made again after a resize, with nothing in them.
        SDL_Surface* pixels = WindowPixels();
        if (!pixels) return false;
        // A different pointer means a new, blank surface, so the old picture cannot be reused.
        if (pixels != surface_) invalid_ = true;
        surface_ = pixels;
    }
    if (soft_) {
        outW_ = surface_->w;
        outH_ = surface_->h;
    } else {
        SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    }
    Engine& e = Engine::Get();
    Vec2 screen = e.screenSize();
    // Pixels per layout unit: an output of 1600 pixels for a screen 800 units wide gives 2. The
    // matrix below also turns y over, so layout y = 0 lands on the bottom edge, at outH_.
    float s = screen.x > 0 ? static_cast<float>(outW_) / screen.x : 1;
    Affine toPx{s, 0, 0, -s, 0, static_cast<float>(outH_)};
    // Lay out and record first: textures are made and texts rasterised here, pixels come later.
    draws_.clear();
    recordClip_ = {};
    for (const auto& root : scene.roots()) {
        Node* r = root.get();
        Affine m = toPx;
        float unit = s;
        if (Camera* cam = r->camera()) {
            // World units go to layout units and then to pixels. The zoom goes into `unit` as
            // well, so that texts in a zoomed world are rasterised at the size they have on
            // screen.
            m = toPx * cam->WorldToScreenMatrix();
            unit = s * cam->zoom();
        }
        DrawNode(r, m, {}, {}, 1, Clip{}, unit);
    }
    // The same list of draws paints the same picture, which is already on screen; a changed one
    // repaints the region of the draws that differ.
    bool whole = force || invalid_ || outW_ != lastW_ || outH_ != lastH_;
    std::vector<PixelRect> region;
    // A differing size forces a full repaint before the lists are compared, because the regions
    // are only meaningful on a picture of the same size.
    if (!whole && !ChangedRegion(region)) whole = true;
    bool paint = whole || !region.empty();
    if (paint) {
        // The backend starts without a clip here, so the remembered one has to be cleared too, or
        // SetBackendClip could skip a call it needs to make.
        currentClip_ = {};
        bool kept = true;  // the pixels outside the region are still those of the last picture
        if (soft_) {
            SDL_LockSurface(surface_);
            raster_.Begin(static_cast<uint32_t*>(surface_->pixels), outW_, outH_, surface_->pitch / 4);
        } else {
            kept = BindCanvasTexture();
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        // invalid_ is tested a second time because BindCanvasTexture may just have made a new,
        // empty texture. Painting only the region would then leave the rest of it undefined.
        if (whole || !kept || invalid_) {
            if (soft_) {
                raster_.Clear(0xFF000000u);
            } else {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
                SDL_RenderClear(renderer_);
            }
            Paint();
        } else {
            for (const PixelRect& r : region) Paint(&r);
        }
        if (soft_) {
            SDL_UnlockSurface(surface_);
            stats_.pixels = raster_.pixelsDrawn;
        } else if (kept && !windowKeepsPicture_) {
            // The kept picture goes to the window as a whole. The clip is cleared after the target
            // changes, since SDL keeps a separate clip for the window and the copy must not be
            // cut.
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_RenderCopy(renderer_, canvasTex_, nullptr, nullptr);
        }
        for (const PixelRect& r : region) stats_.regionPixels += r.area();
        if (whole) stats_.regionPixels = static_cast<long>(outW_) * outH_;
        // Added to what earlier draws left for Present, which clears both. Overwriting them would
        // lose changes that were painted but not yet shown.
        if (whole || invalid_) presentWhole_ = true;
        presentRects_.insert(presentRects_.end(), region.begin(), region.end());
        invalid_ = false;
        lastW_ = outW_;
        lastH_ = outH_;
    }
    // The lists swap even when nothing was painted, since they then describe the same picture.
    // Swapping keeps the memory of both, and the next Draw clears the older one before it records.
    draws_.swap(lastDraws_);
    stats_.drawn = paint;
    return paint;
}

}  // namespace qv
