// Export and import of the save as one file.
#include "services/SaveFileTransfer.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "platform/SaveStore.h"

namespace qv {

namespace fs = std::filesystem;

namespace {
// About the three seconds a start waits for a lock held elsewhere.
constexpr int kCommitAttempts = 30;
constexpr int kCommitRetryMs = 100;
}  // namespace

bool SaveFileTransfer::Export(SaveStore& store, const fs::path& file, std::int64_t nowTicks, std::string& error) {
    auto text = CloudSaveData::FromStore(store, nowTicks).ToText(error);
    if (!text) return false;
    // Written beside the file and renamed over it: a full disk or a kill never leaves half a bundle
    // where the player keeps the last good one.
    fs::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + partial.string() + ": " + std::strerror(errno);
            return false;
        }
        out << *text << '\n';
        out.close();
        if (out.fail()) {
            std::error_code ec;
            fs::remove(partial, ec);
            error = "cannot write " + partial.string() + " (is the disk full?)";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(partial, file, ec);
    if (ec) {
        fs::remove(partial, ec);
        error = "cannot write " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

std::optional<CloudSaveData> SaveFileTransfer::Read(const fs::path& file, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
        error = file.string() + " is a folder, not a save file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    auto bundle = CloudSaveData::Parse(text, error);
    if (!bundle) error = file.string() + ": " + error;
    return bundle;
}

bool SaveFileTransfer::Import(SaveStore& store, const CloudSaveData& bundle, std::int64_t nowTicks, fs::path& backup,
                              std::string& error) {
    // The save being replaced stays one backup away, whatever the time of the last one.
    backup = store.BackUp(nowTicks, error);
    if (backup.empty()) {
        error = "cannot back up the current save first (" + error + ")";
        return false;
    }
    bundle.WriteTo(store);
    // One commit takes them all; a lock another program holds is waited for as a start waits for one.
    for (int attempt = 0; attempt < kCommitAttempts; ++attempt) {
        store.EndFrame();
        if (!store.dirty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kCommitRetryMs));
    }
    error = "the records could not be committed (see the log); the store tries once more as it closes";
    return false;
}

}  // namespace qv
