// The engine's start-up, frame loop, registries and deferred destroys.
#include "platform/Engine.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/anim/Animator.h"
#include "platform/render/SdlRenderer.h"
#include "platform/resources/Resources.h"

namespace qv {

// Runs the program's frame: events go to the input, Frame advances time and walks the registered
// components and animators, and Render poses and draws the result. Components and animators sit in
// slot lists with a parallel byte per slot that tells the walk whom to visit; leaving a list makes
// a hole, and holes are packed only at the end of a frame. Destroyed nodes are queued and freed
// after the updates, and each freed node reports back through NodeFreed so that stale pointers are
// dropped. Init must succeed before anything can be drawn.
Engine::Engine() = default;

// The scene goes first because freeing its nodes calls back into NodeFreed, which still needs the
// input and the destroy queue.
Engine::~Engine() {
    scene_.ClearNow();
    routines_.Clear();
    tweens_.Clear();
    renderer_.reset();
}

bool Engine::Init(const EngineConfig& config) {
    if (initialized_) Shutdown();
    config_ = config;
    if (!config.resources.empty()) Resources::SetRoot(config.resources);
    windowW_ = std::max(1, config.width);
    windowH_ = std::max(1, config.height);
    time_ = realtime_ = 0;
    deltaTime_ = unscaledDeltaTime_ = 0;
    frameCount_ = 0;
    framesDrawn_ = 0;
    windowVisible_ = true;
    timeScale = 1;
    input_.Reset();

    // Shutdown leaves events and text running, hence the checks before starting them again.
    // Failure of either is only logged, and Init goes on.
    if (!SDL_WasInit(SDL_INIT_EVENTS) && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        Log::Warn(std::string("SDL events unavailable: ") + SDL_GetError());
    if (!TTF_WasInit() && TTF_Init() != 0) Log::Warn(std::string("text disabled: ") + TTF_GetError());

    switch (config.backend) {
        case RenderBackend::Window: {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                Log::Error(std::string("cannot start SDL video: ") + SDL_GetError());
                return false;
            }
            videoInit_ = true;
            IMG_Init(IMG_INIT_PNG);
            renderer_ = SdlRenderer::CreateWindow(config.title, windowW_, windowH_, config.vsync, config.painter);
            if (!renderer_) {
                // Undoes the video start made above, so that a failed Init leaves nothing for
                // Shutdown to quit and can be tried again.
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                videoInit_ = false;
                return false;
            }
            // The window may not have the size asked for, so the layout works with the size the
            // renderer reports.
            renderer_->WindowSize(windowW_, windowH_);
            break;
        }
        case RenderBackend::Offscreen:
            IMG_Init(IMG_INIT_PNG);
            renderer_ = SdlRenderer::CreateOffscreen(windowW_, windowH_);
            if (!renderer_) return false;
            break;
        case RenderBackend::None:
            break;
    }
    initialized_ = true;
    return true;
}

void Engine::Shutdown() {
    scene_.ClearNow();
    pendingDestroy_.clear();
    routines_.Clear();
    tweens_.Clear();
    input_.Reset();
    renderer_.reset();
    Resources::ReleaseTextures();
    if (videoInit_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInit_ = false;
    }
    initialized_ = false;
}

// Empties the whole queue even after a close request, so later events of the same batch still
// arrive. Window events are handled here and do not reach the input.
bool Engine::PollEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return true;
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (onFocusChanged) onFocusChanged(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        if (onFocusChanged) onFocusChanged(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        if (renderer_) renderer_->WindowSize(windowW_, windowH_);
                        RequestRedraw();
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        windowVisible_ = false;
                        break;
                    // What the window showed may be gone when it comes back: paint it again.
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_EXPOSED:
                        windowVisible_ = true;
                        RequestRedraw();
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        open = false;
                        break;
                    default:
                        break;
                }
                break;
            default:
                input_.HandleEvent(e);
                break;
        }
    }
    return open;
}

