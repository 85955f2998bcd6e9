// Asks the login provider whose access token a player holds: "/me?fields=first_name" answers `id` and `first_name`.
#pragma once
#include <string>

namespace qv::cloud {

class ProfileClient {
public:
    enum class Outcome { Known, Refused, Unreachable };

    struct Profile {
        Outcome outcome = Outcome::Unreachable;
        std::string id;
        std::string firstName;
        std::string problem;  ///< for the log; never holds the token
    };

    /// `profileUrl` is "https://host[:port]/path"; the provider's certificate is checked against `caFile`,
    /// or the system's store when it is empty.
    ProfileClient(std::string profileUrl, std::string caFile);

    /// Thread-safe: each call opens its own connection.
    Profile Lookup(const std::string& accessToken) const;

private:
    std::string origin_;  ///< "https://host:port"
    std::string path_;
    std::string caFile_;
};

}  // namespace qv::cloud
