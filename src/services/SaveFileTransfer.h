// The save written to a file the player keeps or moves by hand, and read back from one: the cloud bundle's layout.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "services/CloudSaveData.h"

namespace qv {

class SaveStore;

class SaveFileTransfer {
public:
    /// Writes the bundle of `store`, dated `nowTicks`, to `file` (whole or not at all); false with the reason.
    static bool Export(SaveStore& store, const std::filesystem::path& file, std::int64_t nowTicks, std::string& error);
    /// The bundle in `file`, checked completely (CloudSaveData::Parse); nullopt with the reason. The
    /// store is not touched: it need not even be open.
    static std::optional<CloudSaveData> Read(const std::filesystem::path& file, std::string& error);
    /// Backs the store up, then writes the bundle's records into it and commits them in one transaction.
    /// False with the reason (nothing written) when the backup or the commit fails; `backup` names the copy.
    static bool Import(SaveStore& store, const CloudSaveData& bundle, std::int64_t nowTicks,
                       std::filesystem::path& backup, std::string& error);
};

}  // namespace qv