void Engine::Frame(float dt) {
    // The negated test turns NaN into 0 as well as negative steps; a NaN would otherwise stay in
    // the time sums for good.
    if (!(dt >= 0)) dt = 0;
    // What background work found is taken in before the frame begins, never while it is half done.
    MainThread::RunPending();
    ++frameCount_;
    unscaledDeltaTime_ = dt;
    // A negative timeScale counts as a pause: deltaTime_ is 0 and time_ stands still, while
    // realtime_ and the unscaled step given to the tweens go on.
    deltaTime_ = dt * std::max(0.0f, timeScale);
    time_ += deltaTime_;
    realtime_ += dt;

    input_.BeginFrame();
    input_.DispatchUiEvents();
    UpdateComponents(deltaTime_);
    routines_.Resume();
    tweens_.Update(deltaTime_, dt);
    UpdateAnimators(deltaTime_);
    if (onPhysicsStep) onPhysicsStep(deltaTime_);
    // Freeing comes after all updates, so nodes destroyed during them stay valid until here.
    // Compact follows because it renumbers slots, which would upset a walk still in progress.
    FlushDestroys();
    Compact();
}

namespace {
/// The next slot from `i` on whose byte is set, or n: most slots are asleep, so they are skipped a word
/// at a time. The list may grow while it is walked: its bytes are read afresh each time.
size_t NextLive(const std::vector<unsigned char>& live, size_t i, size_t n) {
    // A nonzero word only says that one of its eight bytes is set; the second loop finds which.
    // With n = 20, i = 3 and only slot 13 live, bytes 3 to 10 are skipped at once, bytes 11 to 18
    // stop the loop, and the scan returns 13. n must not exceed the size of live.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, live.data() + i, sizeof word);
        if (word) break;
    }
    for (; i < n; ++i)
        if (live[i]) return i;
    return n;
}

/// Holes left in a registry before it is packed again: a hole costs only its byte in the walk.
bool WorthPacking(size_t holes, size_t size) {
    // Packs at 64 holes or once a quarter of the slots are empty: 10 holes in 40 slots are enough,
    // 10 in 41 are not.
    return holes > 0 && (holes >= 64 || holes * 4 >= size);
}
}  // namespace

void Engine::UpdateComponents(float dt) {
    // The count is taken once, so components registered during the walk get their first Update in
    // the next frame.
    size_t n = updatables_.size();
    // Most behaviours sit on hidden popups: a byte per slot spares a visit to each of their nodes.
    for (size_t i = NextLive(updatableLive_, 0, n); i < n; i = NextLive(updatableLive_, i + 1, n)) {
        Component* c = updatables_[i];
        // The byte is a hint that may be out of date, so the real state is tested again. Only a
        // byte wrongly set is caught this way: one wrongly clear hides the component, so each
        // change of its state must lead to RefreshUpdateLive.
        if (!c || !c->enabled_) continue;
        Node* node = c->node_;
        if (!node || !node->activeInHierarchy() || node->destroyed()) continue;
        c->Update(dt);
    }
}

void Engine::UpdateAnimators(float dt) {
    size_t n = animators_.size();
    for (size_t i = NextLive(animatorLive_, 0, n); i < n; i = NextLive(animatorLive_, i + 1, n)) {
        Animator* a = animators_[i];
        if (!a || !a->enabled()) continue;
        Node* node = a->node();
        if (!node || !node->activeInHierarchy() || node->destroyed()) continue;
        a->Advance(dt);
    }
}

void Engine::PoseAnimators() {
    // Unlike Advance, posing does not ask whether the animator is enabled: one switched off after
    // it moved still gets its last pose.
    for (Animator* a : animators_)
        if (a && a->poseStale() && a->node() && a->node()->activeInHierarchy()) a->Sample();
}

bool Engine::Render() {
    if (!renderer_ || !windowVisible_) return false;
    // Posing has to precede Draw, which would otherwise work from rigs in their old pose.
    PoseAnimators();
    if (!renderer_->Draw(scene_)) return false;
    renderer_->Present();
    ++framesDrawn_;
    return true;
}

