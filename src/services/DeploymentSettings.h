// Deployment settings that the game needs but does not fix: read from "Config/deployment", defaults otherwise.
#pragma once
#include <string>

namespace qv {

struct DeploymentSettings {
    /// The game's page in the app store, opened by the review request.
    static constexpr const char* kDefaultStorePageUrl = "https://play.google.com/store/apps/details?id=com.quorvandell.market";
    static constexpr const char* kPath = "Config/deployment";

    /// The cloud service and the login provider (member "cloud"). Every address is https; one that is not
    /// is dropped with a warning, and the flows that need it fail as an unreachable service does.
    struct Cloud {
        std::string serviceUrl;         ///< the cloud service: sign-in and the players' nodes
        std::string loginAuthorizeUrl;  ///< the login provider's authorization page (opened in the browser)
        std::string loginTokenUrl;      ///< where the authorization code is exchanged for an access token
        std::string loginProfileUrl;    ///< the profile "/me"
        std::string loginClientId;
        /// A CA file trusted besides the system's store (empty: the system's store alone).
        std::string caFile;
        /// Seconds a request may take before it counts as failed.
        double requestTimeoutSeconds = 15;
        /// Seconds the game waits for the player to finish the login in the browser.
        double loginTimeoutSeconds = 120;

        /// Every address is on this machine (local play): no network interface is needed to reach them.
        bool OnLoopback() const;
    };

    std::string storePageUrl = kDefaultStorePageUrl;
    Cloud cloud;

    /// The settings of this run, read once; a missing or broken file leaves the defaults (logged).
    static const DeploymentSettings& Get();
    /// Reads the file again (tests, after the resource root changed).
    static void Reload();
    /// Reads the settings from this JSON file instead of the resource (a test's own service); empty: the resource.
    static void SetFile(const std::string& path);
};

}  // namespace qv
