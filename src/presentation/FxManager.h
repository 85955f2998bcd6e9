// The twelve one-shot visual effects: templates loaded once, copies created under a parent on request.
#pragma once
#include <array>
#include <cstdint>

#include "platform/Json.h"

namespace qv {

class Node;

class FxManager {
public:
    enum class FX : std::int32_t {
        Fx_Upgrade_InfoCenter = 0, Fx_Upgrade_Alchemy, Fx_Upgrade_WeaponSmith, Fx_Upgrade_Archery,
        Fx_Upgrade_Kitchen, Fx_Upgrade_Armory, Fx_Upgrade_Storage, Fx_MergeProduct, Fx_Crash, Fx_Cool,
        Fx_ChangeCloth, Fx_Dungeon_Feeding, Length
    };
    static const char* Name(FX fx);

    /// The single manager, created on first access; it outlives scene changes.
    static FxManager* instance();
    static bool isLoad;

    std::array<const Json*, static_cast<std::size_t>(FX::Length)> prefFx{};

    /// Loads the 12 templates; later calls do nothing.
    void Init();
    /// A copy of the effect's template as a child of `parent`, or null when the template is missing or
    /// `parent` is hidden (nobody would see it play).
    Node* ShowFx(FX fx, Node* parent);
};

}  // namespace qv
