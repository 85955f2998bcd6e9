// The schema steps. A step, once released, never changes: a change is a new step.
#include "Migrations.h"

#include <string>
#include <vector>

#include "ServiceLog.h"

namespace qv::cloud {

namespace {

// Holds the schema as an ordered list of SQL steps and brings a database up to the last of them.
// Apply takes a lock, reads the highest version recorded in schema_migrations, runs the steps
// above it and records each one, all in a single transaction. Both Latest and Apply depend on the
// list being in ascending order of version, so a new step goes at the end with a higher number.
struct Step {
    int version;
    // May hold several statements, since it is run without parameters. It runs inside a
    // transaction, so a statement PostgreSQL refuses there, such as CREATE INDEX CONCURRENTLY,
    // cannot be part of a step.
    const char* sql;
};

// Built on the first call and shared afterwards; the language makes that first construction
// thread-safe.
const std::vector<Step>& Steps() {
    static const std::vector<Step> steps = {
        {1, R"SQL(
CREATE TABLE accounts (
    id           bigserial PRIMARY KEY,
    public_id    text NOT NULL UNIQUE,
    provider     text NOT NULL,
    subject      text NOT NULL,
    first_name   text NOT NULL DEFAULT '',
    created_at   timestamptz NOT NULL DEFAULT now(),
    head_version bigint NOT NULL DEFAULT 0,
    UNIQUE (provider, subject)
);
-- Only the SHA-256 of a token is kept: a copy of this table signs no one in.
CREATE TABLE tokens (
    hash       text PRIMARY KEY,
    account_id bigint NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    expires_at timestamptz NOT NULL
);
CREATE INDEX tokens_by_account ON tokens (account_id);
-- Every copy an account uploaded, the newest ten of them; the body is the bundle exactly as it was sent.
CREATE TABLE saves (
    account_id bigint NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    version    bigint NOT NULL,
    saved_at   timestamptz NOT NULL DEFAULT now(),
    size       integer NOT NULL,
    body       text NOT NULL,
    PRIMARY KEY (account_id, version)
);
ALTER TABLE saves ALTER COLUMN body SET COMPRESSION lz4;
-- Requests of each account in the current minute. Unlogged: counters lost in a crash only forgive a minute.
CREATE UNLOGGED TABLE request_windows (
    account_id   bigint PRIMARY KEY,
    window_start timestamptz NOT NULL,
    hits         integer NOT NULL
);
)SQL"},
        {2, R"SQL(
-- The games service: the achievements and leaderboards this service issues to the game (the game's build lists
-- the same identifiers), the steps each account unlocked, and each account's best score on each board.
CREATE TABLE achievements (
    id     text PRIMARY KEY,
    trophy integer NOT NULL,
    step   integer NOT NULL CHECK (step BETWEEN 1 AND 5),
    UNIQUE (trophy, step)
);
INSERT INTO achievements (id, trophy, step)
SELECT format('ach_%s_%s', t.name, s.step), t.trophy, s.step
FROM (VALUES (1, 'dungeon'), (2, 'fall_down'), (3, 'rob'), (4, 'potion'), (5, 'sword'), (6, 'arrow'), (7, 'armor'),
             (8, 'food'), (9, 'promotion'), (10, 'gold'), (11, 'monster'), (12, 'market'), (13, 'work'), (14, 'merge'))
     AS t (trophy, name),
     generate_series(1, 5) AS s (step);
CREATE TABLE achievement_unlocks (
    account_id  bigint NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    achievement text NOT NULL REFERENCES achievements (id),
    unlocked_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (account_id, achievement)
);
CREATE TABLE leaderboards (
    id   smallint PRIMARY KEY,
    name text NOT NULL UNIQUE
);
INSERT INTO leaderboards (id, name) VALUES (1, 'board_visitors'), (2, 'board_merges');
-- Each account's best score. The order of a board is the score from the highest, then who reached it first:
-- neg_score lets one ascending index and one row comparison answer "who is ahead of me".
CREATE TABLE leaderboard_scores (
    board_id   smallint NOT NULL REFERENCES leaderboards (id),
    account_id bigint NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
    score      bigint NOT NULL CHECK (score > -9223372036854775808),
    neg_score  bigint GENERATED ALWAYS AS (-score) STORED,
    reached_at timestamptz NOT NULL DEFAULT clock_timestamp(),
    PRIMARY KEY (board_id, account_id)
);
CREATE INDEX leaderboard_order ON leaderboard_scores (board_id, neg_score, reached_at, account_id);
)SQL"},
        {3, R"SQL(
-- A copy is kept packed by the service (zstd): the disk takes its WAL at a fixed rate of bytes, and zstd makes a
-- bundle about half of what the column's own lz4 made of it. Stored as it comes, the database packs it no further.
-- Copies written before this step keep their text.
ALTER TABLE saves ALTER COLUMN body DROP NOT NULL;
ALTER TABLE saves ADD COLUMN packed bytea;
ALTER TABLE saves ALTER COLUMN packed SET STORAGE EXTERNAL;
ALTER TABLE saves ADD CONSTRAINT saves_one_body CHECK ((body IS NULL) <> (packed IS NULL));
)SQL"},
    };
    return steps;
}

// Any number the copies agree on: the advisory lock that lets one copy at a time migrate.
constexpr long long kMigrationLock = 0x51564d4947;  // "QVMIG"

}  // namespace

// Takes the last element, so the list must not be empty and its highest version must stand last.
int Migrations::Latest() { return Steps().back().version; }

// A database at version 1 with steps 1 to 3 known skips the first, runs 2 and 3, adds a row for
// each and returns 3.
int Migrations::Apply(pqxx::connection& conn) {
    pqxx::work tx(conn);
    // Taken before the version is read: a copy that waited here then sees what the one before it
    // committed. The lock belongs to the transaction, so commit or rollback releases it without an
    // explicit unlock.
    tx.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
    tx.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version integer PRIMARY KEY, "
            "applied_at timestamptz NOT NULL DEFAULT now())");
    // An empty table has no maximum; coalesce turns that into 0, so a new database gets every
    // step.
    int current = tx.exec("SELECT coalesce(max(version), 0) FROM schema_migrations")[0][0].as<int>();
    // No step is above such a version, so the loop below changes nothing and the newer number is
    // returned.
    if (current > Latest()) {
        ServiceLog::Warn("database schema " + std::to_string(current) + " is newer than this build's " +
                         std::to_string(Latest()) + "; running anyway");
    }
    for (const Step& step : Steps()) {
        if (step.version <= current) continue;
        tx.exec(step.sql);
        // Recorded in the transaction that ran the step, so a recorded version and its schema
        // change cannot come apart.
        tx.exec_params("INSERT INTO schema_migrations (version) VALUES ($1)", step.version);
        ServiceLog::Info("database schema step " + std::to_string(step.version) + " applied");
        current = step.version;
    }
    // An exception before this point rolls back every step of this call, including those that had
    // succeeded, and the next start begins again from the old version.
    tx.commit();
    return current;
}

}  // namespace qv::cloud
