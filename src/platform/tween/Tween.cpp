// Tween timing (delay, loops, yoyo, callbacks), the property tweens, sequences and the manager.
#include "platform/tween/Tween.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"

namespace qv {

namespace {
// Slack for rounding in summed frame times. It is compared with seconds in the end and delay
// checks, and with a fraction of a loop where a loop index is computed.
constexpr double kEps = 1e-6;
}

// --- Tween ---------------------------------------------------------------------------------------------

Tween::Tween(Node* target, float duration) : target_(target), duration_(duration < 0 ? 0 : duration) {
    // The node counts the tweens that point at it. Unbind gives the count back once, because it
    // also clears target_.
    if (target_) ++target_->boundTweens;
}

Tween::~Tween() {
    Unbind();
}

// May be called repeatedly: Kill, FireComplete and the destructor all come here, and only the
// first call finds a target to release.
void Tween::Unbind() {
    if (target_) {
        --target_->boundTweens;
        target_ = nullptr;
    }
}

// False for a tween without a target, so ownerless tweens keep running until they finish or are
// killed.
bool Tween::TargetGone() const {
    return target_ && target_->destroyed();
}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    delay_ = seconds < 0 ? 0 : seconds;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Zero becomes one loop and any negative count becomes -1, the endless setting that the later
    // loops_ < 0 tests look for.
    loops_ = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
    loopType_ = type;
    // The sequence took this tween's length when it was inserted, so a new loop count no longer
    // changes the time reserved for it.
    if (sequence_) Log::Warn("SetLoops on a tween already in a sequence: set loops before appending it");
    return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
    onStart_ = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    // Read by TweenManager::Update to choose the time step. A child of a sequence is positioned by
    // its sequence, so the sequence's own setting decides.
    ignoreTimeScale_ = ignoreTimeScale;
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    // Used when Startup runs, so it must be set before the tween starts.
    relative_ = relative;
    return *this;
}
Tween& Tween::From() {
    fromMode_ = true;
    return *this;
}
Tween& Tween::Pause() {
    // Advance returns before it touches the delay or the elapsed time, so Play carries on from the
    // same point.
    paused_ = true;
    return *this;
}
Tween& Tween::Play() {
    paused_ = false;
    return *this;
}

// The time a sequence reserves for this tween. Delay 0.5, duration 2 and 3 loops give 6.5; an
// endless tween counts as one loop.
float Tween::FullDuration() const {
    return delay_ + duration_ * static_cast<float>(loops_ < 0 ? 1 : loops_);
}

void Tween::DoStartup() {
    // Set before the hooks run. onStart_ may kill the tween, so callers check killed_ after this
    // returns.
    started_ = true;
    Startup();
    if (onStart_) onStart_();
}

// The tween is already killed and unbound when onComplete_ runs, so the callback can start new
// tweens on the same node, and a Kill from inside it returns at once.
void Tween::FireComplete() {
    completeFired_ = true;
    killed_ = true;
    Unbind();
    OnKilled();
    if (onComplete_) {
        // Moved to a local so the function being called no longer lives in the member, and so it
        // can run only once.
        auto fn = std::move(onComplete_);
        onComplete_ = nullptr;
        fn();
    }
}

// Ends the tween where it stands, without onComplete_. killed_ is set first so that a nested call
// returns immediately.
void Tween::Kill() {
    if (killed_) return;
    killed_ = true;
    Unbind();
    OnKilled();
    onStart_ = nullptr;
    onUpdate_ = nullptr;
    onComplete_ = nullptr;
}

// Maps time since the end of the delay to a loop index and a fraction. With duration 2, position 5
// is loop 2 at local time 1, so t = 0.5.
void Tween::GotoPosition(double pos) {
    // A zero duration would divide by zero below, so such a tween goes straight to its end value.
    if (duration_ <= 0) {
        Apply(1, 1, 0);
        return;
    }
    int loop = static_cast<int>(std::floor(pos / duration_ + kEps));
    double local = pos - loop * static_cast<double>(duration_);
    // kEps can round a position just short of a boundary up into the next loop, which leaves local
    // slightly negative.
    if (local < 0) local = 0;
    // The exact end would count as the start of one loop too many. With 3 loops of 2 seconds,
    // position 6 gives loop 3, which is turned into loop 2 at its end.
    if (loops_ >= 0 && loop >= loops_) {
        loop = loops_ - 1;
        local = duration_;
    }
    float t = static_cast<float>(local / duration_);
    // Odd loops run backwards. The fraction is mirrored before easing, so the way back retraces
    // the same curve, and an even number of loops ends at the start value.
    if (loopType_ == LoopType::Yoyo && (loop % 2) == 1) t = 1 - t;
    Apply(Evaluate(ease_, t), t, loopType_ == LoopType::Incremental ? loop : 0);
}

