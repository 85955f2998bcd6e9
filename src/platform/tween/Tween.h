// Value tweens bound to nodes, sequences of them, and the manager that advances them once per frame.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/tween/Ease.h"

namespace qv {

class Node;
class Image;
class Text;
class Sequence;

enum class LoopType { Restart, Yoyo, Incremental };

/// A tween runs from the value its target has when it starts (after its delay) to the end value,
/// with OutQuad unless told otherwise. It is bound to a node and dies with it. Setters chain:
/// `DoScale(node, 1.2f, 0.3f)->SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo)`.
class Tween : public std::enable_shared_from_this<Tween> {
  public:
    virtual ~Tween();

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    /// `loops` times in all; -1 repeats for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    /// True: runs on unscaled time (goes on while the game's time scale is 0).
    Tween& SetUpdate(bool ignoreTimeScale);
    /// The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    /// Runs from the end value back to the value the target had.
    Tween& From();
    Tween& Pause();
    Tween& Play();

    /// Jumps to the end: the target gets its end value, OnComplete runs, the tween is killed.
    /// A tween that repeats for ever ends at the end of its current loop.
    void Complete();
    /// Stops where it is; no callback runs.
    void Kill();
    /// Neither killed nor completed.
    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && !paused_; }
    /// One loop's length in seconds.
    float Duration() const { return duration_; }
    /// Delay plus every loop (infinite loops count once).
    float FullDuration() const;
    /// Seconds played since the delay ended.
    float Elapsed() const { return static_cast<float>(elapsed_); }
    Node* target() const { return target_; }

    // --- the manager and sequences drive these -------------------------------------------------------
    /// Advances by dt; returns false once the tween has ended.
    bool Advance(double dt);
    /// Places a tween that sits in a sequence at `pos` seconds of its own timeline (delay included).
    void SequenceGoto(double pos, bool fireCallbacks);
    virtual void SequenceReset();
    bool inSequence() const { return sequence_ != nullptr; }

  protected:
    Tween(Node* target, float duration);
    /// Captures the start value (first time the tween starts).
    virtual void Startup() {}
    /// Sets the target for the eased fraction `e` of loop `loop` (`t` is the raw fraction).
    virtual void Apply(float e, float t, int loop) = 0;
    /// Applies the time position `pos` (after the delay), firing loop bookkeeping.
    virtual void GotoPosition(double pos);
    void Unbind();
    bool TargetGone() const;
    /// Runs when the tween is killed or has completed.
    virtual void OnKilled() {}

    Node* target_ = nullptr;
    float duration_ = 0;
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::OutQuad;
    bool ignoreTimeScale_ = false;
    bool relative_ = false;
    bool fromMode_ = false;
    bool started_ = false;
    bool killed_ = false;
    bool paused_ = false;
    bool completeFired_ = false;
    bool completing_ = false;  ///< inside Complete(): an OnUpdate that completes again must not recurse
    double delayElapsed_ = 0;
    double elapsed_ = 0;
    std::function<void()> onStart_, onUpdate_, onComplete_;
    Sequence* sequence_ = nullptr;

    friend class Sequence;
    friend class TweenManager;

  private:
    void DoStartup();
    void FireComplete();
};

using TweenRef = std::shared_ptr<Tween>;

/// A timeline of tweens, intervals and callbacks; itself a tween (loops, callbacks, kill, complete).
/// Tweens put in a sequence are driven by it, not by the manager.
class Sequence : public Tween {
  public:
    /// A new empty sequence bound to `owner` (may be null: then it lives until it ends).
    static std::shared_ptr<Sequence> Create(Node* owner);

