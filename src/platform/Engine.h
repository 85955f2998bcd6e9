// The engine: window / offscreen / headless start-up, the frame loop and the registries it walks.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/input/Input.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/time/Routine.h"
#include "platform/tween/Tween.h"

namespace qv {

class Animator;
class SdlRenderer;

enum class RenderBackend { Window, Offscreen, None };

/// Who paints a window: SDL's renderer, or our rasteriser straight into the window's own pixels.
enum class WindowPainter {
    Auto,    ///< the rasteriser when the accelerated renderer is an OpenGL that rasterises on the CPU
    Sdl,     ///< SDL's accelerated renderer, its software one when that fails
    Raster,  ///< the rasteriser whenever the window offers its pixels
};

/// Start-up options; every member has a usable default.
struct EngineConfig {
    RenderBackend backend = RenderBackend::None;
    int width = 720, height = 1280;   ///< window or offscreen surface, pixels
    std::filesystem::path resources;  ///< empty: keep the current resource root
    std::string title = "Quorvandell";
    bool vsync = true;  ///< window backend only
    WindowPainter painter = WindowPainter::Auto;  ///< window backend only
};

class Engine {
  public:
    /// The one engine of the process (usable for scene work even before Init).
    static Engine& Get() {
        static Engine engine;
        return engine;
    }

    /// Opens the window, the offscreen surface or nothing. A missing font or sprite never fails
    /// Init; a window that cannot open does (logged).
    bool Init(const EngineConfig& config);
    /// Frees the scene, the renderer and SDL's video; the engine can be initialised again.
    void Shutdown();
    /// SDL events → input, focus and resize; false once the window was asked to close.
    bool PollEvents();
    /// One frame: the main thread's posts (MainThread) → input → Update(dt × timeScale) → routines → tweens → animators (time, events and
    /// transitions; the poses wait for a render) → physics hook → deferred destroys.
    void Frame(float dt);
    /// Draws the scene and presents the window when anything visible changed since the last drawn
    /// frame (or a redraw was asked for); nothing while the window is hidden or minimised, nothing
    /// for the None backend. True when a frame was drawn.
    bool Render();
    /// Poses the rigs of shown animators that moved since they were last posed. Drawing, a screenshot
    /// and a hit test do this first; the frame loop does not, so a headless run poses nothing.
    void PoseAnimators();
    /// Renders the current frame whatever changed and writes it as PNG (Window and Offscreen backends).
    bool SaveScreenshot(const std::filesystem::path& png);
    /// The next Render draws even if nothing changed.
    void RequestRedraw();
    /// False while the window is hidden or minimised (always true without a window).
    bool windowVisible() const { return windowVisible_; }
    /// Frames Render has drawn since Init.
    long framesDrawn() const { return framesDrawn_; }

    float timeScale = 1;
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Scaled seconds since Init.
    double time() const { return time_; }
    /// Unscaled seconds since Init.
    double realtime() const { return realtime_; }
    long frameCount() const { return frameCount_; }

    Input& input() { return input_; }
    Scene& scene() { return scene_; }
    RoutineScheduler& routines() { return routines_; }
    TweenManager& tweens() { return tweens_; }
    RenderBackend backend() const { return config_.backend; }
    bool initialized() const { return initialized_; }

    std::function<void(bool focused)> onFocusChanged;
    std::function<void(float dt)> onPhysicsStep;
    /// Told of every node as it is freed, for a holder of a node pointer outside the tree.
    std::function<void(Node* freed)> onNodeFreed;

    /// The window in layout units (depends on the match of the first canvas: width → 720 across).
    Vec2 screenSize() const;
    /// Window pixels per layout unit of the screen.
    float layoutScale() const;
    /// Window pixels per layout unit for a canvas of that match.
    float CanvasScale(Canvas::Match match) const;
    int windowWidth() const { return windowW_; }
    int windowHeight() const { return windowH_; }
    /// Changes the size of the offscreen surface (or the logical size without a renderer).
    void SetWindowSize(int width, int height);

    // --- registries used by the scene's pieces ---------------------------------------------------
    void RegisterUpdate(Component* c);
    void UnregisterUpdate(Component* c);
    /// Re-reads whether a registered component is due its Update (enabled, node active, not destroyed).
    void RefreshUpdateLive(Component* c);
    void RegisterCanvas(Canvas* c);
    void UnregisterCanvas(Canvas* c);
    void RegisterAnimator(Animator* a);
    void UnregisterAnimator(Animator* a);
    /// Re-reads whether a registered animator is due its Advance (enabled, node active, not destroyed).
    void RefreshAnimatorLive(Animator* a);
    void QueueDestroy(Node* n);
    void KillTweensOf(Node* n);
    /// Called by ~Node so that nothing keeps a pointer to a freed node.
    void NodeFreed(Node* n);
    /// Runs the deferred destroys now (the end of every frame does this).
    void FlushDestroys();
    SdlRenderer* renderer() const { return renderer_.get(); }

    ~Engine();

  private:
    Engine();
    void UpdateComponents(float dt);
    void UpdateAnimators(float dt);
    void Compact();

    EngineConfig config_;
    bool initialized_ = false;
    bool videoInit_ = false;
    int windowW_ = 720, windowH_ = 1280;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double time_ = 0, realtime_ = 0;
    long frameCount_ = 0;
    long framesDrawn_ = 0;
    bool windowVisible_ = true;

    Input input_;
    RoutineScheduler routines_;
    TweenManager tweens_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::vector<Component*> updatables_;
    std::vector<unsigned char> updatableLive_;  ///< per slot: enabled on an active, live node
    std::vector<Canvas*> canvases_;
    std::vector<Animator*> animators_;
    std::vector<unsigned char> animatorLive_;  ///< per slot: enabled on an active, live node
    size_t animatorHoles_ = 0;                 ///< slots of animators that are gone
    size_t updatableHoles_ = 0;                ///< slots of components that are gone
    std::vector<Node*> pendingDestroy_;
    std::vector<Node*> destroyBatch_;
    // Declared last so that it is destroyed first, while the registries above still exist.
    Scene scene_;
};

}  // namespace qv
