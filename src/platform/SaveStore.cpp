// SQLite-backed save store: WAL journal, synchronous=NORMAL, one transaction per frame, checked when opened.
#include "platform/SaveStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <unordered_set>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#define QV_POSIX_FILES 1
#endif

#include "platform/Clock.h"
#include "platform/Log.h"

namespace qv {

namespace fs = std::filesystem;

namespace {

// While the game plays, a lock held by another program must not freeze frames: a write that meets one
// gives up quickly and is retried at the next frame.
constexpr int kPlayBusyTimeoutMs = 50;

// Everything the store creates (folder, database, journal, shared memory, lock) is the player's alone.
class PrivateFiles {
public:
#ifdef QV_POSIX_FILES
    PrivateFiles() : old_(::umask(077)) {}
    ~PrivateFiles() { ::umask(old_); }

private:
    mode_t old_;
#endif
};

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

#ifdef QV_POSIX_FILES
// Narrows a file that others may read or write to the player's alone.
void MakePrivate(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) ::fchmod(fd, 0600);
}
#endif

// Files from older builds were made 0644: narrow them, but never through a symbolic link (it may point
// at a file that is not ours to change). Only while SQLite does not hold the file: on Linux, closing any
// descriptor of a file drops every POSIX lock the process holds on it, SQLite's included, and another
// program that opens the store and closes it again would then take itself for the last connection and
// delete the log the game still writes into.
void MakePrivateBeforeOpen(const fs::path& file) {
#ifdef QV_POSIX_FILES
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    MakePrivate(fd);
    ::close(fd);
#else
    (void)file;
#endif
}

bool IsLink(const fs::path& file) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(file, ec));
}

bool Present(const fs::path& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (text.empty() || text == "not an error") text = sqlite3_errstr(rc);
    return text;
}

std::string ColumnText(sqlite3_stmt* st, int col) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return text ? text : "";
}

// The first column of the first row of `sql`, or nullopt when it does not run.
std::optional<std::string> QueryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::optional<std::string> out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = ColumnText(st, 0);
    sqlite3_finalize(st);
    return out;
}

constexpr const char* kBackupFolder = "backups";
constexpr std::string_view kBackupPrefix = "save-";
constexpr std::string_view kBackupExtension = ".db";
// A copy being written; it gets its name only once it is whole, so a kill never leaves a torn backup.
constexpr std::string_view kPartial = ".partial";

struct BackupFile {
    fs::path path;
    std::int64_t ticks = 0;  // when it was taken, to the second
    int n = 1;               // the second and later copies taken in the same second
};

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// "save-20261224-090000.db", or "save-20261224-090000-2.db" for a second copy in the same second.
std::optional<BackupFile> ParseBackupName(const fs::path& path) {
    const std::string name = path.filename().string();
    std::string_view core = name;
    if (!core.starts_with(kBackupPrefix) || !core.ends_with(kBackupExtension)) return std::nullopt;
    core = core.substr(kBackupPrefix.size(), core.size() - kBackupPrefix.size() - kBackupExtension.size());
    if (core.size() < 15 || core[8] != '-' || !AllDigits(core.substr(0, 8)) || !AllDigits(core.substr(9, 6)))
        return std::nullopt;
    LocalDateTime date{Number(core.substr(0, 4)), Number(core.substr(4, 2)), Number(core.substr(6, 2)),
                       Number(core.substr(9, 2)),  Number(core.substr(11, 2)), Number(core.substr(13, 2))};
    if (!Clock::IsValidDate(date)) return std::nullopt;
    BackupFile out{path, Clock::TicksFromDate(date), 1};
    if (core.size() > 15) {
        if (core[15] != '-' || !AllDigits(core.substr(16)) || core.size() > 20) return std::nullopt;
        out.n = Number(core.substr(16));
        if (out.n < 2) return std::nullopt;
    }
    return out;
}

// The finished backups in `folder`, newest first.
std::vector<BackupFile> ListBackups(const fs::path& folder) {
    std::vector<BackupFile> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (auto backup = ParseBackupName(it->path())) out.push_back(std::move(*backup));
    }
    std::sort(out.begin(), out.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.ticks != b.ticks ? a.ticks > b.ticks : a.n > b.n;
    });
    return out;
}

