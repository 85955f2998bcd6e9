// The gem store: tabs for gems (earned in play only), feed and costume tickets, the offers and their prices.
#pragma once
#include <array>
#include <cstdint>

#include "popups/PopupBase.h"

namespace qv {

class UserInfo;

class PopupStore : public PopupBase {
public:
    /// Tabs are indexed like StoreType: 0 gems, 1 feed, 2 costume tickets.
    static constexpr int kPageCount = 3;

    UserInfo* CUserInfo = nullptr;
    std::array<Node*, kPageCount> objPanel{};          ///< "Window/Panels/<i>"
    std::array<Node*, kPageCount> objEnableTapBtn{};   ///< "Window/Tabs/<i>/On"
    std::array<Node*, kPageCount> objDisableTapBtn{};  ///< "Window/Tabs/<i>/Off"
    std::int32_t nPageIdx = 0;

    /// Gem prices of the feed offers by button index: one feed ×10 (0 to 3), every feed ×20, every feed ×100.
    static constexpr std::array<std::uint64_t, 6> kFeedPrice{10, 10, 10, 10, 40, 80};
    /// Feeds each offer adds (to its own kind for 0 to 3, to every kind for 4 and 5).
    static constexpr std::array<int, 6> kFeedCount{10, 10, 10, 10, 20, 100};
    /// Gems for the costume-ticket offer (ten tickets).
    static constexpr std::uint64_t kCostumePrice = 50;

    /// The common start, then the feed tab.
    void Create(PopupManager* popupManager) override;
    /// Shows tab `nIdx` (0 to 2) and its selected tab button.
    void MenuOnClick(int nIdx);
    /// Buys feed offer `nIdx` (0 to 5), or says the gems are not enough.
    void FeedOnClick(int nIdx);
    /// Buys the costume tickets, or says the gems are not enough.
    void BuyCustomeOnClick();
    void HandlerClose() override;
};

}  // namespace qv
