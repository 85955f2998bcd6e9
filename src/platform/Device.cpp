// Opening external addresses through SDL; headless runs never start a browser.
#include "platform/Device.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
extern "C" int qv_open_window(const char* url);
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

#include "platform/Engine.h"
#include "platform/Log.h"

namespace qv {

namespace {
std::string g_lastUrl;
std::optional<bool> g_reachable;

bool IsWebAddress(std::string_view url) {
    return url.starts_with("https://") || url.starts_with("http://");
}
}  // namespace

bool Device::OpenUrl(std::string_view url) {
    // Only web pages: an address from a settings file must never become a local program or file.
    if (!IsWebAddress(url)) {
        Log::Warn("device: not a web address, not opened: '" + std::string(url) + "'");
        return false;
    }
    g_lastUrl = std::string(url);
    if (Engine::Get().backend() != RenderBackend::Window) {
        Log::Info("device: would open " + g_lastUrl);
        return true;
    }
#ifdef __EMSCRIPTEN__
    // A page opens another window only while the player's touch still counts; a blocked one is said so.
    if (!qv_open_window(g_lastUrl.c_str())) {
        Log::Warn("device: the browser did not open a window for the address (pop-ups blocked?)");
        return false;
    }
    return true;
#endif
    if (SDL_OpenURL(g_lastUrl.c_str()) != 0) {
        Log::Warn(std::string("device: cannot open the address: ") + SDL_GetError());
        return false;
    }
    return true;
}

const std::string& Device::LastOpenedUrl() { return g_lastUrl; }

void Device::ResetLastOpenedUrl() { g_lastUrl.clear(); }

bool Device::IsInternetReachable() {
    if (g_reachable) return *g_reachable;
#ifdef __EMSCRIPTEN__
    // The page has no interfaces to look at; the browser says whether it is offline.
    return EM_ASM_INT({ return typeof navigator === 'undefined' || navigator.onLine !== false ? 1 : 0; }) != 0;
#else
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return true;  // cannot tell: let the request find out
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
        if (!(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
        up = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return up;
#endif
}

void Device::SetReachabilityOverride(std::optional<bool> reachable) { g_reachable = reachable; }

}  // namespace qv