// What a copy cut short by a kill or a full disk left behind: only this store ever writes in its folder.
void RemovePartials(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> partials;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(kBackupPrefix) && name.find(kPartial) != std::string::npos) partials.push_back(it->path());
    }
    for (const fs::path& p : partials) fs::remove(p, ec);
}

// A renamed file survives a power cut only once its folder's entry is on the disk.
void SyncFolder(const fs::path& folder) {
#ifdef QV_POSIX_FILES
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    (void)folder;
#endif
}

// Every record of a backup that passes its full check; nullopt for a damaged or unreadable one.
std::optional<std::vector<std::pair<std::string, std::string>>> ReadBackup(const fs::path& file) {
    sqlite3* db = nullptr;
    std::optional<std::vector<std::pair<std::string, std::string>>> rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        QueryText(db, "PRAGMA integrity_check") == "ok") {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv ORDER BY key", -1, &st, nullptr) == SQLITE_OK) {
            rows.emplace();
            int rc = 0;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                auto* value = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                rows->emplace_back(ColumnText(st, 0),
                                   std::string(value ? value : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 1))));
            }
            if (rc != SQLITE_DONE) rows.reset();
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

}  // namespace

SaveStore::~SaveStore() { Close(); }

SaveStore& SaveStore::Main() {
    static SaveStore store;
    return store;
}

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "quorvandell";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quorvandell";
    return std::filesystem::current_path() / "quorvandell-data";
}

SaveStore::CheckResult SaveStore::OpenChecked(const fs::path& file) {
    auto fail = [this](int rc, const std::string& stage) {
        CheckResult out;
        out.reason = stage + ": " + ErrorText(db_, rc);
        switch (rc & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED: out.check = Check::Locked; break;
            case SQLITE_NOTADB:
            case SQLITE_CORRUPT: out.check = Check::Broken; break;
            default: out.check = Check::CannotWrite; break;
        }
        return out;
    };
    bool existed = Present(file);
    // The log and its index that SQLite creates later take the file's own mode, whatever the umask.
    if (!IsLink(file))
        for (const char* suffix : {"", "-wal", "-shm"}) MakePrivateBeforeOpen(WithSuffix(file, suffix));
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        CheckResult out = fail(rc, "open");
        if (!existed && out.check == Check::CannotWrite) out.check = Check::CannotCreate;
        return out;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, lockWaitMs_);
    // SQLite quietly falls back to reading when it may not write; a store that cannot save is refused.
    if (sqlite3_db_readonly(db_, "main") == 1) return {Check::CannotWrite, "the file is read-only"};

    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "check");
    rc = sqlite3_step(stmt);
    std::string verdict = rc == SQLITE_ROW ? ColumnText(stmt, 0) : "";
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return fail(rc, "check");
    if (verdict != "ok") {
        // The verdict lists every problem on its own line under a heading; the first one says enough.
        std::size_t heading = verdict.find("***\n");
        std::size_t start = heading == std::string::npos ? 0 : heading + 4;
        std::string first = verdict.substr(start, verdict.find('\n', start) - start);
        return {Check::Broken, "check: " + (first.empty() ? verdict : first)};
    }

    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "journal mode");
    rc = sqlite3_step(stmt);
    std::string mode = rc == SQLITE_ROW ? ColumnText(stmt, 0) : "";
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return fail(rc, "journal mode");
    if (mode != "wal") return {Check::CannotWrite, "journal mode: cannot keep a write-ahead log beside the file"};

    // Taking the write lock once proves both that the file can be written and that no one else holds it.
    const char* steps[] = {"BEGIN IMMEDIATE",
                           "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)", "COMMIT"};
    for (const char* sql : steps) {
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            CheckResult out = fail(rc, "first write");
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return out;
        }
    }
    sqlite3_busy_timeout(db_, kPlayBusyTimeoutMs);
    if (!Prepare()) return {Check::CannotWrite, std::string("prepare: ") + sqlite3_errmsg(db_)};
    return {};
}

