// Animation clips (part key frames, events) and animator controllers (states, parameters, transitions).
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Math.h"

namespace qv {

struct Rig;

/// Key frames of one channel group, linear in between: `stride` values per key.
struct KeyTrack {
    std::vector<float> times;
    std::vector<float> values;
    int stride = 1;
    bool empty() const { return times.empty(); }
    /// Writes `stride` values at time t (held before the first and after the last key).
    void Sample(float t, float* out) const;
};

struct PartTrack {
    int part = -1;
    KeyTrack pos, rot, scale, alpha;
    std::vector<std::pair<float, std::string>> sprite;  ///< frame names, held until the next key
};

struct AnimClip {
    std::string path;
    float length = 1;
    bool loop = true;
    std::vector<PartTrack> tracks;
    std::vector<int> spriteTracks;  ///< the tracks that key sprites, in track order
    bool spritesChange = false;     ///< a sprite track has more than one key
    std::vector<std::pair<float, std::string>> events;  ///< sorted by time
    /// The clip's own time for `time` seconds in the state: wrapped on a loop, held at the end otherwise.
    float LocalTime(float time) const;
};

struct AnimController {
    enum class ParamType { Float, Int, Bool, Trigger };
    struct Param {
        std::string name;
        ParamType type = ParamType::Float;
        float def = 0;
    };
    enum class Op { Greater, Less, GreaterEq, LessEq, Equal, NotEqual };
    struct Condition {
        int param = -1;
        Op op = Op::Greater;
        float value = 0;
    };
    struct Transition {
        int from = -1;  ///< -1: from any state
        int to = -1;
        int trigger = -1;
        std::vector<Condition> conditions;
        float exitTime = -1;  ///< normalized time the current state must reach; <0: none
    };
    struct State {
        std::string name;
        const AnimClip* clip = nullptr;
        float speed = 1;
    };

    /// A layer plays its own state over the base layer's pose (a face over a walking body); it has no
    /// transitions and is addressed as "Layer.state".
    struct Layer {
        std::string name;
        std::vector<State> states;
        int defaultState = 0;
        int StateIndex(std::string_view state) const;
    };

    std::string path;
    const Rig* rig = nullptr;
    int defaultState = 0;
    std::vector<Param> params;
    std::vector<State> states;
    std::vector<Transition> transitions;
    /// Per state, the transitions that can leave it (its own and the any-state ones), in file order.
    std::vector<std::vector<int>> transitionsFrom;
    /// Per state, those of transitionsFrom that need no trigger: all an animator checks while none is set.
    std::vector<std::vector<int>> untriggeredFrom;
    /// Per state, those of untriggeredFrom that wait for an exit time: the only ones that can start to
    /// pass while no trigger is set and no parameter changes.
    std::vector<std::vector<int>> timedFrom;
    std::vector<Layer> layers;

    int StateIndex(std::string_view name) const;
    int ParamIndex(std::string_view name) const;
    int LayerIndex(std::string_view name) const;
};

/// "Hero/Idle" for `rig` → Anim/Clips/Hero/Idle.json with its part names resolved; cached.
const AnimClip* LoadClip(std::string_view clipPath, const Rig& rig);
/// "Anim/Hero" → the controller with its rig and clips loaded; cached. nullptr if missing or broken.
const AnimController* LoadController(std::string_view path);
/// Forgets parsed rigs, clips and controllers (tests, a new resource root).
void ClearAnimationCache();

}  // namespace qv