// One frame of a tween that is not in a sequence; the result says whether it is still alive.
// Callbacks can kill the tween at several points, hence the repeated killed_ checks.
bool Tween::Advance(double dt) {
    if (killed_) return false;
    if (paused_) return true;
    if (TargetGone()) {
        Kill();
        return false;
    }
    if (delayElapsed_ < delay_) {
        delayElapsed_ += dt;
        if (delayElapsed_ < delay_ - kEps) return true;
        // The part of the frame left after the delay goes into the animation: delay 0.5 with 0.48
        // elapsed and a step of 0.05 leaves 0.03.
        dt = delayElapsed_ - delay_;
        delayElapsed_ = delay_;
    }
    if (!started_) {
        DoStartup();
        if (killed_) return false;
    }
    elapsed_ += dt;
    bool done = false;
    if (loops_ >= 0) {
        double full = static_cast<double>(duration_) * loops_;
        if (elapsed_ >= full - kEps) {
            // Snapping to the full length makes the last position exact however long the final
            // frame was.
            elapsed_ = full;
            done = true;
        }
    }
    GotoPosition(elapsed_);
    // Positioning can run user code, such as a DoFloat setter or a sequence's callbacks, and that
    // code may kill this tween.
    if (killed_) return false;
    if (onUpdate_) onUpdate_();
    if (done && !killed_) {
        FireComplete();
        return false;
    }
    return !killed_;
}

void Tween::Complete() {
    // completing_ stops onUpdate_ from re-entering this function while the jump to the end is in
    // progress.
    if (killed_ || completing_) return;
    if (sequence_) {
        Log::Warn("Complete() on a tween inside a sequence is ignored: complete the sequence");
        return;
    }
    if (TargetGone()) {
        Kill();
        return;
    }
    if (!started_) {
        // Skips what is left of the delay. Startup must still run, because it captures the start
        // values that the end position is computed from.
        delayElapsed_ = delay_;
        DoStartup();
        if (killed_) return;
    }
    completing_ = true;
    int saved = loops_;
    // An endless tween has no end, so it finishes the loop it is in: 5 seconds into 2-second loops
    // gives floor(2.5) + 1 = 3 loops, and elapsed_ becomes 6.
    if (loops_ < 0)
        loops_ = duration_ > 0 ? static_cast<int>(std::floor(elapsed_ / duration_ + kEps)) + 1 : 1;
    elapsed_ = static_cast<double>(duration_) * loops_;
    GotoPosition(elapsed_);
    loops_ = saved;
    if (!killed_ && onUpdate_) onUpdate_();
    completing_ = false;
    if (!killed_) FireComplete();
}

// Positions a child at a time measured from its start in the sequence, with its own delay
// included. Startup waits until the child is first reached, so a child takes its start value from
// wherever earlier ones left the property.
void Tween::SequenceGoto(double pos, bool fireCallbacks) {
    if (killed_) return;
    double p = pos - delay_;
    if (p < 0) return;
    if (!started_) {
        started_ = true;
        Startup();
        if (fireCallbacks && onStart_) onStart_();
        if (killed_) return;
    }
    int saved = loops_;
    // Matches FullDuration, which counts an endless tween as one loop.
    if (loops_ < 0) loops_ = 1;
    double full = static_cast<double>(duration_) * loops_;
    bool done = p >= full - kEps;
    if (done) p = full;
    elapsed_ = p;
    GotoPosition(p);
    loops_ = saved;
    if (killed_) return;
    if (fireCallbacks && onUpdate_) onUpdate_();
    // Unlike FireComplete, this leaves the child alive and keeps its callback, because a looping
    // sequence plays it again after SequenceReset.
    if (done && fireCallbacks && !completeFired_) {
        completeFired_ = true;
        if (onComplete_) onComplete_();
    }
}

// Rewinds a child for the next loop. started_ stays true, so the captured start and end values are
// reused and onStart_ does not run again.
void Tween::SequenceReset() {
    if (killed_ || !started_) return;
    elapsed_ = 0;
    completeFired_ = false;
    GotoPosition(0);
}

// --- property tweens -----------------------------------------------------------------------------------