SaveStore::Rows SaveStore::Salvage() {
    Rows rows;
    if (!db_) return rows;
    // Keep the damaged file and its log exactly as they are for whoever inspects them.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::unordered_set<std::string> seen;
    auto take = [&](sqlite3_stmt* st, int keyCol, int valueCol) {
        auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, keyCol));
        auto* value = reinterpret_cast<const char*>(sqlite3_column_text(st, valueCol));
        if (!key || !value || seen.count(key)) return;
        seen.emplace(key);
        rows.emplace_back(key, std::string(value, static_cast<std::size_t>(sqlite3_column_bytes(st, valueCol))));
    };
    // A damaged page ends a scan: read from both ends, then look up whatever the key index still knows.
    for (const char* sql : {"SELECT key, value FROM kv ORDER BY rowid", "SELECT key, value FROM kv ORDER BY rowid DESC"}) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) take(st, 0, 1);
        sqlite3_finalize(st);
    }
    std::vector<std::string> keys;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key FROM kv INDEXED BY sqlite_autoindex_kv_1 ORDER BY key", -1, &st, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            if (auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0)); key && !seen.count(key))
                keys.emplace_back(key);
    sqlite3_finalize(st);
    st = nullptr;
    if (!keys.empty() && sqlite3_prepare_v2(db_, "SELECT key, value FROM kv WHERE key=?1", -1, &st, nullptr) == SQLITE_OK) {
        for (const std::string& key : keys) {
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) take(st, 0, 1);
        }
    }
    sqlite3_finalize(st);
    return rows;
}

SaveStore::OpenResult SaveStore::Open(const fs::path& dir) {
    Close();
    PrivateFiles privateFiles;
    const fs::path file = dir / "save.db";
    auto refuse = [this, &file](OpenStatus status, const std::string& reason) {
        Forget();
        OpenResult out{status, {}};
        switch (status) {
            case OpenStatus::Locked:
                out.message = "the save store " + file.string() +
                              " is in use by another copy of the game (or another program); close it and start again";
                break;
            case OpenStatus::CannotWrite:
                out.message = "cannot save to " + file.string() + " (" + reason +
                              "); check that the file and its folder can be written: the game does not start when it cannot save";
                break;
            case OpenStatus::CannotCreate:
                out.message = "cannot create the save store " + file.string() + " (" + reason + ")";
                break;
            case OpenStatus::Opened: break;
        }
        return out;
    };

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return refuse(OpenStatus::CannotCreate, "folder " + dir.string() + ": " + ec.message());
    dir_ = dir;

#ifdef QV_POSIX_FILES
    // A second copy of the game would overwrite this one's records with its own: one session per store.
    const fs::path lockFile = WithSuffix(file, ".lock");
    sessionLock_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (sessionLock_ < 0) {
        int err = errno;
        if (err == ENOENT) return refuse(OpenStatus::CannotCreate, lockFile.string() + ": " + std::strerror(err));
        return refuse(OpenStatus::CannotWrite, lockFile.string() + ": " + std::strerror(err));
    }
    MakePrivate(sessionLock_);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs_);
    while (::flock(sessionLock_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) break;  // no locking on this file system: go without
        if (std::chrono::steady_clock::now() >= deadline) return refuse(OpenStatus::Locked, "session lock");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
#endif

    Rows carried;
    std::string brokenNote;
    for (int attempt = 0;; ++attempt) {
        CheckResult check = OpenChecked(file);
        if (check.check == Check::Ok) break;
        if (check.check == Check::Locked) return refuse(OpenStatus::Locked, check.reason);
        if (check.check == Check::CannotCreate) return refuse(OpenStatus::CannotCreate, check.reason);
        if (check.check == Check::CannotWrite || attempt > 0) return refuse(OpenStatus::CannotWrite, check.reason);

        carried = Salvage();
        sqlite3_close(db_);
        db_ = nullptr;
        // Keep the damaged file for inspection instead of deleting a player's progress.
        fs::path aside;
        for (int n = 1; n < 10000 && aside.empty(); ++n) {
            fs::path candidate = WithSuffix(file, ".broken-" + std::to_string(n));
            if (!Present(candidate) && !Present(WithSuffix(candidate, "-wal"))) aside = candidate;
        }
        if (aside.empty()) return refuse(OpenStatus::CannotWrite, check.reason + "; no free name to move it aside");
        fs::rename(file, aside, ec);
        if (ec) return refuse(OpenStatus::CannotWrite, check.reason + "; cannot move it aside: " + ec.message());
        std::string moved = "moved it to " + aside.string();
        // A linked file keeps its journals beside its target, where the moved link still finds them.
        // Otherwise they belong to the damaged file and go with it: SQLite would replay them onto a new store.
        if (!IsLink(aside)) {
            for (const char* journal : {"-wal", "-journal"}) {
                fs::path side = WithSuffix(file, journal);
                if (Present(side) && fs::file_size(side, ec) == 0) fs::remove(side, ec);  // nothing in it to keep
                if (!Present(side)) continue;
                fs::rename(side, WithSuffix(aside, journal), ec);
                if (!ec) {
                    moved += std::string(" with its ") + journal + " file";
                } else if (fs::remove(side, ec)) {
                    moved += std::string(" (its ") + journal + " file could not be kept and was removed)";
                } else {
                    return refuse(OpenStatus::CannotWrite, check.reason + "; cannot move its " + journal + " file aside");
                }
            }
            fs::remove(WithSuffix(file, "-shm"), ec);  // only an index of the log, rebuilt from it
        }
        brokenNote = file.string() + " is damaged (" + check.reason + "); " + moved;
    }
    if (!brokenNote.empty()) {
        for (const auto& [key, value] : carried) SetString(key, value);
        std::string recovered = RecoverFromBackups(carried);
        EndFrame();
        Log::Error("save store: " + brokenNote + " and started a new store with the " + std::to_string(carried.size()) +
                   " records that could still be read" + recovered);
    }
    return {};
}

