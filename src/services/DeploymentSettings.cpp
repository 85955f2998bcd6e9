// Deployment settings from "Config/deployment" (or a file given for the run).
#include "services/DeploymentSettings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/resources/Resources.h"

namespace qv {

namespace {
// Reads the JSON settings into one cached object, built on the first Get. Read starts from the
// struct's defaults and replaces values one at a time, so a bad value leaves the others in force.
// SetFile changes the source and drops the cache, while Reload reads again at once. A reference
// from Get must not be kept across SetFile, which destroys the object behind it.
std::optional<DeploymentSettings> g_settings;
std::string g_file;

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsLoopbackHttps(const std::string& url) {
    for (const char* host : {"https://127.0.0.1", "https://localhost", "https://[::1]"}) {
        const std::string h = host;
        if (url.rfind(h, 0) == 0 && (url.size() == h.size() || url[h.size()] == ':' || url[h.size()] == '/')) return true;
    }
    return false;
}

void ReadText(const Json& j, const char* key, std::string& out, bool address) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string()) {
        Log::Warn(std::string("settings: cloud.") + key + " is not a text; the default applies");
        return;
    }
    std::string value = it->get<std::string>();
    if (address && !value.empty() && value.rfind("https://", 0) != 0) {
        // Tokens and saves travel only encrypted.
        Log::Warn(std::string("settings: cloud.") + key + " is not an https address; it is not used");
        value.clear();
    }
    out = value;
}

void ReadSeconds(const Json& j, const char* key, double& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // Zero is refused and the upper bound is included: 0.5 and 3600 pass, 0 and 3601 keep the
    // default.
    if (!it->is_number() || !(it->get<double>() > 0) || it->get<double>() > 3600) {
        Log::Warn(std::string("settings: cloud.") + key + " is not a number of seconds from 0 to 3600; the default applies");
        return;
    }
    out = it->get<double>();
}

DeploymentSettings Read() {
    DeploymentSettings s;
    auto text = g_file.empty() ? Resources::LoadText(DeploymentSettings::kPath) : ReadFile(g_file);
    const std::string name = g_file.empty() ? std::string(DeploymentSettings::kPath) : g_file;
    if (!text) {
        if (!g_file.empty()) Log::Warn("settings: " + g_file + " cannot be read; the defaults apply");
        return s;
    }
    // With exceptions off, broken JSON comes back as a discarded value, which fails the object
    // check below just as a list would.
    Json j = Json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        Log::Warn("settings: " + name + " is not a JSON object; the defaults apply");
        return s;
    }
    if (auto it = j.find("storePageUrl"); it != j.end()) {
        if (it->is_string() && !it->get<std::string>().empty()) s.storePageUrl = it->get<std::string>();
        else Log::Warn("settings: storePageUrl is not a text; the default applies");
    }
    if (auto it = j.find("cloud"); it != j.end()) {
        if (!it->is_object()) {
            Log::Warn("settings: cloud is not an object; the cloud is not configured");
        } else {
            DeploymentSettings::Cloud& c = s.cloud;
            // Trailing slashes are cut from this address further down, because callers append
            // paths such as "/v1/signin" that bring their own.
            ReadText(*it, "serviceUrl", c.serviceUrl, true);
            ReadText(*it, "loginAuthorizeUrl", c.loginAuthorizeUrl, true);
            ReadText(*it, "loginTokenUrl", c.loginTokenUrl, true);
            ReadText(*it, "loginProfileUrl", c.loginProfileUrl, true);
            ReadText(*it, "loginClientId", c.loginClientId, false);
            ReadText(*it, "caFile", c.caFile, false);
            ReadSeconds(*it, "requestTimeoutSeconds", c.requestTimeoutSeconds);
            ReadSeconds(*it, "loginTimeoutSeconds", c.loginTimeoutSeconds);
            while (!c.serviceUrl.empty() && c.serviceUrl.back() == '/') c.serviceUrl.pop_back();
        }
    }
    return s;
}
}  // namespace

// One address left empty makes this false.
bool DeploymentSettings::Cloud::OnLoopback() const {
    for (const std::string* url : {&serviceUrl, &loginAuthorizeUrl, &loginTokenUrl, &loginProfileUrl})
        if (!IsLoopbackHttps(*url)) return false;
    return true;
}

const DeploymentSettings& DeploymentSettings::Get() {
    if (!g_settings) g_settings = Read();
    return *g_settings;
}

void DeploymentSettings::Reload() { g_settings = Read(); }

void DeploymentSettings::SetFile(const std::string& path) {
    g_file = path;
    g_settings.reset();
}

}  // namespace qv
