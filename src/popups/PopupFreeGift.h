// The free gift popup, opened by tapping the gold gift box: its button grants gems and feed through the rewarded bonus.
#pragma once
#include <array>
#include <cstdint>

#include "popups/PopupBase.h"

namespace qv {

class PopupFreeGift : public PopupBase {
public:
    /// The kind of a flying gift box.
    enum class Type : std::int32_t { Normal = 0, Gold = 1 };

    /// Two alternative reward buttons; the first is shown.
    std::array<Node*, 2> goBtn{};

    void Create(PopupManager* popupManager) override;
    /// Closes, then asks for the rewarded bonus: granted, it pays three gems and two of every feed.
    void RewardOnClick();
};

}  // namespace qv