std::string SaveStore::RecoverFromBackups(const Rows& carried) {
    const fs::path folder = dir_ / kBackupFolder;
    const auto backups = ListBackups(folder);
    const char* newGame = carried.empty() ? ": a new game starts" : "";
    if (backups.empty()) return std::string("; there is no backup to take the rest from") + newGame;
    std::unordered_set<std::string> held;
    for (const auto& row : carried) held.insert(row.first);
    int damaged = 0;
    for (const BackupFile& backup : backups) {
        auto rows = ReadBackup(backup.path);
        if (!rows) {
            ++damaged;
            continue;
        }
        std::string keys;
        std::size_t given = 0;
        for (const auto& [key, value] : *rows) {
            if (held.count(key)) continue;
            SetString(key, value);
            keys += (given++ ? ", " : "") + key;
        }
        std::string skipped =
            damaged ? " (" + std::to_string(damaged) + " newer backup" + (damaged > 1 ? "s fail" : " fails") + " its check)" : "";
        if (given == 0) return "; the newest good backup " + backup.path.string() + skipped + " holds nothing more" + newGame;
        return "; the newest good backup " + backup.path.string() + skipped + " gave the " + std::to_string(given) +
               " records the damaged file no longer held: " + keys;
    }
    return "; none of the " + std::to_string(damaged) + " backups in " + folder.string() +
           " passes its check, so nothing more could be recovered" + newGame;
}

bool SaveStore::BackUpIfDue(std::int64_t nowTicks) {
    if (!db_ || dir_.empty()) return false;
    const fs::path folder = dir_ / kBackupFolder;
    RemovePartials(folder);
    // A backup stamped after now (the clock was set back) says nothing about the last hour.
    for (const BackupFile& backup : ListBackups(folder))
        if (backup.ticks <= nowTicks && nowTicks - backup.ticks < kBackupIntervalTicks) return false;
    // A store without a record (a first start) has nothing to keep yet.
    if (QueryText(db_, "SELECT EXISTS(SELECT 1 FROM kv)") == "0") return false;
    std::string error;
    if (!BackUp(nowTicks, error).empty()) return true;
    Log::Error("save store: could not take a backup (" + error + "); the game goes on without one");
    return false;
}

