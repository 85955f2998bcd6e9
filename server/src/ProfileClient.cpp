// The provider's profile look-up over TLS, checked against the configured CA.
#include "ProfileClient.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace qv::cloud {

// Splits the configured address into an origin to connect to and a path to ask for, then trades an
// access token for the player's id and first name. Lookup reports failures of the exchange through
// the outcome and a text for the log, while a wrong scheme throws here at construction. The
// members are not changed afterwards, which lets calls run side by side.
ProfileClient::ProfileClient(std::string profileUrl, std::string caFile) : caFile_(std::move(caFile)) {
    const std::string scheme = "https://";
    if (profileUrl.rfind(scheme, 0) != 0) throw std::runtime_error("the profile address is not https://");
    // The search starts past the scheme, whose own slashes would match first. With no slash found,
    // the whole address is the origin and the path is "/".
    size_t slash = profileUrl.find('/', scheme.size());
    origin_ = profileUrl.substr(0, slash);
    path_ = slash == std::string::npos ? "/" : profileUrl.substr(slash);
}

ProfileClient::Profile ProfileClient::Lookup(const std::string& accessToken) const {
    // Starts as Unreachable, so each early return that sets only the problem reports that.
    Profile out;
    httplib::Client client(origin_);
    client.enable_server_certificate_verification(true);
    if (!caFile_.empty()) client.set_ca_cert_path(caFile_.c_str());
    client.set_connection_timeout(3);
    client.set_read_timeout(5);
    client.set_tcp_nodelay(true);
    httplib::Headers headers{{"Authorization", "Bearer " + accessToken}};
    auto res = client.Get((path_ + "?fields=first_name").c_str(), headers);
    if (!res) {
        out.problem = "the login provider cannot be reached: " + httplib::to_string(res.error());
        return out;
    }
    // These answers concern the token itself, so they are kept apart from a provider that is
    // failing.
    if (res->status == 400 || res->status == 401 || res->status == 403) {
        out.outcome = Outcome::Refused;
        out.problem = "the login provider refused the token (" + std::to_string(res->status) + ")";
        return out;
    }
    if (res->status != 200) {
        out.problem = "the login provider answered " + std::to_string(res->status);
        return out;
    }
    // Parsing without exceptions turns a malformed body into a value that is not an object, which
    // the check below rejects.
    auto profile = nlohmann::json::parse(res->body, nullptr, false);
    auto id = profile.is_object() ? profile.find("id") : profile.end();
    if (!profile.is_object() || id == profile.end() || !id->is_string() || id->get<std::string>().empty()) {
        out.problem = "the login provider's profile has no id";
        return out;
    }
    // The id names the player's node in addresses; an id that could not is no account of this service.
    const std::string subject = id->get<std::string>();
    if (subject.size() > 128 || subject.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                          "0123456789_-") != std::string::npos) {
        out.problem = "the login provider's user id has characters a node name cannot hold";
        return out;
    }
    out.outcome = Outcome::Known;
    out.id = subject;
    // The name is optional: missing or not a string, it stays empty and the player is still known.
    if (auto name = profile.find("first_name"); name != profile.end() && name->is_string())
        out.firstName = name->get<std::string>();
    return out;
}

}  // namespace qv::cloud
