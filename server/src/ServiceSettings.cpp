// Reads the service's settings file; every problem is named with its setting.
#include "ServiceSettings.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qv::cloud {

namespace {

using Json = nlohmann::json;

// Looks up settings one by one and writes each into the caller's variable. An absent optional
// setting leaves the variable as it was, which is how the defaults in ServiceSettings survive. The
// JSON is held by reference and must outlive the reader.
class Reader {
public:
    Reader(const Json& root, std::string path) : root_(root), path_(std::move(path)) {}

    // A required text must be present and not empty, so a default on such a field does not stand
    // in for it here. An optional one may be "", which replaces the default.
    void Text(const char* name, std::string& out, bool required) {
        auto it = root_.find(name);
        if (it == root_.end()) {
            if (required) Fail(name, "is missing");
            return;
        }
        if (!it->is_string()) Fail(name, "is not a text");
        out = it->get<std::string>();
        if (required && out.empty()) Fail(name, "is empty");
    }

    void Number(const char* name, int& out, int lowest, int highest) {
        auto it = root_.find(name);
        if (it == root_.end()) return;
        // The range is checked as long long before narrowing to int; otherwise 4294967297 would
        // wrap to 1 and pass. A quoted "8443" or a fraction such as 8443.0 is refused too.
        if (!it->is_number_integer() || it->get<long long>() < lowest || it->get<long long>() > highest)
            Fail(name, "is not a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
        out = it->get<int>();
    }

    void Flag(const char* name, bool& out) {
        auto it = root_.find(name);
        if (it == root_.end()) return;
        if (!it->is_boolean()) Fail(name, "is not true or false");
        out = it->get<bool>();
    }

    void Texts(const char* name, std::vector<std::string>& out) {
        auto it = root_.find(name);
        if (it == root_.end()) return;
        if (!it->is_array()) Fail(name, "is not a list of texts");
        for (const auto& v : *it) {
            // One wrong element refuses the whole list; an empty list is accepted.
            if (!v.is_string()) Fail(name, "is not a list of texts");
            out.push_back(v.get<std::string>());
        }
    }

private:
    const Json& root_;
    std::string path_;

    [[noreturn]] void Fail(const char* name, const std::string& why) {
        throw std::runtime_error(path_ + ": the setting \"" + name + "\" " + why);
    }
};

}  // namespace

ServiceSettings ServiceSettings::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": the settings file cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns off parse exceptions: broken JSON comes back as a discarded value,
    // which is not an object, so the next line refuses it with the same message as a list.
    Json root = Json::parse(text.str(), nullptr, false);
    if (!root.is_object()) throw std::runtime_error(path + ": the settings file is not a JSON object");

    ServiceSettings s;
    // The checks stop at the first problem, so with several wrong settings the earliest in this
    // order is the one named.
    Reader r(root, path);
    r.Text("host", s.host, true);
    r.Number("port", s.port, 1, 65535);
    r.Text("certificateFile", s.certificateFile, true);
    r.Text("privateKeyFile", s.privateKeyFile, true);
    r.Text("primaryDatabase", s.primaryDatabase, true);
    r.Text("replicaDatabase", s.replicaDatabase, false);
    r.Number("databaseConnections", s.databaseConnections, 1, 1000);
    r.Text("redisAddress", s.redisAddress, false);
    r.Number("redisTimeoutMilliseconds", s.redisTimeoutMilliseconds, 10, 60000);
    r.Text("loginProvider", s.loginProvider, true);
    r.Text("loginProfileUrl", s.loginProfileUrl, true);
    r.Text("loginCaFile", s.loginCaFile, false);
    r.Text("webOrigin", s.webOrigin, false);
    r.Number("requestsPerAccountPerMinute", s.requestsPerAccountPerMinute, 1, 1000000);
    r.Number("requestsPerAddressPerMinute", s.requestsPerAddressPerMinute, 1, 100000000);
    r.Texts("trustedProxies", s.trustedProxies);
    r.Number("tokenLifetimeSeconds", s.tokenLifetimeSeconds, 60, 30 * 24 * 3600);
    r.Number("threads", s.threads, 4, 10000);
    r.Flag("accessLog", s.accessLog);
    if (s.loginProfileUrl.rfind("https://", 0) != 0)
        throw std::runtime_error(path + ": the setting \"loginProfileUrl\" is not an https:// address");
    if (!s.redisAddress.empty()) {
        size_t colon = s.redisAddress.rfind(':');
        const std::string port = colon == std::string::npos ? "" : s.redisAddress.substr(colon + 1);
        // The order matters: digits only and at most five of them are settled before stoi runs, so
        // it cannot throw. "cache:6380" passes, "cache" has no port, ":6379" has no host, and
        // "cache:70000" is past the range.
        if (colon == 0 || port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(port) < 1 || std::stoi(port) > 65535)
            throw std::runtime_error(path + ": the setting \"redisAddress\" is not a host:port");
    }
    return s;
}

}  // namespace qv::cloud
