// What the desktop's store (SQLite) and the browser's (IndexedDB) share: holding writes while a restored save
// waits for the restart.
#include <string>

#include "platform/Log.h"
#include "platform/SaveStore.h"

namespace qv {

void SaveStore::HoldWrites(bool hold) {
    held_ = hold;
    heldDropped_ = 0;
}

bool SaveStore::Held(std::string_view key) {
    if (!held_) return false;
    if (heldDropped_++ == 0) Log::Info("save store: writes are held; '" + std::string(key) + "' and what follows are not saved");
    return true;
}

}  // namespace qv
