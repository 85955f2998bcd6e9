// The store: tabs for gems (earned in play only), feed and costume tickets; its close runs the stored callback.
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

    /// The common start, then the feed tab.
    void Create(PopupManager* popupManager) override;
    /// Shows tab `nIdx` (0 to 2) and its selected tab button.
    void MenuOnClick(int nIdx);
    void HandlerClose() override;
};

}  // namespace qv
