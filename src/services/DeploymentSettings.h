// Deployment settings that the game needs but does not fix: read from "Config/deployment", defaults otherwise.
#pragma once
#include <string>

namespace qv {

struct DeploymentSettings {
    /// The game's page in the app store, opened by the review request.
    static constexpr const char* kDefaultStorePageUrl = "https://play.google.com/store/apps/details?id=com.quorvandell.market";
    static constexpr const char* kPath = "Config/deployment";

    std::string storePageUrl = kDefaultStorePageUrl;

    /// The settings of this run, read once; a missing or broken file leaves the defaults (logged).
    static const DeploymentSettings& Get();
    /// Reads the file again (tests, after the resource root changed).
    static void Reload();
};

}  // namespace qv