fs::path SaveStore::BackUp(std::int64_t nowTicks, std::string& error) {
    error.clear();
    if (!db_ || dir_.empty()) {
        error = "the store is not open on a file";
        return {};
    }
    // A backup holds what has been committed; writes still waiting for a lock held elsewhere are not a save yet.
    EndFrame();
    if (inTransaction_) {
        error = std::string("writes are waiting for a commit: ") + sqlite3_errmsg(db_);
        return {};
    }
    PrivateFiles privateFiles;
    const fs::path folder = dir_ / kBackupFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder.string() + ": " + ec.message();
        return {};
    }
    RemovePartials(folder);
    const LocalDateTime at = Clock::DateFromTicks(nowTicks);
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%.*s%04d%02d%02d-%02d%02d%02d", static_cast<int>(kBackupPrefix.size()),
                  kBackupPrefix.data(), at.year, at.month, at.day, at.hour, at.minute, at.second);
    fs::path target;
    for (int n = 1; n < 1000 && target.empty(); ++n) {
        fs::path candidate = folder / (stamp + (n > 1 ? "-" + std::to_string(n) : std::string()) + std::string(kBackupExtension));
        if (!Present(candidate)) target = candidate;
    }
    if (target.empty()) {
        error = "no free name in " + folder.string();
        return {};
    }
    const fs::path partial = WithSuffix(target, std::string(kPartial));

    // SQLite's online backup reads the store through the game's own connection, page by page in one read
    // transaction: a consistent copy, and no second descriptor of the store's files is ever opened.
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(partial.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(copy, 1);
        if (sqlite3_backup* job = sqlite3_backup_init(copy, "main", db_, "main")) {
            rc = sqlite3_backup_step(job, -1);
            int finished = sqlite3_backup_finish(job);
            if (rc != SQLITE_DONE) error = "copy: " + std::string(sqlite3_errstr(rc));
            else if (finished != SQLITE_OK) error = "copy: " + ErrorText(copy, finished);
        } else {
            error = "copy: " + ErrorText(copy, sqlite3_errcode(copy));
        }
        // The copy of a store kept with a write-ahead log would need a log of its own to be read: a backup
        // is one plain file that any tool opens, also read-only.
        if (error.empty() && QueryText(copy, "PRAGMA journal_mode=DELETE") != "delete")
            error = "copy: cannot make it a single file: " + ErrorText(copy, sqlite3_errcode(copy));
    } else {
        error = "cannot create " + partial.string() + ": " + ErrorText(copy, rc);
    }
    if (sqlite3_close(copy) != SQLITE_OK && error.empty()) error = "copy: cannot close " + partial.string();
    if (!error.empty()) {
        RemovePartials(folder);
        return {};
    }
    // Room first, then the new name: the folder never holds more than kBackupsKept finished copies, also
    // when the game is killed in between.
    auto kept = ListBackups(folder);
    for (std::size_t i = kBackupsKept - 1; i < kept.size(); ++i) fs::remove(kept[i].path, ec);
    fs::rename(partial, target, ec);
    if (ec) {
        error = "cannot name " + target.string() + ": " + ec.message();
        RemovePartials(folder);
        return {};
    }
    SyncFolder(folder);
    return target;
}

std::vector<fs::path> SaveStore::Backups() const {
    std::vector<fs::path> out;
    if (dir_.empty()) return out;
    for (BackupFile& backup : ListBackups(dir_ / kBackupFolder)) out.push_back(std::move(backup.path));
    return out;
}

bool SaveStore::OpenInMemory() {
    Close();
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) {
        Forget();
        return false;
    }
    if (!Exec("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)") || !Prepare()) {
        Forget();
        return false;
    }
    return true;
}

bool SaveStore::Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Log::Error(std::string("save store: ") + (err ? err : "error") + " in " + sql);
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool SaveStore::Prepare() {
    if (!Exec("PRAGMA synchronous=NORMAL")) return false;
    auto prep = [this](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
    };
    return prep("SELECT value FROM kv WHERE key=?1", &get_) &&
           prep("INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
                &put_) &&
           prep("DELETE FROM kv WHERE key=?1", &del_) && prep("BEGIN", &begin_) && prep("COMMIT", &commit_);
}