    /// After everything so far.
    Sequence& Append(const TweenRef& t);
    /// At the start time of the last appended or inserted item.
    Sequence& Join(const TweenRef& t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& Insert(float atTime, const TweenRef& t);
    Sequence& InsertCallback(float atTime, std::function<void()> fn);
    // The same for a tween still being configured: `s->Append(DoMove(n, p, 1)->SetEase(Ease::InBack))`.
    Sequence& Append(Tween& t) { return Append(t.shared_from_this()); }
    Sequence& Join(Tween& t) { return Join(t.shared_from_this()); }
    Sequence& Insert(float atTime, Tween& t) { return Insert(atTime, t.shared_from_this()); }

    explicit Sequence(Node* owner);
    ~Sequence() override;
    /// A sequence inside a restarting sequence starts over too: its callbacks fire again.
    void SequenceReset() override;

  protected:
    void Apply(float e, float t, int loop) override;
    void GotoPosition(double pos) override;
    void OnKilled() override;

  private:
    struct Item {
        TweenRef tween;  ///< null for a callback
        std::function<void()> callback;
        double start = 0;
        bool fired = false;
    };
    void Place(double localTime, bool forward);
    void Grow(double end);
    bool Accept(const TweenRef& t);
    std::vector<Item> items_;
    double lastStart_ = 0;
    int lastLoop_ = 0;
};

/// The running tweens of the engine.
class TweenManager {
  public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    void Add(TweenRef t);
    /// Advances every playing tween that is not inside a sequence.
    void Update(float scaledDt, float unscaledDt);
    /// Kills (or completes) every tween bound to `node`.
    void KillTweensOf(Node* node, bool complete = false);
    size_t count() const { return tweens_.size(); }
    void Clear();

  private:
    void Compact();
    std::vector<TweenRef> tweens_;
    bool updating_ = false;
};

// --- creating tweens -----------------------------------------------------------------------------------
TweenRef DoAnchorPos(Node* n, Vec2 to, float duration);
TweenRef DoAnchorPosX(Node* n, float to, float duration);
TweenRef DoAnchorPosY(Node* n, float to, float duration);
/// The pivot's position in the parent's space.
TweenRef DoLocalMove(Node* n, Vec2 to, float duration);
TweenRef DoLocalMoveX(Node* n, float to, float duration);
TweenRef DoLocalMoveY(Node* n, float to, float duration);
/// The pivot's position in the layer's space.
TweenRef DoMove(Node* n, Vec2 to, float duration);
TweenRef DoScale(Node* n, Vec2 to, float duration);
TweenRef DoScale(Node* n, float to, float duration);
TweenRef DoRotate(Node* n, float degrees, float duration);
/// The node's colour (rgb tints its own graphic, alpha fades its subtree).
TweenRef DoColor(Node* n, Color to, float duration);
TweenRef DoFade(Node* n, float alpha, float duration);
/// The colour of an image or a text (bound to its node).
TweenRef DoColor(Image* img, Color to, float duration);
TweenRef DoFade(Image* img, float alpha, float duration);
TweenRef DoColor(Text* txt, Color to, float duration);
TweenRef DoFade(Text* txt, float alpha, float duration);
TweenRef DoFill(Image* img, float to, float duration);
TweenRef DoSize(Node* n, Vec2 to, float duration);
/// Shakes the scale around its value by `punch`, `vibrato` swings, dying out; ends where it began.
TweenRef DoPunchScale(Node* n, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1);
/// The same on the anchored position.
TweenRef DoPunchPosition(Node* n, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenRef DoPunchRotation(Node* n, float punch, float duration, int vibrato = 10, float elasticity = 1);
/// Random jolts of the anchored position up to `strength`, dying out; ends where it began.
TweenRef DoShakePosition(Node* n, float duration, Vec2 strength, int vibrato = 10);
TweenRef DoShakeScale(Node* n, float duration, Vec2 strength, int vibrato = 10);
/// Types `to` into the text character by character; with scrambleDigits the characters not yet
/// typed show random digits.
TweenRef DoText(Text* txt, std::string to, float duration, bool scrambleDigits = false);
/// Calls `set` with a value going from `from` to `to`; bound to `owner` (may be null).
TweenRef DoFloat(Node* owner, float from, float to, float duration, std::function<void(float)> set);
/// A tween that only waits (for OnComplete after a delay, bound to a node).
TweenRef DoDelay(Node* owner, float seconds);

/// Kills every tween bound to the node (completing them first when asked).
void KillTweens(Node* n, bool complete = false);

}  // namespace qv
