// The cloud service's HTTP interface: sign-in, the players' nodes "users/<id>.json" and their kept copies.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "AccountStore.h"
#include "AddressRateLimiter.h"
#include "ConnectionPool.h"
#include "HttpsServer.h"
#include "NameCache.h"
#include "ProfileClient.h"
#include "RedisBoards.h"
#include "ServiceSettings.h"

namespace qv::cloud {

class CloudService {
public:
    /// A bundle is about 100 KB; ten times that is no save of this game.
    static constexpr size_t kMaxBodyBytes = 1 << 20;

    explicit CloudService(ServiceSettings settings);

    /// Binds the address of the settings; returns the port, or -1.
    int Bind();
    /// Serves until Stop(); returns false when the server could not run.
    bool Run();
    void Stop();

private:
    ServiceSettings settings_;
    ConnectionPool primary_;
    std::unique_ptr<ConnectionPool> replica_;
    std::unique_ptr<RedisBoards> boards_;  ///< the leaderboards' fast copy, when a Redis server is set
    NameCache names_;                      ///< the names of the boards' answers from the fast copy
    ProfileClient profiles_;
    AddressRateLimiter addresses_;
    HttpsServer server_;

    void Route();
    httplib::Server::HandlerResponse BeforeRouting(const httplib::Request& req, httplib::Response& res);
    std::string ClientAddress(const httplib::Request& req) const;

    void SignIn(const httplib::Request& req, httplib::Response& res);
    void ReadNode(const httplib::Request& req, httplib::Response& res);
    void WriteNode(const httplib::Request& req, httplib::Response& res);
    void ListCopies(const httplib::Request& req, httplib::Response& res);
    void ReadCopy(const httplib::Request& req, httplib::Response& res);
    void Health(const httplib::Request& req, httplib::Response& res);

    // The games service: achievements and leaderboards of the signed-in account.
    void UnlockAchievement(const httplib::Request& req, httplib::Response& res);
    void ListAchievements(const httplib::Request& req, httplib::Response& res);
    void SubmitScore(const httplib::Request& req, httplib::Response& res);
    void ReadBoard(const httplib::Request& req, httplib::Response& res);

    /// Checks the bearer token, the account's rate and that the node is the caller's own, then runs `work` with
    /// the open transaction (which it commits): a locking transaction for a write, statements committed one by one
    /// for a read. Any refusal or database fault is answered here. `kOwnNode` false: the request names no node and
    /// acts for whoever the token signs in.
    template <class Transaction, bool kOwnNode = true, class Work>
    void AsOwner(const httplib::Request& req, httplib::Response& res, Work work);
    template <class Transaction, class Work>
    void AsCaller(const httplib::Request& req, httplib::Response& res, Work work) {
        AsOwner<Transaction, false>(req, res, std::move(work));
    }
    /// Runs a read on the replica when there is one (after `tx` committed), else in `tx` on the primary.
    template <class Read>
    auto ReadFor(pqxx::transaction_base& tx, Read read);
};

}  // namespace qv::cloud
