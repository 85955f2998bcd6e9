// Accounts and tokens; every statement prepared with bound parameters.
#include "AccountStore.h"

#include "Crypto.h"

namespace qv::cloud {

void AccountStore::Prepare(pqxx::connection& conn) {
    // The caller of a token, counted against its account in the same round trip. The write form also locks the
    // account and reads its head, so that uploads of one account take turns and none is lost between two devices.
    for (bool write : {false, true}) {
        conn.prepare(write ? "authorize_write" : "authorize", std::string(R"SQL(
WITH caller AS (
    SELECT a.id, a.subject, a.head_version FROM tokens t JOIN accounts a ON a.id = t.account_id
    WHERE t.hash = $1 AND t.expires_at > now())SQL") + (write ? " FOR UPDATE OF a" : "") + R"SQL(),
counted AS (
    INSERT INTO request_windows AS w (account_id, window_start, hits)
    SELECT id, date_trunc('minute', now()), 1 FROM caller
    ON CONFLICT (account_id) DO UPDATE
        SET hits = CASE WHEN w.window_start = EXCLUDED.window_start THEN w.hits + 1 ELSE 1 END,
            window_start = EXCLUDED.window_start
    RETURNING hits)
SELECT caller.id, caller.subject, counted.hits, caller.head_version FROM caller, counted)SQL");
    }
    conn.prepare("upsert_account", R"SQL(
INSERT INTO accounts (public_id, provider, subject, first_name) VALUES ($1, $2, $3, $4)
ON CONFLICT (provider, subject) DO UPDATE SET first_name = EXCLUDED.first_name
RETURNING id, public_id)SQL");
    conn.prepare("drop_expired_tokens", "DELETE FROM tokens WHERE account_id = $1 AND expires_at <= now()");
    conn.prepare("insert_token", R"SQL(
INSERT INTO tokens (hash, account_id, expires_at) VALUES ($1, $2, now() + make_interval(secs => $3)))SQL");
}

std::optional<AccountStore::Caller> AccountStore::Authorize(pqxx::transaction_base& tx, const std::string& token,
                                                            bool forWrite) {
    pqxx::result r = tx.exec_prepared(forWrite ? "authorize_write" : "authorize", Crypto::Sha256Hex(token));
    if (r.empty()) return std::nullopt;
    return Caller{r[0][0].as<long long>(), r[0][1].as<std::string>(), r[0][2].as<int>(), r[0][3].as<long long>()};
}

AccountStore::SignedIn AccountStore::SignIn(pqxx::work& tx, const std::string& provider, const std::string& subject,
                                            const std::string& firstName, int lifetimeSeconds) {
    pqxx::result account = tx.exec_prepared("upsert_account", Crypto::RandomToken(15), provider, subject, firstName);
    long long id = account[0][0].as<long long>();
    tx.exec_prepared("drop_expired_tokens", id);
    SignedIn out{Crypto::RandomToken(32), account[0][1].as<std::string>()};
    tx.exec_prepared("insert_token", Crypto::Sha256Hex(out.token), id, lifetimeSeconds);
    return out;
}

}  // namespace qv::cloud
