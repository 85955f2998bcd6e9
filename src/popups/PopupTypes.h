// The kinds of popup, the message box modes and what the not-enough question can be about.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

/// Each kind's template is "Prefab/Popup/" + its name. The gaps (7, 8) are kinds the game no longer has.
enum class PopupType : std::int32_t {
    PopupNewProduct = 0,
    PopupOfflineEarn = 1,
    PopupTrophy = 2,
    PopupOption = 3,
    PopupDailyReward = 4,
    PopupMsgBox = 5,
    PopupReview = 6,
    PopupStore = 9,
    PopupFreeGift = 10,
    PopupCloudSave = 11,
    PopupCostume = 12,
    PopupEmployee = 13,
    PopupLands = 14,
    PopupAchievement = 15,
    PopupLeaderboard = 16,
};

/// Every kind, in value order.
inline constexpr PopupType kPopupTypes[] = {
    PopupType::PopupNewProduct, PopupType::PopupOfflineEarn, PopupType::PopupTrophy,  PopupType::PopupOption,
    PopupType::PopupDailyReward, PopupType::PopupMsgBox,     PopupType::PopupReview,  PopupType::PopupStore,
    PopupType::PopupFreeGift,   PopupType::PopupCloudSave,   PopupType::PopupCostume, PopupType::PopupEmployee,
    PopupType::PopupLands,      PopupType::PopupAchievement, PopupType::PopupLeaderboard,
};

/// The kind's name, as in its template path; "" for a value that names no kind.
std::string_view PopupTypeName(PopupType type);

enum class MsgBoxType : std::int32_t { None = 0, Modal = 1, OK = 2, YesNo = 3 };

/// What the player lacks; for Feed and CostumeTicket also the store page that sells it.
enum class StoreType : std::int32_t { Gem = 0, Feed = 1, CostumeTicket = 2 };

}  // namespace qv
