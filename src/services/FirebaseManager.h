// The cloud database: the sign-in to the cloud service with the login's access token, and the read and write of
// the player's node "users/<id>". Each write names the version it last read, so that it never overwrites,
// unseen, a copy another device uploaded meanwhile.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/Singleton.h"

namespace qv {

class FirebaseManager : public Singleton<FirebaseManager> {
public:
    static constexpr const char* kTypeName = "FirebaseManager";

    /// The session with the cloud service after a sign-in; in memory only.
    struct Auth {
        std::string token;      ///< the service's bearer token; never logged, stored or dumped
        std::string accountId;  ///< the service's id of the account
        std::string userId;     ///< the provider's id that names the node
    };

    Auth auth;
    /// Result listeners: the sign-in's is kept until its owner removes it; the read's and the write's run once.
    static std::function<void(bool)> ActionFirebaseLogin;
    static std::function<void(bool)> ActionFirebaseGetData;
    static std::function<void(bool)> ActionFirebaseSetData;
    std::string firebaseID;    ///< the service's id of the account after a sign-in
    std::string firebaseJson;  ///< the player's bundle as last read (or written); empty when there is none
    /// The version of the copy last read or written ("0": the node had none); empty before the first read.
    std::string firebaseVersion;
    /// The last write was refused because another device uploaded after the copy was read.
    bool writeConflict = false;

    /// Start-up: the service client is ready (nothing to resolve: failures are only logged).
    void Init();
    /// Signs in with the login's access token.
    void Login();
    /// Reads the node "users/" + the player's id.
    void GetServerData();
    /// Writes `strJson` as the node's value, if the node still holds the version last read.
    void SetServerData(const std::string& strJson);

    /// A request is under way.
    bool busy() const { return pending_ > 0; }

private:
    static void Deliver(std::function<void(bool)>& listener, bool result, bool clear);
    /// "<serviceUrl>/users/<id>.json".
    std::string NodeUrl() const;

    int pending_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace qv
