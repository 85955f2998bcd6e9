// The stored marker of a confirmed land move or resignation, and the market records it clears.
#include "game/PendingLandChange.h"

#include "game/GVar.h"
#include "platform/Log.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"

namespace qv {

// Keeps one confirmed land change as JSON text under a single key and deletes the market records
// the change makes void. Write replaces an earlier marker, Read turns it back into an action and a
// land without removing it, and the caller ends with Clear.
void PendingLandChange::Write(SaveStore& store, Action action, std::int32_t nCurrAreaIdx) {
    SaveData data{action, nCurrAreaIdx};
    store.SetString(kSaveKey, ToJsonText(data, false));
}

std::optional<PendingLandChange::SaveData> PendingLandChange::Read(SaveStore& store) {
    SaveData data;
    RecordStatus status = LoadRecord(store, kSaveKey, data);
    if (status == RecordStatus::Absent) return std::nullopt;
    // None is also the default of a fresh SaveData, so it cannot stand for a confirmed change.
    if (data.eAction == Action::None) {
        Log::Warn("lands: the pending land change names no move or resignation; nothing is applied");
        return std::nullopt;
    }
    return data;
}

void PendingLandChange::Clear(SaveStore& store) { store.DeleteKey(kSaveKey); }

void PendingLandChange::DeleteMarketRecords(SaveStore& store) {
    store.DeleteKey(GVar::StorageSaveFile);
    store.DeleteKey(GVar::ReviewSaveFile);
    for (int id = 1; id <= 6; ++id) {
        store.DeleteKey(GVar::KioskKey(id));
        store.DeleteKey(GVar::KioskPurchaseKey(id));
        store.DeleteKey(GVar::KioskUpgradeKey(id));
    }
}

}  // namespace qv
