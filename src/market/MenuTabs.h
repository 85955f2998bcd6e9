// The tab buttons of the market's menus: the chosen tab shows selected, every other deselected.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/anim/Animator.h"

namespace qv::menutabs {

/// Shows tab `nIdx` selected and the others deselected.
inline void Select(std::span<Animator* const> tabs, std::int32_t nIdx) {
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        Animator* a = tabs[i];
        if (!a) continue;
        bool chosen = static_cast<std::int32_t>(i) == nIdx;
        // A trigger left from an earlier tab change would otherwise undo this one a frame later.
        a->ResetTrigger(chosen ? "Deselected" : "Selected");
        a->SetTrigger(chosen ? "Selected" : "Deselected");
    }
}

}  // namespace qv::menutabs
