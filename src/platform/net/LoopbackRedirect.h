// A one-time listener on the loopback for the redirect that ends a login in the system's browser: it takes the
// first request to its path, answers the browser with a short page and hands the query to the main thread.
#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace qv {

class LoopbackRedirect {
public:
    struct Result {
        bool timedOut = false;
        /// The redirect's query parameters, decoded (empty on a time-out).
        std::map<std::string, std::string> query;
    };
    using Done = std::function<void(Result)>;

    LoopbackRedirect() = default;
    LoopbackRedirect(const LoopbackRedirect&) = delete;
    LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;
    /// Stops listening; a result not yet posted is never delivered.
    ~LoopbackRedirect();

    /// Listens on 127.0.0.1 on a port the system picks, for a GET of `path`, at most `timeoutSeconds` of real
    /// time. `done` runs once on the main thread. False (logged) when no port could be opened.
    bool Start(const std::string& path, double timeoutSeconds, const std::string& pageHtml, Done done);
    /// "http://127.0.0.1:<port><path>" once started.
    const std::string& uri() const { return uri_; }
    /// Stops listening without a result.
    void Cancel();

    /// Decodes the query of a request target ("/cb?code=a%20b&state=x").
    static std::map<std::string, std::string> ParseQuery(const std::string& target);

private:
    void Serve(int fd, std::string path, double timeoutSeconds, std::string page, Done done);

    std::string uri_;
    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> stop_;
};

}  // namespace qv
