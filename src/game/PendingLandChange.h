// A confirmed land move or resignation that the next start of the market applies: its stored marker
// and the market records the change clears.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/Json.h"

namespace qv {

class SaveStore;

/// The marker is written in the same frame as the market's records are deleted, and the save store
/// commits a frame's writes together: after a kill the store holds either the old market whole or
/// the marker, and a start that finds the marker completes the change.
class PendingLandChange {
public:
    static constexpr const char* kSaveKey = "Quorvandell_PendingLand";

    enum class Action : std::int32_t { None = 0, AreaMove = 1, VoluntaryResignation = 2 };

    /// The stored marker (compact).
    struct SaveData {
        Action eAction = Action::None;
        /// The land the change was confirmed in; a record already in another land has had it applied.
        std::int32_t nCurrAreaIdx = 0;
        template <class V>
        void Reflect(V& v) {
            v("eAction", eAction, Range{Action::None, Action::VoluntaryResignation});
            v("nCurrAreaIdx", nCurrAreaIdx, Range<std::int32_t>{0, 1 << 30});
        }
    };

    /// Stores the marker for `action` confirmed in land `nCurrAreaIdx`.
    static void Write(SaveStore& store, Action action, std::int32_t nCurrAreaIdx);
    /// The stored marker; nullopt when there is none or it names no action (an unreadable one is logged).
    static std::optional<SaveData> Read(SaveStore& store);
    static void Clear(SaveStore& store);
    /// Deletes the storage yard's and the reviews' records and every kiosk's menu, recipe and upgrade
    /// records. The shelves, the buildings' costumes, the promotions, the player and the trophies stay.
    static void DeleteMarketRecords(SaveStore& store);
};

}  // namespace qv