namespace {

// Selects the value that Read and Write work on. Float goes to a setter function instead of the
// node, and Delay touches nothing.
enum class Prop {
    AnchorPos,
    AnchorPosX,
    AnchorPosY,
    LocalMove,
    LocalMoveX,
    LocalMoveY,
    Move,
    Scale,
    Rotate,
    NodeColor,
    NodeAlpha,
    ImageColor,
    ImageAlpha,
    TextColor,
    TextAlpha,
    Fill,
    Size,
    Float,
    PunchScale,
    PunchPos,
    PunchRot,
    ShakePos,
    ShakeScale,
    Delay
};

// For these kinds to_ holds a strength, not an end value, and the property finishes where it
// began.
bool IsOffsetKind(Prop p) {
    return p == Prop::PunchScale || p == Prop::PunchPos || p == Prop::PunchRot || p == Prop::ShakePos ||
           p == Prop::ShakeScale;
}

// Scrambles the bits so that neighbouring inputs give unrelated results. The same input gives the
// same output, which lets ShakeDir recompute a direction instead of storing it.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Animates one to four floats: Startup reads from_, Apply mixes it with to_, and Write stores the
// result. A new Prop has to be handled in Channels, Read and Write together.
class PropertyTween final : public Tween {
  public:
    PropertyTween(Node* target, Prop prop, float duration) : Tween(target, duration), prop_(prop) {
        // OffsetFactor shapes the motion itself, so progress begins as linear. A later SetEase
        // still replaces this.
        if (IsOffsetKind(prop)) ease_ = Ease::Linear;
    }

    Prop prop_;
    float from_[4]{}, to_[4]{};
    Image* image_ = nullptr;
    Text* text_ = nullptr;
    std::function<void(float)> setter_;
    // Set by DoFloat, whose start value comes from the caller because Read has nothing to fetch
    // for Float.
    bool fromGiven_ = false;
    int vibrato_ = 10;
    float elasticity_ = 1;
    uint32_t seed_ = 0;

  protected:
    // Must agree with Read and Write. Apply fills only this many entries of its local array, so a
    // two-value Prop missing here would write an unset number.
    int Channels() const {
        switch (prop_) {
            case Prop::AnchorPos:
            case Prop::LocalMove:
            case Prop::Move:
            case Prop::Scale:
            case Prop::Size:
            case Prop::PunchScale:
            case Prop::PunchPos:
            case Prop::ShakePos:
            case Prop::ShakeScale:
                return 2;
            case Prop::NodeColor:
            case Prop::ImageColor:
            case Prop::TextColor:
                return 4;
            default:
                return 1;
        }
    }

    // Needs a live target_, and the image_ or text_ that the component kinds use.
    void Read(float* v) const {
        Node* n = target_;
        switch (prop_) {
            case Prop::AnchorPos:
            case Prop::PunchPos:
            case Prop::ShakePos:
                v[0] = n->anchoredPosition.x;
                v[1] = n->anchoredPosition.y;
                break;
            case Prop::AnchorPosX:
                v[0] = n->anchoredPosition.x;
                break;
            case Prop::AnchorPosY:
                v[0] = n->anchoredPosition.y;
                break;
            case Prop::LocalMove: {
                Vec2 p = n->localPosition();
                v[0] = p.x;
                v[1] = p.y;
                break;
            }
            case Prop::LocalMoveX:
                v[0] = n->localPosition().x;
                break;
            case Prop::LocalMoveY:
                v[0] = n->localPosition().y;
                break;
            case Prop::Move: {
                Vec2 p = n->WorldPosition();
                v[0] = p.x;
                v[1] = p.y;
                break;
            }
            case Prop::Scale:
            case Prop::PunchScale:
            case Prop::ShakeScale:
                v[0] = n->localScale.x;
                v[1] = n->localScale.y;
                break;
            case Prop::Rotate:
            case Prop::PunchRot:
                v[0] = n->rotation;
                break;
            case Prop::NodeColor:
                v[0] = n->color.r;
                v[1] = n->color.g;
                v[2] = n->color.b;
                v[3] = n->color.a;
                break;
            case Prop::NodeAlpha:
                v[0] = n->color.a;
                break;
            case Prop::ImageColor: {
                const Color& c = image_->color;
                v[0] = c.r;
                v[1] = c.g;
                v[2] = c.b;
                v[3] = c.a;
                break;
            }
            case Prop::ImageAlpha:
                v[0] = image_->color.a;
                break;
            case Prop::TextColor: {
                const Color& c = text_->color;
                v[0] = c.r;
                v[1] = c.g;
                v[2] = c.b;
                v[3] = c.a;
                break;
            }
            case Prop::TextAlpha:
                v[0] = text_->color.a;
                break;
            case Prop::Fill:
                v[0] = image_->fillAmount;
                break;
            case Prop::Size: {
                Vec2 s = n->size();
                v[0] = s.x;
                v[1] = s.y;
                break;
            }
            case Prop::Float:
            case Prop::Delay:
                break;
        }
    }

