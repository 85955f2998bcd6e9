// Deployment settings from "Config/deployment".
#include "services/DeploymentSettings.h"

#include <optional>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/resources/Resources.h"

namespace qv {

namespace {
std::optional<DeploymentSettings> g_settings;

DeploymentSettings Read() {
    DeploymentSettings s;
    auto text = Resources::LoadText(DeploymentSettings::kPath);
    if (!text) return s;
    Json j = Json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        Log::Warn(std::string("settings: ") + DeploymentSettings::kPath + " is not a JSON object; the defaults apply");
        return s;
    }
    if (auto it = j.find("storePageUrl"); it != j.end()) {
        if (it->is_string() && !it->get<std::string>().empty()) s.storePageUrl = it->get<std::string>();
        else Log::Warn("settings: storePageUrl is not a text; the default applies");
    }
    return s;
}
}  // namespace

const DeploymentSettings& DeploymentSettings::Get() {
    if (!g_settings) g_settings = Read();
    return *g_settings;
}

void DeploymentSettings::Reload() { g_settings = Read(); }

}  // namespace qv
