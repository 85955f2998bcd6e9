// Animator: state machine, clip sampling onto the rig's part nodes, outfits and events.
#include "platform/anim/Animator.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/anim/AnimClip.h"
#include "platform/anim/Rig.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"

namespace qv {

namespace {
/// States entered at an exit time within one frame at most (a chain of very short clips).
constexpr int kMaxChainedStates = 8;
}  // namespace

// A node may carry several animators, but its animator_ points at only one of them, so the pointer
// is cleared only when it is this one.
Animator::~Animator() {
    Engine::Get().UnregisterAnimator(this);
    if (node() && node()->animator_ == this) node()->animator_ = nullptr;
}

// The first animator attached becomes the node's own. A later one leaves that pointer alone but is
// still registered with the engine.
void Animator::OnAttached() {
    if (!node()->animator_) node()->animator_ = this;
    Engine::Get().RegisterAnimator(this);
}

// The frame loop advances only the animators it was told are live.
void Animator::OnEnable() {
    Engine::Get().RefreshAnimatorLive(this);
}
void Animator::OnDisable() {
    Engine::Get().RefreshAnimatorLive(this);
}

bool Animator::Load(std::string_view controllerPath) {
    const AnimController* c = LoadController(controllerPath);
    // The old parts go before the new controller is checked, so a failed load leaves the animator
    // empty, not still showing the previous rig.
    for (Node* p : parts_)
        if (p) p->Destroy();
    parts_.clear();
    images_.clear();
    dressed_.clear();
    shown_.clear();
    sheets_.clear();
    spriteKeys_ = {};
    ctrl_ = c;
    state_ = -1;
    layers_.clear();
    triggersSet_ = 0;
    poseStale_ = false;
    if (!c) return false;
    // Parameters and triggers share the controller's parameter indices: a trigger's flag sits at
    // its own index in triggers_, and its slot in params_ goes unused by the trigger calls.
    params_.assign(c->params.size(), 0);
    triggers_.assign(c->params.size(), 0);
    for (size_t i = 0; i < c->params.size(); ++i) params_[i] = c->params[i].def;
    ++inputs_;
    if (const Rig* rig = c->rig) {
        size_t n = rig->parts.size();
        parts_.assign(n, nullptr);
        images_.assign(n, nullptr);
        dressed_.assign(n, nullptr);
        shown_.assign(n, nullptr);
        sheets_.assign(n, nullptr);
        spriteKeys_.key.assign(n, -1);
        local_.resize(n);
        world_.resize(n);
        turnOf_.assign(n, 0);
        turnCos_.assign(n, 1);
        turnSin_.assign(n, 0);
        turnKnown_.assign(n, 0);
        // Child nodes are added in draw order, while every per-part array is indexed by the part's
        // place in the rig. With a draw order of 2, 0, 1 the first child is part 2 and is stored
        // at parts_[2].
        for (int idx : rig->drawOrder) {
            const RigPart& rp = rig->parts[static_cast<size_t>(idx)];
            Node* p = node()->AddChild(rp.name);
            p->pivot = rp.pivot;
            Image* img = p->AddComponent<Image>();
            img->raycastTarget = false;
            parts_[static_cast<size_t>(idx)] = p;
            images_[static_cast<size_t>(idx)] = img;
            if (!rp.sprite.empty()) {
                Sprite* s = Resources::GetSprite(rp.sprite);
                dressed_[static_cast<size_t>(idx)] = s;
                // The text before '#' names the sheet. The slot remembers it so that clips can key
                // bare frame names and get them from whatever sheet the slot wears.
                size_t hash = rp.sprite.find('#');
                if (hash != std::string::npos)
                    sheets_[static_cast<size_t>(idx)] = Resources::GetSheet(rp.sprite.substr(0, hash));
            }
            ApplySprite(static_cast<size_t>(idx), dressed_[static_cast<size_t>(idx)]);
        }
    }
    // The layers must be in place before Enter, whose call to Moved walks them. Each starts with
    // key -1 for every part, so its first sprite key counts as a change.
    for (const auto& layer : c->layers)
        layers_.push_back({layer.defaultState, 0, {std::vector<int>(spriteKeys_.key.size(), -1), false}});
    // A controller without states still loads: state_ stays -1, and Advance, Sample and the state
    // getters return early on it.
    if (!c->states.empty()) Enter(c->defaultState, 0);
    return true;
}

void Animator::ApplySprite(size_t part, Sprite* s) {
    if (part >= images_.size() || !images_[part]) return;
    // The image's own sprite is compared as well, so a sprite that was put on the image directly
    // does not pass for the one recorded in shown_.
    if (shown_[part] == s && images_[part]->sprite == s) return;
    shown_[part] = s;
    images_[part]->SetSprite(s);
    // A slot without a sprite draws nothing (not a white box).
    if (!s)
        images_[part]->color.a = 0;
    else {
        images_[part]->color.a = 1;
        images_[part]->SetNativeSize();
    }
}

// Returns -1 without a controller or for an unknown name; the setters then do nothing and the
// getters give 0. The message key holds controller and name, so each wrong name is reported
// separately.
int Animator::Param(std::string_view name) const {
    if (!ctrl_) return -1;
    int i = ctrl_->ParamIndex(name);
    if (i < 0)
        Log::Once("anim-param:" + ctrl_->path + std::string(name),
                  "animator " + ctrl_->path + " has no parameter " + std::string(name));
    return i;
}

// The flag stays set until Advance takes a transition that waits for it or ResetTrigger clears it.
// Setting it twice must not count twice, because triggersSet_ has to equal the number of set
// flags: FirstTransition looks at trigger transitions only while it is above 0.
void Animator::SetTrigger(std::string_view name) {
    int i = Param(name);
    if (i < 0 || triggers_[static_cast<size_t>(i)]) return;
    triggers_[static_cast<size_t>(i)] = 1;
    ++triggersSet_;
}
void Animator::ResetTrigger(std::string_view name) {
    int i = Param(name);
    if (i < 0 || !triggers_[static_cast<size_t>(i)]) return;
    triggers_[static_cast<size_t>(i)] = 0;
    --triggersSet_;
}
// Writing the value already held leaves inputs_ alone, so a caller may set a parameter every frame
// without making FirstTransition check all the conditions again.
void Animator::SetFloat(std::string_view name, float v) {
    int i = Param(name);
    if (i < 0 || params_[static_cast<size_t>(i)] == v) return;
    params_[static_cast<size_t>(i)] = v;
    ++inputs_;
}
// Integers and bools live in the same float array as floats. A whole number is stored exactly up
// to 16777216 in size.
void Animator::SetInteger(std::string_view name, int v) {
    SetFloat(name, static_cast<float>(v));
}
void Animator::SetBool(std::string_view name, bool v) {
    SetFloat(name, v ? 1.0f : 0.0f);
}
float Animator::GetFloat(std::string_view name) const {
    int i = Param(name);
    return i >= 0 ? params_[static_cast<size_t>(i)] : 0;
}
int Animator::GetInteger(std::string_view name) const {
    return static_cast<int>(std::lround(GetFloat(name)));
}
bool Animator::GetBool(std::string_view name) const {
    return GetFloat(name) != 0;
}

std::string Animator::currentState() const {
    if (!ctrl_ || state_ < 0) return {};
    return ctrl_->states[static_cast<size_t>(state_)].name;
}

bool Animator::IsInState(std::string_view state) const {
    return ctrl_ && state_ >= 0 && ctrl_->states[static_cast<size_t>(state_)].name == state;
}

// A state without a clip counts as one second long, here as in Enter and Advance. Time is not
// wrapped: 3 seconds into a 2 second clip gives 1.5.
float Animator::normalizedTime() const {
    if (!ctrl_ || state_ < 0) return 0;
    const AnimClip* clip = ctrl_->states[static_cast<size_t>(state_)].clip;
    float len = clip ? clip->length : 1;
    return time_ / len;
}

// Every change of the base state goes through here, also a replay of the current state. The start
// is given in clip lengths: 0.5 in a 2 second clip sets time_ to 1. Events before that point are
// skipped.
void Animator::Enter(int state, float normalizedTime) {
    state_ = state;
    // A new clip's first sprite key must be looked up even when its index matches the old clip's.
    spriteKeys_.Reset();
    const AnimClip* clip = ctrl_->states[static_cast<size_t>(state)].clip;
    time_ = normalizedTime * (clip ? clip->length : 1);
    // Advance and FireEvents compare serial_ with the value they saved to notice that a handler
    // changed the state.
    ++serial_;
    // The new state's transitions have not been checked yet, so this makes FirstTransition go
    // through all its untriggered ones, not just the timed ones.
    ++inputs_;
    justEntered_ = true;
    Moved();
}

std::string Animator::layerState(std::string_view layer) const {
    if (!ctrl_) return {};
    int l = ctrl_->LayerIndex(layer);
    if (l < 0) return {};
    return ctrl_->layers[static_cast<size_t>(l)].states[static_cast<size_t>(layers_[static_cast<size_t>(l)].state)].name;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    if (!ctrl_) return;
    // Only the first dot splits the name. If the text before it is no layer, the whole name is
    // looked up as a base state, so base states may contain dots.
    if (std::size_t dot = state.find('.'); dot != std::string_view::npos) {
        int l = ctrl_->LayerIndex(state.substr(0, dot));
        if (l >= 0) {
            const auto& layer = ctrl_->layers[static_cast<size_t>(l)];
            int ls = layer.StateIndex(state.substr(dot + 1));
            if (ls < 0) {
                Log::Once("anim-state:" + ctrl_->path + std::string(state),
                          "animator " + ctrl_->path + " has no state " + std::string(state));
                return;
            }
            // A layer change leaves serial_ and inputs_ alone: it opens no transition, and an
            // event handler that switches a face does not cut short the base state's pass.
            LayerPlay& play = layers_[static_cast<size_t>(l)];
            const AnimClip* clip = layer.states[static_cast<size_t>(ls)].clip;
            play.state = ls;
            play.time = normalizedTime * (clip ? clip->length : 1);
            play.spriteKeys.Reset();
            Moved();
            return;
        }
    }
    int s = ctrl_->StateIndex(state);
    if (s < 0) {
        Log::Once("anim-state:" + ctrl_->path + std::string(state),
                  "animator " + ctrl_->path + " has no state " + std::string(state));
        return;
    }
    Enter(s, normalizedTime);
}

// All parts must hold: the trigger, the exit time and each condition. Nothing is consumed here;
// Advance clears the trigger once the transition is taken.
bool Animator::Passes(int ti, float normalizedTime) const {
    const auto& t = ctrl_->transitions[static_cast<size_t>(ti)];
    if (t.trigger >= 0 && !triggers_[static_cast<size_t>(t.trigger)]) return false;
    // The small tolerance absorbs rounding, so an exit time of 1 already passes at 0.999995. Time
    // is unwrapped, so on a looping clip an exit time of 2 means after the second loop.
    if (t.exitTime >= 0 && normalizedTime < t.exitTime - 1e-5f) return false;
    for (const auto& c : t.conditions) {
        float v = params_[static_cast<size_t>(c.param)];
        bool ok = false;
        switch (c.op) {
            case AnimController::Op::Greater:
                ok = v > c.value;
                break;
            case AnimController::Op::Less:
                ok = v < c.value;
                break;
            case AnimController::Op::GreaterEq:
                ok = v >= c.value;
                break;
            case AnimController::Op::LessEq:
                ok = v <= c.value;
                break;
            case AnimController::Op::Equal:
                ok = std::fabs(v - c.value) < 1e-6f;
                break;
            case AnimController::Op::NotEqual:
                ok = std::fabs(v - c.value) >= 1e-6f;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Picks the shortest list that can hold a passing transition; the first that passes in file order
// wins, so order in the file is priority.
int Animator::FirstTransition() {
    const size_t s = static_cast<size_t>(state_);
    if (s >= ctrl_->transitionsFrom.size()) return -1;
    // While no trigger is set, the transitions that wait for one cannot pass; while no parameter
    // changed either, those on conditions alone are still closed. The rest keep their order.
    const std::vector<int>& list = triggersSet_ > 0            ? ctrl_->transitionsFrom[s]
                                   : inputsChecked_ != inputs_ ? ctrl_->untriggeredFrom[s]
                                                               : ctrl_->timedFrom[s];
    if (!list.empty()) {
        const float nt = normalizedTime();
        for (int i : list)
            if (Passes(i, nt)) return i;
    }
    // Reached only when nothing passed. Whichever list was used, the transitions resting on
    // conditions alone are now known to be closed under these inputs, and later frames can skip
    // them until inputs_ moves.
    inputsChecked_ = inputs_;
    return -1;
}

void Animator::FireEvents(float from, float to) {
    const AnimClip* clip = ctrl_->states[static_cast<size_t>(state_)].clip;
    // The entered flag covers one call only: later calls start just after the time the previous
    // one ended on, so an event on the border does not fire twice.
    bool entered = justEntered_;
    justEntered_ = false;
    if (!clip || clip->events.empty() || !onEvent || to <= from) return;
    // A handler may call Play or Load. The clip being walked then no longer belongs to the current
    // state, so the pass ends as soon as serial_ differs or the controller is gone.
    unsigned serial = serial_;
    float len = clip->length;
    const float rate = speed * ctrl_->states[static_cast<size_t>(state_)].speed;
    // An event fires when playback reaches its time: (from, to], and [from, to] right after entering
    // a state, so that events at 0 fire too. On a looping clip an event at the very end is the same
    // moment as 0 of the next loop and fires there.
    auto window = [&](float a, float b, bool inclusiveStart, bool loop, float base) {
        for (const auto& [t, name] : clip->events) {
            bool after = inclusiveStart ? t >= a : t > a;
            if (after && t <= b && (!loop || t < len)) {
                // Clip time past the event, divided by the playback rate, gives the animator's own
                // seconds. At rate 2, an advance to 1.0 with an event at 0.6 leaves a lag of 0.2.
                eventLag_ = rate > 0 ? std::max(0.0f, (to - (base + t)) / rate) : 0.0f;
                onEvent(name);
                eventLag_ = 0;
                if (serial != serial_ || !ctrl_) return false;
            }
        }
        return true;
    };
    if (!clip->loop) {
        // A clip that does not loop has nothing left to fire once its end is passed, though time_
        // goes on growing for exit times.
        if (from >= len) return;
        window(from, std::min(to, len), entered, false, 0);
        return;
    }
    // The span is cut at loop borders. For a 1 second clip going from 0.8 to 2.3 the windows are
    // 0.8 to 1, 0 to 1 and 0 to 0.3, so an event at 0.1 fires twice. The guard limits one call to
    // 64 windows.
    float pos = from;
    bool first = true;
    for (int guard = 0; pos < to && guard < 64; ++guard) {
        float base = std::floor(pos / len) * len;
        float end = std::min(to, base + len);
        float a = pos - base;
        if (!window(a, end - base, (first && entered) || (!first && a <= 0), true, base)) return;
        pos = end;
        first = false;
    }
}

void Animator::Advance(float dt) {
    if (!ctrl_ || state_ < 0) return;
    // Layers only move their time here. Events and transitions belong to the base state alone.
    for (size_t l = 0; l < layers_.size(); ++l) {
        const auto& st = ctrl_->layers[l].states[static_cast<size_t>(layers_[l].state)];
        layers_[l].time += dt * speed * st.speed;
    }
    const auto& st = ctrl_->states[static_cast<size_t>(state_)];
    float from = time_;
    time_ += dt * speed * st.speed;
    // Saved before any handler can run. On a mismatch Advance stops at once, since the handler's
    // own Enter has already set the time and called Moved.
    unsigned serial = serial_;
    FireEvents(from, time_);
    if (!ctrl_ || serial != serial_) return;  // an event handler changed the state or the controller
    // A state left at its exit time hands what it played past it to the next one, which plays that
    // much at once (events included) and may chain on in the same frame. Only an exit time crossed in
    // this frame hands time on: one passed long ago and taken only now that a condition holds is not.
    float stateFrom = from;
    for (int chain = 0; chain < kMaxChainedStates; ++chain) {
        int ti = FirstTransition();
        if (ti < 0) break;
        const auto& t = ctrl_->transitions[static_cast<size_t>(ti)];
        // Only the trigger of the transition taken is used up; others stay set for the states that
        // follow.
        if (t.trigger >= 0 && triggers_[static_cast<size_t>(t.trigger)]) {
            triggers_[static_cast<size_t>(t.trigger)] = 0;
            --triggersSet_;
        }
        float carried = 0;  // the animator's seconds past the exit time
        bool consumedTime = false;
        if (t.exitTime >= 0) {
            const auto& left = ctrl_->states[static_cast<size_t>(state_)];
            float exitAt = t.exitTime * (left.clip ? left.clip->length : 1);
            float rate = speed * left.speed;
            // Example at speed 1: a 0.5 second clip with exit time 1 goes from 0.4 to 0.6, so 0.1
            // seconds are carried; a next state of speed 2 plays 0.2 of its clip. Playing
            // backwards carries nothing.
            if (rate > 0 && stateFrom < exitAt && time_ > exitAt) carried = (time_ - exitAt) / rate;
            consumedTime = exitAt > 0;
        }
        Enter(t.to, 0);
        const float played = carried * speed * ctrl_->states[static_cast<size_t>(state_)].speed;
        // With nothing to hand on, Enter has already called Moved, and the new state's events at 0
        // wait for the next Advance.
        if (!(played > 0)) return;
        time_ = played;
        stateFrom = 0;
        // Enter has just bumped serial_ itself, so it is saved again; otherwise this own change
        // would look like one made by a handler.
        serial = serial_;
        FireEvents(0, time_);
        if (!ctrl_ || serial != serial_) return;
        // A state that is left at its very start would hand the same time on and on.
        if (!consumedTime) break;
    }
    Moved();
}

// Sprites are updated at once but the pose is only marked stale, so Pose can do that work when
// someone needs it. The sprite pass is cheap when no key changed: the images are touched only
// after a change.
void Animator::Moved() {
    poseStale_ = true;
    if (!ctrl_ || state_ < 0) return;
    bool redressed = ApplyClipSprites(ctrl_->states[static_cast<size_t>(state_)].clip, time_, spriteKeys_);
    for (size_t l = 0; l < layers_.size(); ++l) {
        const auto& layer = ctrl_->layers[l];
        redressed |= ApplyClipSprites(layer.states[static_cast<size_t>(layers_[l].state)].clip, layers_[l].time,
                                      layers_[l].spriteKeys);
    }
    if (!redressed) return;
    for (size_t i = 0; i < dressed_.size(); ++i) ApplySprite(i, dressed_[i]);
}

void Animator::Sample() {
    poseStale_ = false;
    if (!ctrl_ || state_ < 0 || !ctrl_->rig) return;
    const Rig& rig = *ctrl_->rig;
    const AnimClip* clip = ctrl_->states[static_cast<size_t>(state_)].clip;
    size_t n = rig.parts.size();
    // Each pose starts again from the rest pose, because ApplyClip adds to what it finds; without
    // this the offsets would pile up from pose to pose.
    for (size_t i = 0; i < n; ++i) {
        const RigPart& p = rig.parts[i];
        local_[i] = {p.pos.x, p.pos.y, p.rot, p.scale.x, p.scale.y, 1};
    }
    ApplyClip(clip, time_);
    for (size_t l = 0; l < layers_.size(); ++l) {
        const auto& layer = ctrl_->layers[l];
        ApplyClip(layer.states[static_cast<size_t>(layers_[l].state)].clip, layers_[l].time);
    }
    // The part nodes are all direct children of the animator's node, so the rig's hierarchy is
    // worked out here. A parent at (10, 0), turned 90 degrees and scaled by 2, puts a child at
    // local (3, 0) at (10, 6). Alpha is the part's own and is not inherited.
    for (int idx : rig.evalOrder) {
        size_t i = static_cast<size_t>(idx);
        const PartPose& lp = local_[i];
        int parent = rig.parts[i].parent;
        if (parent < 0) {
            world_[i] = lp;
        } else {
            const PartPose& pp = world_[static_cast<size_t>(parent)];
            // Parts are posed parents first, so the parent's turn is worked out once for all its children.
            size_t pi = static_cast<size_t>(parent);
            // Compared bit for bit, so that -0 and NaN turns get their own sine as before.
            std::uint32_t turn = std::bit_cast<std::uint32_t>(pp.rot);
            if (turnOf_[pi] != turn || !turnKnown_[pi]) {
                float r = pp.rot * kDegToRad;
                turnOf_[pi] = turn;
                turnCos_[pi] = std::cos(r);
                turnSin_[pi] = std::sin(r);
                turnKnown_[pi] = 1;
            }
            float cs = turnCos_[pi], sn = turnSin_[pi];
            float x = lp.x * pp.sx, y = lp.y * pp.sy;
            world_[i] = {pp.x + cs * x - sn * y, pp.y + sn * x + cs * y, pp.rot + lp.rot,
                         pp.sx * lp.sx,          pp.sy * lp.sy,          lp.alpha};
        }
        Node* pn = parts_[i];
        if (!pn) continue;
        const PartPose& w = world_[i];
        pn->anchoredPosition = {w.x, w.y};
        pn->rotation = w.rot;
        pn->localScale = {w.sx, w.sy};
        pn->color.a = w.alpha;
    }
}

// Position and rotation add to the pose, scale multiplies it and alpha replaces it. A base clip
// moving a part by 2 and a layer moving it by 1 give 3, while the last clip to key alpha decides
// it.
void Animator::ApplyClip(const AnimClip* clip, float time) {
    if (!clip) return;
    const float t = clip->LocalTime(time);
    for (const PartTrack& tr : clip->tracks) {
        PartPose& lp = local_[static_cast<size_t>(tr.part)];
        // Sample writes `stride` values, so a track read here may have a stride of 2 at most.
        float v[2];
        if (!tr.pos.empty()) {
            tr.pos.Sample(t, v);
            lp.x += v[0];
            lp.y += v[1];
        }
        if (!tr.rot.empty()) {
            tr.rot.Sample(t, v);
            lp.rot += v[0];
        }
        if (!tr.scale.empty()) {
            tr.scale.Sample(t, v);
            lp.sx *= v[0];
            lp.sy *= v[1];
        }
        if (!tr.alpha.empty()) {
            tr.alpha.Sample(t, v);
            lp.alpha = v[0];
        }
    }
}

bool Animator::ApplyClipSprites(const AnimClip* clip, float time, SpriteKeys& shown) {
    if (!clip || shown.settled) return false;
    // Most clips hold one frame per track for the whole clip: once shown, their keys never move.
    shown.settled = !clip->spritesChange;
    if (clip->spriteTracks.empty()) return false;
    const float t = clip->spritesChange ? clip->LocalTime(time) : 0;
    std::vector<int>& keys = shown.key;
    bool redressed = false;
    // With keys at 0, 0.2 and 0.4 and key 1 shown, time 0.5 moves on to key 2; after a wrap to 0.1
    // the search starts again at key 0. Before the first key's time, key 0 is shown.
    for (int ti : clip->spriteTracks) {
        const PartTrack& tr = clip->tracks[static_cast<size_t>(ti)];
        const size_t pi = static_cast<size_t>(tr.part);
        const int keyCount = static_cast<int>(tr.sprite.size());
        // Time mostly runs forward: go on from the key shown, unless the clip wrapped before it.
        int k = keys[pi] >= 0 && keys[pi] < keyCount && tr.sprite[static_cast<size_t>(keys[pi])].first <= t ? keys[pi] : 0;
        while (k + 1 < keyCount && tr.sprite[static_cast<size_t>(k + 1)].first <= t) ++k;
        if (keys[pi] == k) continue;
        redressed = true;
        // The frame is looked up only when the key changes, in the sheet the slot wears.
        keys[pi] = k;
        const std::string& name = tr.sprite[static_cast<size_t>(k)].second;
        Sprite* s = nullptr;
        // A name with a slash is a full sprite path; a bare one is a frame of the slot's current
        // sheet.
        if (name.find('/') != std::string::npos)
            s = Resources::GetSprite(name);
        else if (sheets_[pi])
            s = sheets_[pi]->Frame(name);
        // A frame that is not found leaves the slot in what it wore. The key is recorded all the
        // same, so the lookup is not repeated each frame.
        if (s) dressed_[pi] = s;
    }
    return redressed;
}

void Animator::SetOutfit(std::string_view sheetPath) {
    if (!ctrl_ || !ctrl_->rig) return;
    SpriteSheet* sheet = Resources::GetSheet(sheetPath);
    if (!sheet) return;
    const Rig& rig = *ctrl_->rig;
    // Slots without a frame of their name keep both sprite and sheet, so a partial sheet changes
    // just the slots it covers.
    for (size_t i = 0; i < rig.parts.size(); ++i) {
        if (Sprite* f = sheet->Frame(rig.parts[i].name)) {
            dressed_[i] = f;
            sheets_[i] = sheet;
            // Forgetting the key makes the next Moved look up the base clip's frame in the new
            // sheet.
            spriteKeys_.key[i] = -1;
            spriteKeys_.settled = false;
            ApplySprite(i, f);
        }
    }
}

// An empty path takes the sprite off. A path without '#' keeps the slot's sheet for later clip
// keys. The keys shown are not reset, so the sprite stays until a clip next looks up a frame for
// this slot.
void Animator::SetPartSprite(std::string_view slot, std::string_view spritePath) {
    if (!ctrl_ || !ctrl_->rig) return;
    int i = ctrl_->rig->Index(slot);
    if (i < 0) {
        Log::Once("anim-slot:" + ctrl_->path + std::string(slot),
                  "rig of " + ctrl_->path + " has no slot " + std::string(slot));
        return;
    }
    Sprite* s = spritePath.empty() ? nullptr : Resources::GetSprite(spritePath);
    dressed_[static_cast<size_t>(i)] = s;
    size_t hash = spritePath.find('#');
    if (hash != std::string_view::npos)
        sheets_[static_cast<size_t>(i)] = Resources::GetSheet(spritePath.substr(0, hash));
    ApplySprite(static_cast<size_t>(i), s);
}

Node* Animator::Part(std::string_view slot) const {
    if (!ctrl_ || !ctrl_->rig) return nullptr;
    int i = ctrl_->rig->Index(slot);
    if (i < 0) return nullptr;
    // The pose is what the current time shows, worked out late: handing out a part brings it up to date.
    const_cast<Animator*>(this)->Pose();
    return parts_[static_cast<size_t>(i)];
}

}  // namespace qv
