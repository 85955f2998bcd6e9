// The schema steps. A step, once released, never changes: a change is a new step.
#include "Migrations.h"

#include <string>
#include <vector>

#include "ServiceLog.h"

namespace qv::cloud {

namespace {

struct Step {
    int version;
    const char* sql;
};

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
    };
    return steps;
}

// Any number the copies agree on: the advisory lock that lets one copy at a time migrate.
constexpr long long kMigrationLock = 0x51564d4947;  // "QVMIG"

}  // namespace

int Migrations::Latest() { return Steps().back().version; }

int Migrations::Apply(pqxx::connection& conn) {
    pqxx::work tx(conn);
    tx.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
    tx.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version integer PRIMARY KEY, "
            "applied_at timestamptz NOT NULL DEFAULT now())");
    int current = tx.exec("SELECT coalesce(max(version), 0) FROM schema_migrations")[0][0].as<int>();
    if (current > Latest()) {
        ServiceLog::Warn("database schema " + std::to_string(current) + " is newer than this build's " +
                         std::to_string(Latest()) + "; running anyway");
    }
    for (const Step& step : Steps()) {
        if (step.version <= current) continue;
        tx.exec(step.sql);
        tx.exec_params("INSERT INTO schema_migrations (version) VALUES ($1)", step.version);
        ServiceLog::Info("database schema step " + std::to_string(step.version) + " applied");
        current = step.version;
    }
    tx.commit();
    return current;
}

}  // namespace qv::cloud