void SaveStore::Forget() {
    for (sqlite3_stmt** s : {&get_, &put_, &del_, &begin_, &commit_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    dir_.clear();
    inTransaction_ = false;
    needReplay_ = false;
    failing_ = false;
    pending_.clear();
    pendingOrder_.clear();
#ifdef QV_POSIX_FILES
    if (sessionLock_ >= 0) ::close(sessionLock_);  // closing releases the lock
#endif
    sessionLock_ = -1;
}

void SaveStore::Close() {
    held_ = false;
    if (db_) {
        EndFrame();
        if (!pending_.empty())
            Log::Error("save store: closing with " + std::to_string(pending_.size()) +
                       " records that could not be saved: " + sqlite3_errmsg(db_));
    }
    Forget();
}

bool SaveStore::Begin() {
    if (inTransaction_) return true;
    sqlite3_reset(begin_);
    inTransaction_ = sqlite3_step(begin_) == SQLITE_DONE;
    sqlite3_reset(begin_);
    return inTransaction_;
}

void SaveStore::ReportFailure(const std::string& what) {
    if (failing_) return;
    failing_ = true;
    Log::Error("save store: " + what + ": " + sqlite3_errmsg(db_) + "; the changes are kept and saved as soon as it works");
}

bool SaveStore::Apply(const std::string& key, const std::optional<std::string>& value) {
    if (!Begin()) return false;
    sqlite3_stmt* st = value ? put_ : del_;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) sqlite3_bind_text(st, 2, value->data(), static_cast<int>(value->size()), SQLITE_STATIC);
    bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
}

bool SaveStore::Replay() {
    if (inTransaction_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    inTransaction_ = false;
    // In the order the records were first written this frame, as the game wrote them.
    for (const std::string& key : pendingOrder_)
        if (!Apply(key, pending_.at(key))) return false;
    needReplay_ = false;
    return true;
}

void SaveStore::EndFrame() {
    if (!db_ || (!inTransaction_ && pending_.empty())) return;
    if (needReplay_ && !Replay()) {
        ReportFailure("cannot write " + std::to_string(pending_.size()) + " records");
        return;
    }
    sqlite3_reset(commit_);
    int rc = sqlite3_step(commit_);
    sqlite3_reset(commit_);
    if (rc == SQLITE_DONE) {
        if (failing_) Log::Warn("save store: saving works again");
        inTransaction_ = false;
        failing_ = false;
        pending_.clear();
        pendingOrder_.clear();
        return;
    }
    // A busy commit leaves the transaction open to be committed again; any other failure rolled it back.
    if (sqlite3_get_autocommit(db_)) {
        inTransaction_ = false;
        needReplay_ = true;
    }
    ReportFailure("commit failed");
}

bool SaveStore::HasKey(std::string_view key) { return GetString(key).has_value(); }

std::optional<std::string> SaveStore::GetString(std::string_view key) {
    if (!db_) return std::nullopt;
    if (!pending_.empty())
        if (auto it = pending_.find(std::string(key)); it != pending_.end()) return it->second;
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<std::string> result;
    if (sqlite3_step(get_) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
        int n = sqlite3_column_bytes(get_, 0);
        result.emplace(text ? text : "", static_cast<std::size_t>(n));
    }
    sqlite3_reset(get_);
    sqlite3_clear_bindings(get_);
    return result;
}

std::string SaveStore::GetString(std::string_view key, std::string_view fallback) {
    auto v = GetString(key);
    return v ? *v : std::string(fallback);
}

void SaveStore::SetString(std::string_view key, std::string_view value) {
    if (!db_ || Held(key)) return;
    auto [it, added] = pending_.try_emplace(std::string(key));
    if (added) pendingOrder_.push_back(it->first);
    if (it->second) it->second->assign(value);
    else it->second.emplace(value);
    // Written into the store at the end of the frame, in the transaction that commits it: a record saved
    // several times in one frame reaches the file once.
    needReplay_ = true;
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
    if (!db_ || Held(key)) return;
    auto [it, added] = pending_.try_emplace(std::string(key));
    if (added) pendingOrder_.push_back(it->first);
    it->second.reset();
    needReplay_ = true;
}

}  // namespace qv
