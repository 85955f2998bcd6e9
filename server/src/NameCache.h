// The players' first names a board answer shows, kept a minute in the copy's memory: the top of a board is asked
// for by everyone and changes seldom, so most of an answer's names need no database round trip.
#pragma once
#include <pqxx/pqxx>

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv::cloud {

class NameCache {
public:
    /// A renamed player shows the new name at most this long after the sign-in that brought it.
    static constexpr std::chrono::seconds kLifetime{60};
    static constexpr size_t kMostNames = 200'000;

    /// The first names of `accountIds`, in their order ("" for an account that is gone); those not known or
    /// older than kLifetime are read from the database with `tx`, in one statement.
    std::vector<std::string> Names(pqxx::transaction_base& tx, const std::vector<long long>& accountIds);

private:
    struct Known {
        std::string name;
        std::chrono::steady_clock::time_point read;
    };
    std::mutex mutex_;
    std::unordered_map<long long, Known> known_;
};

}  // namespace qv::cloud