    void Write(const float* v) {
        Node* n = target_;
        switch (prop_) {
            case Prop::AnchorPos:
            case Prop::PunchPos:
            case Prop::ShakePos:
                n->anchoredPosition = {v[0], v[1]};
                break;
            case Prop::AnchorPosX:
                n->anchoredPosition.x = v[0];
                break;
            case Prop::AnchorPosY:
                n->anchoredPosition.y = v[0];
                break;
            case Prop::LocalMove:
                n->SetLocalPosition({v[0], v[1]});
                break;
            case Prop::LocalMoveX:
                // Re-reads the other axis on every write, so separate X and Y tweens on one node
                // can run together.
                n->SetLocalPosition({v[0], n->localPosition().y});
                break;
            case Prop::LocalMoveY:
                n->SetLocalPosition({n->localPosition().x, v[0]});
                break;
            case Prop::Move:
                n->SetWorldPosition({v[0], v[1]});
                break;
            case Prop::Scale:
            case Prop::PunchScale:
            case Prop::ShakeScale:
                n->localScale = {v[0], v[1]};
                break;
            case Prop::Rotate:
            case Prop::PunchRot:
                n->rotation = v[0];
                break;
            case Prop::NodeColor:
                n->color = {v[0], v[1], v[2], v[3]};
                break;
            case Prop::NodeAlpha:
                n->color.a = v[0];
                break;
            case Prop::ImageColor:
                image_->color = {v[0], v[1], v[2], v[3]};
                break;
            case Prop::ImageAlpha:
                image_->color.a = v[0];
                break;
            case Prop::TextColor:
                text_->color = {v[0], v[1], v[2], v[3]};
                break;
            case Prop::TextAlpha:
                text_->color.a = v[0];
                break;
            case Prop::Fill:
                // Back and Elastic easings leave the range 0 to 1, so the fill is clamped here.
                // Colours and alphas are written as computed.
                image_->fillAmount = Clamp01(v[0]);
                break;
            case Prop::Size:
                n->SetSize({v[0], v[1]});
                break;
            case Prop::Float:
                if (setter_) setter_(v[0]);
                break;
            case Prop::Delay:
                break;
        }
    }

    void Startup() override {
        if (prop_ == Prop::Delay) return;
        if (!fromGiven_ && target_) Read(from_);
        // Strengths are neither made relative nor swapped, so SetRelative and From do not affect
        // punches and shakes.
        if (IsOffsetKind(prop_)) return;
        int ch = Channels();
        // The relative step must come before the swap. From 100 with a relative 30, the end
        // becomes 130, and From then runs it from 130 to 100.
        if (relative_)
            for (int i = 0; i < ch; ++i) to_[i] += from_[i];
        if (fromMode_)
            for (int i = 0; i < ch; ++i) std::swap(from_[i], to_[i]);
    }

    void Apply(float e, float t, int loop) override {
        if (prop_ == Prop::Delay) return;
        // A tween that has been unbound has no node to write to. A DoFloat tween may have no owner
        // at all and still has to call its setter.
        if (!target_ && prop_ != Prop::Float) return;
        float v[4];
        int ch = Channels();
        if (IsOffsetKind(prop_)) {
            float k = OffsetFactor(e, t);
            if (prop_ == Prop::ShakePos || prop_ == Prop::ShakeScale) {
                Vec2 d = ShakeDir(e);
                v[0] = from_[0] + to_[0] * d.x * k;
                v[1] = from_[1] + to_[1] * d.y * k;
            } else {
                for (int i = 0; i < ch; ++i) v[i] = from_[i] + to_[i] * k;
            }
        } else {
            for (int i = 0; i < ch; ++i) {
                float span = to_[i] - from_[i];
                // The loop term moves each Incremental loop on by a whole span: from 10 to 30 at e
                // = 0.5 in loop 2 gives 10 + 10 + 40 = 60.
                v[i] = from_[i] + span * e + span * static_cast<float>(loop);
            }
        }
        Write(v);
    }

    /// Punch: a decaying sine with `vibrato` swings; the backward swings are scaled by elasticity.
    /// Shake: the decay alone (the direction comes from ShakeDir).
    float OffsetFactor(float e, float) const {
        // Returns exactly zero at the end so the property lands on its start value, and keeps the
        // decay from turning negative when an ease overshoots.
        if (e >= 1) return 0;
        float decay = 1 - e;
        if (prop_ == Prop::ShakePos || prop_ == Prop::ShakeScale) return decay;
        // Each unit of vibrato_ is one half swing. With 10, e = 0.05 is the first forward peak,
        // 0.95 after decay, and e = 0.15 is the first backward one.
        float s = std::sin(e * static_cast<float>(vibrato_) * kPi);
        if (s < 0) s *= elasticity_;
        return s * decay;
    }

