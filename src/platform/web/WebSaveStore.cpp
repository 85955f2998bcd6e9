// The save store in a browser: the same records and keys, kept in the page's IndexedDB; each frame's
// writes go there in one transaction at the end of the frame, as the desktop commits its SQLite file.
#include <charconv>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"

extern "C" {
int qv_store_open(const char* dir);
char* qv_store_error();
char* qv_store_take_rows();
void qv_store_commit(const char* json);
}

namespace qv {

namespace {

// The page reads every record before the game starts (IndexedDB answers only asynchronously), so the
// store serves reads from memory and hands writes to the page. The class keeps the desktop's layout;
// the records of each open store live here beside it.
using Records = std::unordered_map<std::string, std::string>;
std::unordered_map<const SaveStore*, Records>& Opened() {
    // Never freed: the stores are static too and may close after this table would have gone.
    static auto* opened = new std::unordered_map<const SaveStore*, Records>();
    return *opened;
}

std::string TakeText(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

SaveStore::~SaveStore() { Close(); }

SaveStore& SaveStore::Main() {
    static SaveStore store;
    return store;
}

std::filesystem::path DefaultDataDir() { return "/saves/default"; }

SaveStore::OpenResult SaveStore::Open(const std::filesystem::path& dir) {
    Close();
    const int status = qv_store_open(dir.string().c_str());
    if (status != 0) {
        const std::string why = TakeText(qv_store_error());
        if (status == 1)
            return {OpenStatus::Locked, "The game is already open in another tab of this browser: close that tab, or play there."};
        return {OpenStatus::CannotWrite, "cannot keep the save in this browser (" + why +
                                             "): the game does not start when it cannot save"};
    }
    Records records;
    const Json rows = Json::parse(TakeText(qv_store_take_rows()), nullptr, false);
    if (rows.is_array())
        for (const Json& row : rows)
            if (row.is_array() && row.size() == 2 && row[0].is_string() && row[1].is_string())
                records[row[0].get<std::string>()] = row[1].get<std::string>();
    Log::Info("save store: " + std::to_string(records.size()) + " records in the browser's store");
    Opened()[this] = std::move(records);
    return {};
}

bool SaveStore::OpenInMemory() {
    Close();
    Opened()[this];
    return true;
}

void SaveStore::Close() {
    if (!Opened().count(this)) return;
    EndFrame();
    Opened().erase(this);
    pending_.clear();
    pendingOrder_.clear();
    held_ = false;
}

void SaveStore::EndFrame() {
    auto it = Opened().find(this);
    if (it == Opened().end() || pending_.empty()) return;
    Json rows = Json::array();
    for (const std::string& key : pendingOrder_) {
        const std::optional<std::string>& value = pending_.at(key);
        if (value) {
            it->second[key] = *value;
            rows.push_back(Json::array({key, *value}));
        } else {
            it->second.erase(key);
            rows.push_back(Json::array({key, nullptr}));
        }
    }
    // The page keeps a batch IndexedDB refused and writes it again before the next one.
    qv_store_commit(rows.dump().c_str());
    pending_.clear();
    pendingOrder_.clear();
}

bool SaveStore::HasKey(std::string_view key) { return GetString(key).has_value(); }

std::optional<std::string> SaveStore::GetString(std::string_view key) {
    auto it = Opened().find(this);
    if (it == Opened().end()) return std::nullopt;
    const std::string k(key);
    if (auto p = pending_.find(k); p != pending_.end()) return p->second;
    if (auto r = it->second.find(k); r != it->second.end()) return r->second;
    return std::nullopt;
}

std::string SaveStore::GetString(std::string_view key, std::string_view fallback) {
    auto v = GetString(key);
    return v ? *v : std::string(fallback);
}

void SaveStore::SetString(std::string_view key, std::string_view value) {
    if (!Opened().count(this) || Held(key)) return;
    auto [it, added] = pending_.try_emplace(std::string(key));
    if (added) pendingOrder_.push_back(it->first);
    it->second = std::string(value);
}

int SaveStore::GetInt(std::string_view key, int fallback) {
    auto text = GetString(key);
    if (!text) return fallback;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || ptr != text->data() + text->size()) return fallback;
    return value;
}

void SaveStore::SetInt(std::string_view key, int value) { SetString(key, std::to_string(value)); }

void SaveStore::DeleteKey(std::string_view key) {
    if (!Opened().count(this) || Held(key)) return;
    auto [it, added] = pending_.try_emplace(std::string(key));
    if (added) pendingOrder_.push_back(it->first);
    it->second.reset();
}

// The browser's store keeps no copies of itself: IndexedDB commits whole transactions or none, and a page
// cannot keep files beside it.
bool SaveStore::BackUpIfDue(std::int64_t) { return false; }

std::filesystem::path SaveStore::BackUp(std::int64_t, std::string& error) {
    error = "the browser's store keeps no backups";
    return {};
}

std::vector<std::filesystem::path> SaveStore::Backups() const { return {}; }

}  // namespace qv
