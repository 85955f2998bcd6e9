// Clip and controller files: key frames, events, states, parameters and transition conditions.
#include "platform/anim/AnimClip.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/anim/Rig.h"
#include "platform/resources/Resources.h"

namespace qv {

namespace detail {
// Turns clip and controller JSON into structures that an animator can sample and step through, and
// keeps each result for later calls. LoadController resolves its rig, loads the clips of its
// states through LoadClip, and turns state and parameter names into indices, ending with per-state
// lists of transitions. LoadClip ties tracks to part indices of one rig and sorts their keys, an
// order KeyTrack::Sample depends on. The loaders hand out raw pointers owned by the caches, valid
// until ClearAnimationCache runs. No lock guards the caches, so loading and clearing must not
// overlap across threads.
std::unordered_map<std::string, std::unique_ptr<Rig>>& RigCache();
}

namespace {
using J = nlohmann::ordered_json;

// Keyed by rig name and clip path. The map holds unique_ptr so that a clip keeps its address when
// later inserts rehash the table; a null entry records a clip that could not be loaded.
std::unordered_map<std::string, std::unique_ptr<AnimClip>>& ClipCache() {
    static std::unordered_map<std::string, std::unique_ptr<AnimClip>> c;
    return c;
}
// Keyed by the path exactly as the caller gave it, with null kept for a failed load.
std::unordered_map<std::string, std::unique_ptr<AnimController>>& ControllerCache() {
    static std::unordered_map<std::string, std::unique_ptr<AnimController>> c;
    return c;
}

/// [[t, v0, v1...], ...] → a key track of `stride` values; malformed keys are skipped.
void ReadTrack(const J& j, int stride, KeyTrack& out) {
    // Set before the early return, so a track with unusable JSON still has its stride and simply
    // no keys.
    out.stride = stride;
    if (!j.is_array()) return;
    // Time and values are paired while sorting so they move together; they are split into the flat
    // arrays only afterwards.
    std::vector<std::pair<float, std::vector<float>>> keys;
    for (const auto& k : j) {
        // Extra numbers after the first `stride` values are tolerated and ignored, but a key that
        // is too short is dropped whole.
        if (!k.is_array() || static_cast<int>(k.size()) < 1 + stride || !k[0].is_number()) continue;
        std::vector<float> v;
        bool ok = true;
        for (int i = 0; i < stride; ++i) {
            if (!k[static_cast<size_t>(1 + i)].is_number())
                ok = false;
            else
                v.push_back(k[static_cast<size_t>(1 + i)].get<float>());
        }
        if (ok) keys.emplace_back(k[0].get<float>(), std::move(v));
    }
    // Stable, so keys with equal times keep their file order, and two keys at one time make a jump
    // from the first value to the second.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Key i ends up with its time in times[i] and its values from values[i * stride] onwards.
    for (auto& [t, v] : keys) {
        out.times.push_back(t);
        out.values.insert(out.values.end(), v.begin(), v.end());
    }
}

}  // namespace

// Writes `stride` floats to `out`, holding the first or last key outside the track's range and
// blending linearly between neighbours. With stride 2, times {0, 2} and values {0, 0, 10, 4}, t =
// 0.5 gives f = 0.25 and the result {2.5, 1}.
void KeyTrack::Sample(float t, float* out) const {
    size_t n = times.size();
    // An empty track leaves `out` untouched, so the caller must fill in its own default first.
    if (n == 0) return;
    size_t s = static_cast<size_t>(stride);
    if (t <= times[0] || n == 1) {
        for (size_t i = 0; i < s; ++i) out[i] = values[i];
        return;
    }
    if (t >= times[n - 1]) {
        for (size_t i = 0; i < s; ++i) out[i] = values[(n - 1) * s + i];
        return;
    }
    // Few keys per track: a linear scan beats a binary search here.
    size_t k = 1;
    while (k < n && times[k] < t) ++k;
    // The scan stops at the first key not earlier than t. With times {0, 1, 1, 2}, t = 1 stops at
    // the first key at 1 and yields its value, while a slightly later t blends from the second
    // one.
    float t0 = times[k - 1], t1 = times[k];
    float f = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
    for (size_t i = 0; i < s; ++i) out[i] = Lerp(values[(k - 1) * s + i], values[k * s + i], f);
}

// Maps running time onto the clip. With length 2, time 5 gives 1 when looping and 2 when not; a
// time equal to the length wraps to 0 in a loop but holds the end otherwise.
float AnimClip::LocalTime(float time) const {
    float t = loop ? std::fmod(time, length) : std::min(time, length);
    // fmod keeps the sign of its first argument, so a looping clip of length 2 at time -0.5 gets
    // -0.5 here and ends at 1.5.
    if (t < 0) t += length;
    return t;
}

// Returns null when the JSON is absent or not an object. Single bad fields, tracks or keys fall
// back to defaults or are skipped without failing the clip.
const AnimClip* LoadClip(std::string_view clipPath, const Rig& rig) {
    auto& cache = ClipCache();
    // The rig is part of the key because tracks store part indices, and the same clip file can
    // resolve to different indices on another rig.
    std::string key = rig.name + "|" + std::string(clipPath);
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    std::unique_ptr<AnimClip> clip;
    std::string path = "Anim/Clips/" + std::string(clipPath);
    const J* j = Resources::GetJson(path);
    if (j && j->is_object()) {
        clip = std::make_unique<AnimClip>();
        clip->path = path;
        clip->length = j->contains("length") && (*j)["length"].is_number() ? (*j)["length"].get<float>() : 1;
        // LocalTime divides by the length through fmod, and a zero there would give NaN, so the
        // length is kept positive.
        if (clip->length <= 0) clip->length = 1e-3f;
        clip->loop = j->contains("loop") && (*j)["loop"].is_boolean() ? (*j)["loop"].get<bool>() : true;
        if (j->contains("tracks") && (*j)["tracks"].is_object()) {
            for (const auto& [part, tj] : (*j)["tracks"].items()) {
                int idx = rig.Index(part);
                if (idx < 0) {
                    // The once-key combines rig, clip and part, so each missing part is reported
                    // separately but not repeated.
                    Log::Once("clip-part:" + key + part,
                              "clip " + path + ": rig " + rig.name + " has no part " + part);
                    continue;
                }
                if (!tj.is_object()) continue;
                PartTrack t;
                t.part = idx;
                if (tj.contains("pos")) ReadTrack(tj["pos"], 2, t.pos);
                if (tj.contains("rot")) ReadTrack(tj["rot"], 1, t.rot);
                if (tj.contains("scale")) ReadTrack(tj["scale"], 2, t.scale);
                if (tj.contains("alpha")) ReadTrack(tj["alpha"], 1, t.alpha);
                if (tj.contains("sprite") && tj["sprite"].is_array()) {
                    for (const auto& k : tj["sprite"])
                        if (k.is_array() && k.size() >= 2 && k[0].is_number() && k[1].is_string())
                            t.sprite.emplace_back(k[0].get<float>(), k[1].get<std::string>());
                    std::stable_sort(t.sprite.begin(), t.sprite.end(),
                                     [](const auto& a, const auto& b) { return a.first < b.first; });
                }
                // Taken before the push_back below, so the current size is the index this track is
                // about to get.
                if (!t.sprite.empty()) clip->spriteTracks.push_back(static_cast<int>(clip->tracks.size()));
                // One sprite key means the same sprite for the whole clip; only a second key can
                // make it change during playback.
                if (t.sprite.size() > 1) clip->spritesChange = true;
                clip->tracks.push_back(std::move(t));
            }
        }
        if (j->contains("events") && (*j)["events"].is_array()) {
            for (const auto& e : (*j)["events"])
                if (e.is_array() && e.size() >= 2 && e[0].is_number() && e[1].is_string())
                    clip->events.emplace_back(e[0].get<float>(), e[1].get<std::string>());
            std::stable_sort(clip->events.begin(), clip->events.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        }
    }
    // The raw pointer is read before the move empties `clip`. A null result is cached too, so a
    // failed clip is not tried again until the cache is cleared.
    const AnimClip* raw = clip.get();
    cache.emplace(key, std::move(clip));
    return raw;
}

// Finds a base state by exact name; -1 when there is none, which callers must check, as
// LoadController also uses -1 for "any state".
int AnimController::StateIndex(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Searches only this layer's states, so the same name may stand for different indices in the base
// list and in a layer.
int AnimController::Layer::StateIndex(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Layers come from a JSON array and may repeat a name; the first one wins.
int AnimController::LayerIndex(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

// The index stays valid while the controller loads, since parameters are only ever appended.
int AnimController::ParamIndex(std::string_view name) const {
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name == name) return static_cast<int>(i);
    return -1;
}

// Sections are read in dependency order: rig, then parameters and states, then the transitions
// that refer to them by index. Unlike LoadClip, it adds no folder prefix to the path.
const AnimController* LoadController(std::string_view path) {
    auto& cache = ControllerCache();
    std::string key(path);
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    std::unique_ptr<AnimController> c;
    const J* j = Resources::GetJson(path);
    auto bad = [&](const std::string& why) { Log::Warn("animator controller " + key + ": " + why); };
    if (j && j->is_object()) {
        c = std::make_unique<AnimController>();
        c->path = key;
        std::string rigName =
            j->contains("rig") && (*j)["rig"].is_string() ? (*j)["rig"].get<std::string>() : "";
        c->rig = rigName.empty() ? nullptr : LoadRig(rigName);
        if (!c->rig) bad("no usable rig \"" + rigName + "\"; the animator runs without parts");
        // Stands in for a missing rig so that the clips can still be loaded, since LoadClip needs
        // a reference.
        static const Rig kNoRig{};
        const Rig& rig = c->rig ? *c->rig : kNoRig;
        if (j->contains("params") && (*j)["params"].is_object()) {
            for (const auto& [name, pj] : (*j)["params"].items()) {
                AnimController::Param p;
                p.name = name;
                std::string type = pj.is_object() && pj.contains("type") && pj["type"].is_string()
                                       ? pj["type"].get<std::string>()
                                       : "float";
                // "float", the fallback for a missing type, and unrecognised names match no branch
                // and leave p.type at its initial value.
                if (type == "int")
                    p.type = AnimController::ParamType::Int;
                else if (type == "bool")
                    p.type = AnimController::ParamType::Bool;
                else if (type == "trigger")
                    p.type = AnimController::ParamType::Trigger;
                // Defaults are held as floats for each type, so a boolean true becomes 1.
                if (pj.is_object() && pj.contains("default")) {
                    const auto& d = pj["default"];
                    if (d.is_number())
                        p.def = d.get<float>();
                    else if (d.is_boolean())
                        p.def = d.get<bool>() ? 1.0f : 0.0f;
                }
                c->params.push_back(std::move(p));
            }
        }
        // Shared by the base states and the layers. States follow the file's order because
        // ordered_json preserves it, which decides which state counts as the first.
        auto readStates = [&](const J& statesJson, std::vector<AnimController::State>& out) {
            if (!statesJson.is_object()) return;
            for (const auto& [name, sj] : statesJson.items()) {
                AnimController::State s;
                s.name = name;
                if (sj.is_object()) {
                    if (sj.contains("clip") && sj["clip"].is_string()) {
                        // A state whose clip fails to load is kept with a null clip, so its index
                        // exists and transitions naming it still resolve.
                        s.clip = LoadClip(sj["clip"].get<std::string>(), rig);
                        if (!s.clip)
                            bad("state " + name + " has a missing clip " + sj["clip"].get<std::string>());
                    }
                    if (sj.contains("speed") && sj["speed"].is_number()) s.speed = sj["speed"].get<float>();
                }
                out.push_back(std::move(s));
            }
        };
        if (j->contains("states")) readStates((*j)["states"], c->states);
        if (j->contains("layers") && (*j)["layers"].is_array()) {
            for (const auto& lj : (*j)["layers"]) {
                if (!lj.is_object() || !lj.contains("name") || !lj["name"].is_string()) {
                    bad("a layer without a name; dropped");
                    continue;
                }
                AnimController::Layer layer;
                layer.name = lj["name"].get<std::string>();
                if (lj.contains("states")) readStates(lj["states"], layer.states);
                if (layer.states.empty()) {
                    bad("layer " + layer.name + " has no states; dropped");
                    continue;
                }
                // An absent or unknown default gives -1, which max turns into 0, the first state.
                // The check above guarantees that it exists.
                layer.defaultState = std::max(0, layer.StateIndex(lj.value("default", std::string())));
                c->layers.push_back(std::move(layer));
            }
        }
        if (c->states.empty()) bad("no states");
        std::string def =
            j->contains("default") && (*j)["default"].is_string() ? (*j)["default"].get<std::string>() : "";
        // Falls back to the first state as above, but is also 0 when there are no states, so the
        // list must be checked before it is indexed.
        c->defaultState = std::max(0, c->StateIndex(def));
        if (j->contains("transitions") && (*j)["transitions"].is_array()) {
            for (const auto& tj : (*j)["transitions"]) {
                if (!tj.is_object()) continue;
                AnimController::Transition t;
                std::string from = tj.value("from", std::string("*"));
                std::string to = tj.value("to", std::string());
                // -1 stands for any state. Names are looked up among the base states only, not in
                // the layers.
                t.from = from == "*" ? -1 : c->StateIndex(from);
                t.to = c->StateIndex(to);
                // An unknown `from` also looks up as -1 and would turn into an any-state
                // transition if it were kept.
                if ((from != "*" && t.from < 0) || t.to < 0) {
                    bad("transition " + from + " → " + to + " names an unknown state; dropped");
                    continue;
                }
                if (tj.contains("trigger") && tj["trigger"].is_string()) {
                    std::string trig = tj["trigger"].get<std::string>();
                    t.trigger = c->ParamIndex(trig);
                    if (t.trigger < 0) {
                        // A trigger named only in a transition is declared implicitly.
                        c->params.push_back({trig, AnimController::ParamType::Trigger, 0});
                        // Later transitions naming this trigger find the same parameter. It stays
                        // declared even if this transition is dropped below for a bad condition.
                        t.trigger = static_cast<int>(c->params.size()) - 1;
                    }
                }
                if (tj.contains("exitTime") && tj["exitTime"].is_number())
                    t.exitTime = tj["exitTime"].get<float>();
                if (tj.contains("if") && tj["if"].is_array()) {
                    bool ok = true;
                    // A condition is [param, value], meaning equality, or [param, op, value].
                    // ["grounded", true] compares with 1, and ["speed", ">", 0.1] takes its
                    // operator from the middle entry.
                    for (const auto& cj : tj["if"]) {
                        if (!cj.is_array() || cj.size() < 2 || !cj[0].is_string()) {
                            ok = false;
                            break;
                        }
                        AnimController::Condition cond;
                        // The parameter must already be known, either from "params" or from a
                        // trigger declared by this or an earlier transition.
                        cond.param = c->ParamIndex(cj[0].get<std::string>());
                        if (cond.param < 0) {
                            ok = false;
                            break;
                        }
                        const J* val = &cj[1];
                        std::string op = "==";
                        if (cj.size() >= 3 && cj[1].is_string()) {
                            op = cj[1].get<std::string>();
                            val = &cj[2];
                        }
                        if (val->is_number())
                            cond.value = val->get<float>();
                        else if (val->is_boolean())
                            cond.value = val->get<bool>() ? 1.0f : 0.0f;
                        if (op == ">")
                            cond.op = AnimController::Op::Greater;
                        else if (op == "<")
                            cond.op = AnimController::Op::Less;
                        else if (op == ">=")
                            cond.op = AnimController::Op::GreaterEq;
                        else if (op == "<=")
                            cond.op = AnimController::Op::LessEq;
                        else if (op == "==")
                            cond.op = AnimController::Op::Equal;
                        else if (op == "!=")
                            cond.op = AnimController::Op::NotEqual;
                        else {
                            ok = false;
                            break;
                        }
                        t.conditions.push_back(cond);
                    }
                    // One bad condition drops the whole transition rather than leaving it with
                    // fewer conditions than the file asked for.
                    if (!ok) {
                        bad("transition " + from + " → " + to + " has a bad condition; dropped");
                        continue;
                    }
                }
                c->transitions.push_back(std::move(t));
            }
        }
        // An animator checks every frame only what can leave its state, not the whole list. An
        // any-state transition back into the state itself needs a trigger, or it would restart the
        // state every frame: without one it is left out of that state's list.
        c->transitionsFrom.assign(c->states.size(), {});
        c->untriggeredFrom.assign(c->states.size(), {});
        c->timedFrom.assign(c->states.size(), {});
        // The lists hold indices into c->transitions, in file order, so they are built once that
        // list is complete. Take states Idle (0) and Run (1), and transitions 0: * to Idle, 1:
        // Idle to Run with exitTime 0.9, 2: * to Run on a trigger. transitionsFrom becomes {1, 2}
        // for Idle and {0, 2} for Run.
        for (size_t s = 0; s < c->states.size(); ++s) {
            const int state = static_cast<int>(s);
            for (size_t i = 0; i < c->transitions.size(); ++i) {
                const AnimController::Transition& t = c->transitions[i];
                if (t.from >= 0 && t.from != state) continue;
                // Only any-state transitions are filtered here; one that names the same state as
                // both `from` and `to` is kept without a trigger.
                if (t.from < 0 && t.to == state && t.trigger < 0) continue;
                c->transitionsFrom[s].push_back(static_cast<int>(i));
                // Each list narrows the one before: untriggeredFrom leaves out triggered
                // transitions, and timedFrom keeps those of the rest with an exit time of 0 or
                // more.
                if (t.trigger >= 0) continue;
                c->untriggeredFrom[s].push_back(static_cast<int>(i));
                if (t.exitTime >= 0) c->timedFrom[s].push_back(static_cast<int>(i));
            }
        }
    } else if (j) {
        Log::Warn("animator controller " + key + " is not a JSON object");
    }
    const AnimController* raw = c.get();
    // Null is stored for a failed load as well, so later calls return it without reading or
    // warning again.
    cache.emplace(key, std::move(c));
    return raw;
}

// Controllers go first, as they point at clips and a rig. Every clip and controller pointer handed
// out earlier dangles afterwards, so whatever uses one must be gone or reload it.
void ClearAnimationCache() {
    ControllerCache().clear();
    ClipCache().clear();
    detail::RigCache().clear();
}

}  // namespace qv