    /// A fresh pseudo-random direction for every vibrato step, blended so the shake has no jumps.
    Vec2 ShakeDir(float e) const {
        float steps = e * static_cast<float>(vibrato_ < 1 ? 1 : vibrato_);
        auto at = [&](uint32_t i) {
            // Seeds lie 7919 indices apart, so shakes with neighbouring seeds draw on different
            // stretches of the hash.
            uint32_t h = Hash(seed_ * 7919u + i);
            float a = static_cast<float>(h & 0xFFFF) / 65535.0f * 2 * kPi;
            return Vec2{std::cos(a), std::sin(a)};
        };
        uint32_t i = static_cast<uint32_t>(steps);
        float f = steps - static_cast<float>(i);
        // With vibrato_ 10, e = 0.25 gives 2.5 steps, halfway between directions 2 and 3.
        return Vec2::Lerp(at(i), at(i + 1), f);
    }
};

/// Types a text from its current content (or random digits) into the end text.
class TextTween final : public Tween {
  public:
    TextTween(Text* txt, std::string to, float duration, bool scramble)
        : Tween(txt ? txt->node() : nullptr, duration), text_(txt), to_(std::move(to)), scramble_(scramble) {}

  protected:
    // Records the byte offset of each UTF-8 character by skipping continuation bytes, which have
    // the form 10xxxxxx. The total size is added last, so a 1-byte and a 2-byte character give 0,
    // 1, 3, and the count is the size minus one.
    static void Split(const std::string& s, std::vector<uint32_t>& offs) {
        offs.clear();
        for (uint32_t i = 0; i < s.size(); ++i)
            if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) offs.push_back(i);
        offs.push_back(static_cast<uint32_t>(s.size()));
    }
    void Startup() override {
        from_ = text_->text();
        Split(from_, fromOffs_);
        Split(to_, toOffs_);
    }
    void Apply(float e, float, int) override {
        if (!target_) return;
        // Relies on Startup having run: Split leaves at least one offset, so the subtraction
        // cannot wrap.
        size_t toCount = toOffs_.size() - 1;
        size_t n = static_cast<size_t>(std::lround(e * static_cast<float>(toCount)));
        // An ease that overshoots past 1 would otherwise index beyond the last offset.
        if (n > toCount) n = toCount;
        // Cuts at a character boundary, so a multi-byte character is not split.
        buf_.assign(to_, 0, toOffs_[n]);
        if (n < toCount) {
            if (scramble_) {
                for (size_t i = n; i < toCount; ++i) {
                    // Unsigned overflow is intended here. The digit comes from the top byte
                    // because the low bits of such a generator repeat quickly.
                    rng_ = rng_ * 1664525u + 1013904223u;
                    buf_.push_back(static_cast<char>('0' + (rng_ >> 24) % 10));
                }
            } else {
                size_t fromCount = fromOffs_.size() - 1;
                // Keeps the old text from the same character on: typing XY over abcdef shows
                // Xbcdef after one character, and the rest disappears when the last one is typed.
                if (n < fromCount) buf_.append(from_, fromOffs_[n], std::string::npos);
            }
        }
        // Many frames give the same text, so SetText is called only on a change.
        if (buf_ != text_->text()) text_->SetText(buf_);
    }

  private:
    Text* text_;
    std::string to_, from_, buf_;
    std::vector<uint32_t> toOffs_, fromOffs_;
    bool scramble_;
    uint32_t rng_ = 0x9E3779B9u;
};

// A null node yields a tween that is already killed and not registered, so callers can still chain
// setters on the result without checking it.
std::shared_ptr<PropertyTween> Make(Node* n, Prop p, float duration) {
    if (!n) {
        Log::Once("tween-null", "tween created on a null node; it does nothing");
        auto t = std::make_shared<PropertyTween>(nullptr, Prop::Delay, 0);
        t->Kill();
        return t;
    }
    auto t = std::make_shared<PropertyTween>(n, p, duration);
    Engine::Get().tweens().Add(t);
    return t;
}

// Filling in to_ after registration is fine, because it is not used until Startup.
TweenRef Vec(Node* n, Prop p, Vec2 to, float duration) {
    auto t = Make(n, p, duration);
    t->to_[0] = to.x;
    t->to_[1] = to.y;
    return t;
}

TweenRef Scalar(Node* n, Prop p, float to, float duration) {
    auto t = Make(n, p, duration);
    t->to_[0] = to;
    return t;
}

TweenRef Col(Node* n, Prop p, Color to, float duration) {
    auto t = Make(n, p, duration);
    t->to_[0] = to.r;
    t->to_[1] = to.g;
    t->to_[2] = to.b;
    t->to_[3] = to.a;
    return t;
}

}  // namespace

