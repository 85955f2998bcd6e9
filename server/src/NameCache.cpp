// Names by account, read through to the database for what is missing or stale.
#include "NameCache.h"

#include "LeaderboardStore.h"

namespace qv::cloud {

// Answers from the shared map where a name is fresh, reads the rest in one statement, and uses the
// remembered positions to put each name in its place.
std::vector<std::string> NameCache::Names(pqxx::transaction_base& tx, const std::vector<long long>& accountIds) {
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::string> out(accountIds.size());
    std::vector<long long> missing;
    std::vector<size_t> at;
    {
        std::lock_guard lock(mutex_);
        for (size_t i = 0; i < accountIds.size(); ++i) {
            auto it = known_.find(accountIds[i]);
            if (it != known_.end() && now - it->second.read < kLifetime) {
                out[i] = it->second.name;
            } else {
                missing.push_back(accountIds[i]);
                at.push_back(i);
            }
        }
    }
    if (missing.empty()) return out;
    // Runs without the lock, so a slow query does not hold up other callers.
    std::vector<std::string> read = LeaderboardStore::Names(tx, missing);
    std::lock_guard lock(mutex_);
    if (known_.size() + read.size() > kMostNames) known_.clear();
    for (size_t j = 0; j < missing.size(); ++j) {
        out[at[j]] = read[j];
        // Stamped with the time taken before the query, so a name's age is not understated.
        known_[missing[j]] = Known{read[j], now};
    }
    return out;
}

}  // namespace qv::cloud
