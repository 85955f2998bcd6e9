// The device services the game asks for: opening an external web address, whether the device is on a network.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class Device {
public:
    /// Opens an http(s) address in the system's browser; in headless and offscreen runs it is only
    /// remembered. False (logged) for an empty or non-web address.
    static bool OpenUrl(std::string_view url);
    /// The address last asked for, opened or remembered (empty if none).
    static const std::string& LastOpenedUrl();
    static void ResetLastOpenedUrl();

    /// Whether the device is on a network: a network interface other than the loopback is up and has an
    /// address. It says nothing of whether a given server answers.
    static bool IsInternetReachable();
    /// Replaces the answer of IsInternetReachable (tests); nullopt asks the system again.
    static void SetReachabilityOverride(std::optional<bool> reachable);
};

}  // namespace qv