TweenRef DoAnchorPos(Node* n, Vec2 to, float d) {
    return Vec(n, Prop::AnchorPos, to, d);
}
TweenRef DoAnchorPosX(Node* n, float to, float d) {
    return Scalar(n, Prop::AnchorPosX, to, d);
}
TweenRef DoAnchorPosY(Node* n, float to, float d) {
    return Scalar(n, Prop::AnchorPosY, to, d);
}
TweenRef DoLocalMove(Node* n, Vec2 to, float d) {
    return Vec(n, Prop::LocalMove, to, d);
}
TweenRef DoLocalMoveX(Node* n, float to, float d) {
    return Scalar(n, Prop::LocalMoveX, to, d);
}
TweenRef DoLocalMoveY(Node* n, float to, float d) {
    return Scalar(n, Prop::LocalMoveY, to, d);
}
TweenRef DoMove(Node* n, Vec2 to, float d) {
    return Vec(n, Prop::Move, to, d);
}
TweenRef DoScale(Node* n, Vec2 to, float d) {
    return Vec(n, Prop::Scale, to, d);
}
TweenRef DoScale(Node* n, float to, float d) {
    return Vec(n, Prop::Scale, {to, to}, d);
}
TweenRef DoRotate(Node* n, float deg, float d) {
    // Interpolates the plain number and does not look for the shorter way round: 350 to 10 turns
    // back through 340 degrees.
    return Scalar(n, Prop::Rotate, deg, d);
}
TweenRef DoColor(Node* n, Color to, float d) {
    return Col(n, Prop::NodeColor, to, d);
}
TweenRef DoFade(Node* n, float a, float d) {
    return Scalar(n, Prop::NodeAlpha, a, d);
}
TweenRef DoSize(Node* n, Vec2 to, float d) {
    return Vec(n, Prop::Size, to, d);
}

namespace {
// A tween of a component's own colour, alpha or fill, bound to the component's node.
template <class C>
std::shared_ptr<PropertyTween> OnComponent(C* c, Prop p, float d) {
    // A null component takes Make's null-node path. Otherwise the tween watches the node and not
    // the component, so the component must stay alive as long as its tween runs.
    auto t = Make(c ? c->node() : nullptr, p, d);
    if constexpr (std::is_same_v<C, Image>) {
        t->image_ = c;
    } else {
        t->text_ = c;
    }
    return t;
}
void SetColor(PropertyTween& t, Color to) {
    t.to_[0] = to.r;
    t.to_[1] = to.g;
    t.to_[2] = to.b;
    t.to_[3] = to.a;
}
}  // namespace

TweenRef DoColor(Image* img, Color to, float d) {
    auto t = OnComponent(img, Prop::ImageColor, d);
    SetColor(*t, to);
    return t;
}
TweenRef DoFade(Image* img, float a, float d) {
    auto t = OnComponent(img, Prop::ImageAlpha, d);
    t->to_[0] = a;
    return t;
}
TweenRef DoColor(Text* txt, Color to, float d) {
    auto t = OnComponent(txt, Prop::TextColor, d);
    SetColor(*t, to);
    return t;
}
TweenRef DoFade(Text* txt, float a, float d) {
    auto t = OnComponent(txt, Prop::TextAlpha, d);
    t->to_[0] = a;
    return t;
}
TweenRef DoFill(Image* img, float to, float d) {
    auto t = OnComponent(img, Prop::Fill, d);
    t->to_[0] = to;
    return t;
}

namespace {
TweenRef Offset(Node* n, Prop p, Vec2 amount, float d, int vibrato, float elasticity) {
    auto t = Make(n, p, d);
    t->to_[0] = amount.x;
    t->to_[1] = amount.y;
    t->vibrato_ = vibrato < 1 ? 1 : vibrato;
    t->elasticity_ = Clamp01(elasticity);
    // Each call takes the next seed, so shakes running at the same time do not move in step.
    static uint32_t seeds = 1;
    t->seed_ = seeds++;
    return t;
}
}  // namespace

TweenRef DoPunchScale(Node* n, Vec2 punch, float d, int vibrato, float elasticity) {
    return Offset(n, Prop::PunchScale, punch, d, vibrato, elasticity);
}
TweenRef DoPunchPosition(Node* n, Vec2 punch, float d, int vibrato, float elasticity) {
    return Offset(n, Prop::PunchPos, punch, d, vibrato, elasticity);
}
TweenRef DoPunchRotation(Node* n, float punch, float d, int vibrato, float elasticity) {
    // A rotation has one channel, so only the first component of the strength is used.
    return Offset(n, Prop::PunchRot, {punch, 0}, d, vibrato, elasticity);
}
TweenRef DoShakePosition(Node* n, float d, Vec2 strength, int vibrato) {
    return Offset(n, Prop::ShakePos, strength, d, vibrato, 1);
}
TweenRef DoShakeScale(Node* n, float d, Vec2 strength, int vibrato) {
    return Offset(n, Prop::ShakeScale, strength, d, vibrato, 1);
}

