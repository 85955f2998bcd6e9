// Pointer (first touch or primary mouse button), back key, UI hit test and the UI event pass.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

union SDL_Event;

namespace qv {

class Node;
class Button;
class ScrollView;
class PointerHandler;

class Input {
  public:
    enum class Phase { None, Began, Moved, Stationary, Ended };

    /// Phase of the pointer in this frame.
    Phase phase() const { return enabled_ ? phase_ : Phase::None; }
    /// Pointer position in screen layout units (y up, (0, 0) bottom-left).
    Vec2 position() const { return position_; }
    bool pointerDown() const { return phase() == Phase::Began; }
    bool pointerHeld() const { return enabled_ && pressed_; }
    bool pointerUp() const { return phase() == Phase::Ended; }
    /// Escape (or the Android back key) went down in this frame.
    bool backPressed() const { return enabled_ && back_; }

    /// Off: every query above reports nothing and the UI gets no events (queued input is dropped).
    void SetEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    /// The UI event pass alone: off, buttons, scroll views and pointer handlers get no events (a
    /// gesture in progress is abandoned) while the pointer queries above still report, so a layer
    /// with its own hit test keeps working. Touch handlers that stand for UI elements check it too.
    void SetUiEnabled(bool enabled);
    bool uiEnabled() const { return uiEnabled_; }

    struct Hit {
        Node* node;
        std::string tag;
    };
    /// Raycast targets under the point (images and texts with raycastTarget), topmost first.
    std::vector<Hit> RaycastUI(Vec2 screenPoint) const;
    /// The topmost raycast target under the point, or nullptr.
    Node* RaycastTop(Vec2 screenPoint) const;

    /// Scripted input: Began presses, Moved moves, Ended releases at `position` (layout units).
    /// Applied by the next frame, one press or release per frame.
    void InjectPointer(Phase phase, Vec2 position);
    void InjectBack();

    /// Drag distance (layout units) after which a press becomes a drag.
    static constexpr float kDragThreshold = 10;

    // --- engine side -------------------------------------------------------------------------------
    void HandleEvent(const SDL_Event& e);
    /// Takes this frame's pointer state from the queue.
    void BeginFrame();
    /// Sends press, click and drag events to buttons, scroll views and pointer handlers.
    void DispatchUiEvents();
    void ForgetNode(Node* n);
    /// Drops queued and held input (scene changes, re-initialisation).
    void Reset();
    /// Window pixel coordinates (y down) → layout units (y up).
    Vec2 WindowToLayout(float px, float py) const;

  private:
    enum class EvKind : uint8_t { Down, Move, Up };
    struct Ev {
        EvKind kind;
        Vec2 pos;
    };
    std::vector<Ev> queue_;
    int backQueued_ = 0;
    int64_t fingerId_ = -1;
    bool mouseDown_ = false;

    Phase phase_ = Phase::None;
    Vec2 position_;
    bool pressed_ = false;
    bool back_ = false;
    bool enabled_ = true;
    bool uiEnabled_ = true;

    /// Drops the gesture of the UI pass in progress; a drag hears that it ended.
    void AbandonGesture();

    // Gesture state of the UI pass.
    Node* pressNode_ = nullptr;  ///< node with the Button / PointerHandler that took the press
    Node* dragNode_ = nullptr;   ///< node with the ScrollView / drag callbacks
    Vec2 pressPos_, lastPos_;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
};

}  // namespace qv
