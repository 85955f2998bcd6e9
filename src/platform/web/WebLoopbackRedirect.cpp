// A login's redirect in the page: the page cannot listen on a port, so the provider sends the browser to a
// small return page on the game's own origin (web/callback.html), which hands its query to the game
// (postMessage to the window that opened it, or a BroadcastChannel when that is gone) and closes.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/net/LoopbackRedirect.h"

extern "C" {
char* qv_redirect_page_folder();
void qv_redirect_listen(int timeoutMs);
void qv_redirect_cancel();
}

namespace qv {

namespace {
// The one login waiting for its return page (the page has one game, and the game one login at a time).
std::shared_ptr<std::atomic<bool>> g_stop;
LoopbackRedirect::Done g_done;
}  // namespace

bool LoopbackRedirect::Start(const std::string& path, double timeoutSeconds, const std::string&, Done done) {
    Cancel();
    char* folder = qv_redirect_page_folder();
    const std::string base = folder ? folder : "";
    std::free(folder);
    if (base.empty()) {
        Log::Warn("login: the page's address is unknown; no return page for the login");
        return false;
    }
    // "/callback" → "<the page's folder>callback.html": a static host serves it as it is.
    uri_ = base + (path.starts_with("/") ? path.substr(1) : path) + ".html";
    if (g_stop) {
        // Another listener's wait ends here, without a result: the page listens for one login at a time.
        *g_stop = true;
        g_done = {};
        MainThread::EndWork();
    }
    stop_ = std::make_shared<std::atomic<bool>>(false);
    g_stop = stop_;
    g_done = std::move(done);
    MainThread::BeginWork();
    qv_redirect_listen(static_cast<int>(std::clamp(timeoutSeconds * 1000, 1.0, 2.0e9)));
    return true;
}

void LoopbackRedirect::Cancel() {
    if (stop_) *stop_ = true;
    if (g_stop && g_stop == stop_) {
        qv_redirect_cancel();
        g_stop.reset();
        g_done = {};
        MainThread::EndWork();
    }
    stop_.reset();
}

LoopbackRedirect::~LoopbackRedirect() { Cancel(); }

}  // namespace qv

extern "C" {

/// The return page's query ("?code=..&state=.."), or null when the login's time ran out first.
EMSCRIPTEN_KEEPALIVE void qv_redirect_done(const char* query) {
    if (!qv::g_stop) return;
    auto stop = std::move(qv::g_stop);
    auto done = std::move(qv::g_done);
    qv::g_stop.reset();
    qv::g_done = {};
    qv::LoopbackRedirect::Result result;
    if (query) {
        const std::string text = query;
        result.query = qv::LoopbackRedirect::ParseQuery(text.starts_with("?") ? text : "?" + text);
    } else {
        result.timedOut = true;
    }
    qv::MainThread::Post([stop, done = std::move(done), result = std::move(result)]() mutable {
        // A login cancelled after its post delivers nothing either.
        if (!*stop && done) done(std::move(result));
    });
    qv::MainThread::EndWork();
}

}  // extern "C"