TweenRef DoText(Text* txt, std::string to, float d, bool scrambleDigits) {
    // Checked here because TextTween::Startup uses the text without a null test.
    if (!txt || !txt->node()) {
        Log::Once("tween-null-text", "DoText on a null text; it does nothing");
        auto t = std::make_shared<PropertyTween>(nullptr, Prop::Delay, 0);
        t->Kill();
        return t;
    }
    auto t = std::make_shared<TextTween>(txt, std::move(to), d, scrambleDigits);
    // Characters appear at an even rate by default; the caller can set another ease on the
    // returned tween.
    t->SetEase(Ease::Linear);
    Engine::Get().tweens().Add(t);
    return t;
}

// The owner may be null. With an owner, the tween is killed once that node is destroyed, so the
// setter is no longer called.
TweenRef DoFloat(Node* owner, float from, float to, float d, std::function<void(float)> set) {
    auto t = std::make_shared<PropertyTween>(owner, Prop::Float, d);
    t->from_[0] = from;
    t->to_[0] = to;
    t->fromGiven_ = true;
    t->setter_ = std::move(set);
    Engine::Get().tweens().Add(t);
    return t;
}

TweenRef DoDelay(Node* owner, float seconds) {
    auto t = std::make_shared<PropertyTween>(owner, Prop::Delay, seconds);
    Engine::Get().tweens().Add(t);
    return t;
}

void KillTweens(Node* n, bool complete) {
    // The null test matters: ownerless tweens and sequences have a null target_, and KillTweensOf
    // would match them all.
    if (n) Engine::Get().tweens().KillTweensOf(n, complete);
}

// --- Sequence ------------------------------------------------------------------------------------------

Sequence::Sequence(Node* owner) : Tween(owner, 0) {
    ease_ = Ease::Linear;
}

// Children hold a raw pointer back to the sequence, which has to be cleared before this object
// goes away.
Sequence::~Sequence() {
    OnKilled();
}

void Sequence::OnKilled() {
    // The children end with their sequence; the manager then drops them like any killed tween.
    for (auto& it : items_) {
        if (!it.tween) continue;
        // Cleared first, so the child no longer refers to this sequence by the time its own kill
        // hooks run.
        it.tween->sequence_ = nullptr;
        it.tween->Kill();
    }
}

std::shared_ptr<Sequence> Sequence::Create(Node* owner) {
    auto s = std::make_shared<Sequence>(owner);
    // Registered at once with a length of zero, so fill the sequence before the manager's next
    // update or pause it first.
    Engine::Get().tweens().Add(s);
    return s;
}

// Claims a tween for this sequence. A tween that was made on a null node is accepted; it adds no
// time, and Place skips it because it is killed.
bool Sequence::Accept(const TweenRef& t) {
    if (!t) return false;
    if (t.get() == this || t->sequence_ || t->started_) {
        Log::Warn("a tween can join one sequence once, before it has started; ignored");
        return false;
    }
    t->sequence_ = this;
    return true;
}

void Sequence::Grow(double end) {
    // The length only grows, so an item inserted early does not shorten the sequence.
    if (end > duration_) duration_ = static_cast<float>(end);
}

Sequence& Sequence::Append(const TweenRef& t) {
    // Starts at the end of the longest item so far, which need not be the one added last.
    return Insert(duration_, t);
}

// Starts together with the item added last, callbacks included. After A (1 s) and B (2 s) are
// appended, joining C (3 s) starts it at 1 and stretches the sequence to 4.
Sequence& Sequence::Join(const TweenRef& t) {
    return Insert(static_cast<float>(lastStart_), t);
}

Sequence& Sequence::AppendInterval(float seconds) {
    Grow(duration_ + (seconds > 0 ? seconds : 0));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    return InsertCallback(duration_, std::move(fn));
}

Sequence& Sequence::Insert(float atTime, const TweenRef& t) {
    if (!Accept(t)) return *this;
    Item it;
    it.tween = t;
    it.start = atTime < 0 ? 0 : atTime;
    lastStart_ = it.start;
    // The child's length is taken now, so its delay and loops must be set before it is inserted.
    Grow(it.start + t->FullDuration());
    items_.push_back(std::move(it));
    return *this;
}

// Does not extend the sequence. A callback placed beyond the current end is reached only if later
// items make the sequence long enough.
Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    Item it;
    it.callback = std::move(fn);
    it.start = atTime < 0 ? 0 : atTime;
    lastStart_ = it.start;
    items_.push_back(std::move(it));
    return *this;
}

// Empty because GotoPosition is overridden and moves the children directly; the sequence's own
// ease is therefore not applied.
void Sequence::Apply(float, float, int) {}