void Engine::RequestRedraw() {
    if (renderer_) renderer_->Invalidate();
}

bool Engine::SaveScreenshot(const std::filesystem::path& png) {
    if (!renderer_) {
        Log::Warn("screenshot " + png.string() + " not written: no renderer (headless backend)");
        return false;
    }
    PoseAnimators();
    // The flag forces a drawing even when nothing changed. Nothing is presented and framesDrawn_
    // does not count it.
    renderer_->Draw(scene_, true);
    return renderer_->SavePng(png);
}

float Engine::CanvasScale(Canvas::Match match) const {
    // The reference layout is 720 by 1280. A window of 1440 by 1280 has scale 2 when matched by
    // width and 1 when matched by height.
    return match == Canvas::Match::Height ? static_cast<float>(windowH_) / 1280.0f
                                          : static_cast<float>(windowW_) / 720.0f;
}

float Engine::layoutScale() const {
    for (Canvas* c : canvases_)
        if (c) return CanvasScale(c->match);
    return CanvasScale(Canvas::Match::Width);
}

Vec2 Engine::screenSize() const {
    // A window of 1080 by 1920 matched by width has scale 1.5 and so measures 720 by 1280 layout
    // units.
    float s = layoutScale();
    return {static_cast<float>(windowW_) / s, static_cast<float>(windowH_) / s};
}

void Engine::SetWindowSize(int width, int height) {
    // At least one pixel each way keeps the scale above zero, since screenSize divides by it.
    width = std::max(1, width);
    height = std::max(1, height);
    if (renderer_) {
        renderer_->Resize(width, height);
        renderer_->WindowSize(windowW_, windowH_);
    } else {
        windowW_ = width;
        windowH_ = height;
    }
}

// --- registries -----------------------------------------------------------------------------------------

void Engine::RegisterUpdate(Component* c) {
    c->updateSlot_ = static_cast<int>(updatables_.size());
    updatables_.push_back(c);
    // Both lists must grow together, as a slot number indexes the two of them. The byte starts at
    // 0 and the refresh sets its true value.
    updatableLive_.push_back(0);
    RefreshUpdateLive(c);
}

void Engine::RefreshUpdateLive(Component* c) {
    // A component that is not registered has slot -1 and is passed over, so this may be called at
    // any time in its life.
    if (c->updateSlot_ < 0 || c->updateSlot_ >= static_cast<int>(updatables_.size()) ||
        updatables_[static_cast<size_t>(c->updateSlot_)] != c)
        return;
    const Node* node = c->node_;
    updatableLive_[static_cast<size_t>(c->updateSlot_)] =
        c->enabled_ && node && node->activeInHierarchy() && !node->destroyed();
}

void Engine::UnregisterUpdate(Component* c) {
    if (c->updateSlot_ >= 0 && c->updateSlot_ < static_cast<int>(updatables_.size()) &&
        updatables_[static_cast<size_t>(c->updateSlot_)] == c) {
        // The slot is emptied, not erased, so that the others keep their numbers and a walk in
        // progress does not skip anyone. A second call finds slot -1 and counts no further hole.
        updatables_[static_cast<size_t>(c->updateSlot_)] = nullptr;
        updatableLive_[static_cast<size_t>(c->updateSlot_)] = 0;
        ++updatableHoles_;
    }
    c->updateSlot_ = -1;
}

void Engine::RegisterCanvas(Canvas* c) {
    canvases_.push_back(c);
}

void Engine::UnregisterCanvas(Canvas* c) {
    // Keeps the order of the rest, which matters because the first canvas left decides
    // layoutScale.
    std::erase(canvases_, c);
}

void Engine::RegisterAnimator(Animator* a) {
    a->slot_ = static_cast<int>(animators_.size());
    animators_.push_back(a);
    animatorLive_.push_back(0);
    RefreshAnimatorLive(a);
}

