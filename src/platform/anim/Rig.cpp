// Rig files: part slots, parents, rest pose and z order.
#include "platform/anim/Rig.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/anim/AnimClip.h"
#include "platform/resources/Resources.h"

namespace qv {

namespace detail {
// The cache owns the rigs through unique_ptr, so a pointer handed out stays valid while the map
// grows. Clearing the map destroys the rigs, and pointers to them with it.
std::unordered_map<std::string, std::unique_ptr<Rig>>& RigCache() {
    static std::unordered_map<std::string, std::unique_ptr<Rig>> cache;
    return cache;
}
}  // namespace detail

// The first part wins when names repeat. The index is the part's place in `parts`, which the
// parent links and both order lists use too.
int Rig::Index(std::string_view part) const {
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == part) return static_cast<int>(i);
    return -1;
}

namespace {
// Falls back to the default unless the value is an array that starts with two numbers; [3] or
// ["a", 1] gives the default, and further elements are ignored.
Vec2 ReadVec(const nlohmann::ordered_json& j, const char* key, Vec2 def) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return def;
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}
}  // namespace

const Rig* LoadRig(std::string_view name) {
    auto& cache = detail::RigCache();
    std::string key(name);
    // A failed load is cached as nullptr too, so a missing rig is not looked up again until the
    // cache is cleared.
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    std::unique_ptr<Rig> rig;
    const std::string path = "Anim/Rigs/" + key;
    const nlohmann::ordered_json* j = Resources::GetJson(path);
    if (j && j->is_object() && j->contains("parts") && (*j)["parts"].is_array()) {
        rig = std::make_unique<Rig>();
        rig->name = key;
        // Parent names are kept aside until all parts are read, so a part may name a parent that
        // comes later in the file. A skipped part adds to neither list, which keeps their indices
        // matched.
        std::vector<std::string> parents;
        for (const auto& p : (*j)["parts"]) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
                Log::Warn("rig " + path + ": a part without a name; skipped");
                continue;
            }
            RigPart part;
            part.name = p["name"].get<std::string>();
            part.pos = ReadVec(p, "pos", {});
            part.pivot = ReadVec(p, "pivot", {0.5f, 0.5f});
            part.scale = ReadVec(p, "scale", {1, 1});
            part.rot = p.contains("rot") && p["rot"].is_number() ? p["rot"].get<float>() : 0;
            part.z = p.contains("z") && p["z"].is_number() ? p["z"].get<int>() : 0;
            if (p.contains("sprite") && p["sprite"].is_string()) part.sprite = p["sprite"].get<std::string>();
            parents.push_back(p.contains("parent") && p["parent"].is_string() ? p["parent"].get<std::string>()
                                                                              : "");
            rig->parts.push_back(std::move(part));
        }
        for (size_t i = 0; i < rig->parts.size(); ++i) {
            if (parents[i].empty()) continue;
            int pi = rig->Index(parents[i]);
            // A part naming itself is treated like an unknown parent: it is reported and stays
            // without one.
            if (pi < 0 || pi == static_cast<int>(i)) {
                Log::Warn("rig " + path + ": part " + rig->parts[i].name + " has an unknown parent " +
                          parents[i]);
            } else {
                rig->parts[i].parent = pi;
            }
        }
        // Parents before children; a cycle is broken by detaching the part that closes it.
        std::vector<int> state(rig->parts.size(), 0);
        std::function<void(int)> visit = [&](int i) {
            if (state[static_cast<size_t>(i)] == 2) return;
            if (state[static_cast<size_t>(i)] == 1) {
                Log::Warn("rig " + path + ": parent cycle at " + rig->parts[static_cast<size_t>(i)].name);
                rig->parts[static_cast<size_t>(i)].parent = -1;
                return;
            }
            // 1 marks a part whose parents are still being walked, 2 one already placed in
            // evalOrder. If part 0 hangs on part 2, the visit to 0 places 2 first and the later
            // visit to 2 returns at once.
            state[static_cast<size_t>(i)] = 1;
            int p = rig->parts[static_cast<size_t>(i)].parent;
            if (p >= 0) visit(p);
            state[static_cast<size_t>(i)] = 2;
            rig->evalOrder.push_back(i);
        };
        for (size_t i = 0; i < rig->parts.size(); ++i) visit(static_cast<int>(i));
        for (size_t i = 0; i < rig->parts.size(); ++i) rig->drawOrder.push_back(static_cast<int>(i));
        // Lower z comes first. The sort is stable, so parts of equal z keep their file order: z
        // values 1, 0, 1 give the order 1, 0, 2.
        std::stable_sort(rig->drawOrder.begin(), rig->drawOrder.end(), [&](int a, int b) {
            return rig->parts[static_cast<size_t>(a)].z < rig->parts[static_cast<size_t>(b)].z;
        });
    } else if (j) {
        Log::Warn("rig " + path + " has no \"parts\" array");
    }
    // The raw pointer is taken before the move into the cache empties `rig`.
    const Rig* raw = rig.get();
    cache.emplace(key, std::move(rig));
    return raw;
}

}  // namespace qv