void Sequence::SequenceReset() {
    if (killed_ || !started_) return;
    elapsed_ = 0;
    completeFired_ = false;
    lastLoop_ = 0;
    // Runs from last to first, so when several children animate one property, the earliest one
    // writes its start value last and wins.
    for (size_t i = items_.size(); i-- > 0;) {
        items_[i].fired = false;
        if (items_[i].tween) items_[i].tween->SequenceReset();
    }
}

// Moves the items to time T within one loop, in the order they were added. Going forward it starts
// children and fires callbacks; going backward it only repositions children that have already
// started, silently. A callback may kill the sequence, so killed_ is tested on every pass.
void Sequence::Place(double T, bool forward) {
    for (size_t i = 0; i < items_.size() && !killed_; ++i) {
        Item& it = items_[i];
        if (!it.tween) {
            if (forward && !it.fired && T >= it.start - kEps) {
                it.fired = true;
                if (it.callback) it.callback();
            }
            continue;
        }
        Tween* tw = it.tween.get();
        if (tw->killed_) continue;
        double local = T - it.start;
        if (forward) {
            if (local < 0) continue;
            double full = tw->FullDuration();
            // A child that has passed its end is placed there once, which completes it. After that
            // it is left alone, so it does not overwrite later children on the same property.
            if (!tw->completeFired_ || local < full) tw->SequenceGoto(local < full ? local : full, true);
        } else if (tw->started_) {
            double full = tw->FullDuration();
            tw->SequenceGoto(local < 0 ? 0 : (local > full ? full : local), false);
        }
    }
}

void Sequence::GotoPosition(double pos) {
    if (duration_ <= 0) {
        // A zero-length sequence still runs its callbacks and its zero-length children.
        Place(0, true);
        return;
    }
    int loop = static_cast<int>(std::floor(pos / duration_ + kEps));
    double local = pos - loop * static_cast<double>(duration_);
    if (local < 0) local = 0;
    if (loops_ >= 0 && loop >= loops_) {
        loop = loops_ - 1;
        local = duration_;
    }
    bool yoyo = loopType_ == LoopType::Yoyo;
    // A long frame can cross several loops. With length 1 and position 2.3, loops 0 and 1 are each
    // played to their end before 0.3 is placed, so no callback is skipped.
    while (lastLoop_ < loop) {
        // Finish the loop that just ended before starting the next one.
        bool wasForward = !(yoyo && (lastLoop_ % 2) == 1);
        Place(wasForward ? duration_ : 0, wasForward);
        ++lastLoop_;
        // Yoyo children travel back by themselves and need no rewind. Their fired flags also stay
        // set, so a callback runs on the first forward pass and not on later ones.
        if (!yoyo) {
            for (size_t i = items_.size(); i-- > 0;) {
                items_[i].fired = false;
                if (items_[i].tween) items_[i].tween->SequenceReset();
            }
        }
    }
    bool forward = !(yoyo && (loop % 2) == 1);
    Place(forward ? local : duration_ - local, forward);
}

// --- TweenManager ------------------------------------------------------------------------------------

TweenManager::~TweenManager() {
    Clear();
}

void TweenManager::Add(TweenRef t) {
    tweens_.push_back(std::move(t));
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    updating_ = true;
    // Tweens added by a callback lie beyond this count and wait for the next update. Adding may
    // also move the vector's storage, so the loop works by index.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween* t = tweens_[i].get();
        if (t->killed_) continue;
        // Children of a sequence are registered here too, but their sequence moves them. All that
        // is done here is to drop one whose node is gone.
        if (t->sequence_) {
            if (t->TargetGone()) t->Kill();
            continue;
        }
        t->Advance(t->ignoreTimeScale_ ? unscaledDt : scaledDt);
    }
    updating_ = false;
    Compact();
}

// Releases only the manager's reference; a caller that still holds a TweenRef keeps the killed
// object.
void TweenManager::Compact() {
    std::erase_if(tweens_, [](const TweenRef& t) { return t->killed_; });
}

void TweenManager::KillTweensOf(Node* node, bool complete) {
    // The size is read again on each pass because completion callbacks can add tweens. New ones on
    // the same node are then ended as well.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween* t = tweens_[i].get();
        if (t->killed_ || t->target_ != node) continue;
        // Complete refuses to act on a child of a sequence, so such a child is killed instead.
        if (complete && !t->sequence_) {
            t->Complete();
        } else {
            t->Kill();
        }
    }
    // Removing entries during Update would shift them under its loop; Update compacts the list
    // itself when it finishes.
    if (!updating_) Compact();
}

void TweenManager::Clear() {
    // Killing before clearing returns each node's tween count even when someone else still holds a
    // reference.
    for (auto& t : tweens_) t->Kill();
    tweens_.clear();
}

}  // namespace qv