void Engine::RefreshAnimatorLive(Animator* a) {
    if (a->slot_ < 0 || a->slot_ >= static_cast<int>(animators_.size()) ||
        animators_[static_cast<size_t>(a->slot_)] != a)
        return;
    const Node* node = a->node();
    animatorLive_[static_cast<size_t>(a->slot_)] =
        a->enabled() && node && node->activeInHierarchy() && !node->destroyed();
}

// Follows the same hole scheme as UnregisterUpdate, so an animator may go while UpdateAnimators is
// walking.
void Engine::UnregisterAnimator(Animator* a) {
    if (a->slot_ >= 0 && a->slot_ < static_cast<int>(animators_.size()) &&
        animators_[static_cast<size_t>(a->slot_)] == a) {
        animators_[static_cast<size_t>(a->slot_)] = nullptr;
        animatorLive_[static_cast<size_t>(a->slot_)] = 0;
        ++animatorHoles_;
    }
    a->slot_ = -1;
}

void Engine::Compact() {
    if (WorthPacking(updatableHoles_, updatables_.size())) {
        size_t w = 0;
        for (size_t r = 0; r < updatables_.size(); ++r) {
            Component* c = updatables_[r];
            if (!c) continue;
            // Each survivor must learn its new slot, or its later refresh and unregister would be
            // ignored. The write index never passes the read index, so packing in place keeps the
            // update order: with slots A, hole, B, B moves from 2 to 1.
            c->updateSlot_ = static_cast<int>(w);
            updatableLive_[w] = updatableLive_[r];
            updatables_[w++] = c;
        }
        updatables_.resize(w);
        updatableLive_.resize(w);
        updatableHoles_ = 0;
    }
    if (WorthPacking(animatorHoles_, animators_.size())) {
        size_t w = 0;
        for (size_t r = 0; r < animators_.size(); ++r) {
            Animator* a = animators_[r];
            if (!a) continue;
            a->slot_ = static_cast<int>(w);
            animatorLive_[w] = animatorLive_[r];
            animators_[w++] = a;
        }
        animators_.resize(w);
        animatorLive_.resize(w);
        animatorHoles_ = 0;
    }
}

void Engine::QueueDestroy(Node* n) {
    pendingDestroy_.push_back(n);
}

void Engine::KillTweensOf(Node* n) {
    tweens_.KillTweensOf(n, false);
}

void Engine::NodeFreed(Node* n) {
    input_.ForgetNode(n);
    if (onNodeFreed) onNodeFreed(n);
    // Relies on queued nodes being marked destroyed: one queued without the mark would leave its
    // pointer behind in the lists below.
    if (!n->destroyed()) return;
    if (!pendingDestroy_.empty()) std::erase(pendingDestroy_, n);
    // Entries are set to null, not erased, because FlushDestroys is walking this list by index. A
    // batch of one needs no search: its single pointer has already been read.
    if (destroyBatch_.size() > 1)
        for (Node*& b : destroyBatch_)
            if (b == n) b = nullptr;
}

void Engine::FlushDestroys() {
    // OnDestroy may destroy more nodes; keep going until nothing is pending.
    for (int round = 0; round < 64 && !pendingDestroy_.empty(); ++round) {
        // After the swap the queue is free to collect the nodes that OnDestroy destroys, and they
        // form the next round.
        destroyBatch_.swap(pendingDestroy_);
        pendingDestroy_.clear();
        // Every OnDestroy of the batch runs before the first node is freed, so a handler can still
        // reach the other nodes in it.
        for (size_t i = 0; i < destroyBatch_.size(); ++i)
            if (destroyBatch_[i]) destroyBatch_[i]->CallOnDestroy();
        for (size_t i = 0; i < destroyBatch_.size(); ++i) {
            Node* n = destroyBatch_[i];
            // Freeing a node frees its children too. If a parent and its child are both in the
            // batch, freeing the parent makes NodeFreed clear the child's entry, and this test
            // prevents a second free.
            if (!n) continue;
            std::unique_ptr<Node> owned = n->DetachFromParent();
            owned.reset();
        }
        destroyBatch_.clear();
    }
}

}  // namespace qv
