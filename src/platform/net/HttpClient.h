// The engine's HTTP client: a request is sent on a background thread and its answer is handed to the main
// thread between frames. HTTPS only (plain HTTP to the loopback alone, where a native app's login redirect
// lands); the system's certificate store is trusted, plus one CA file a deployment may add.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    /// Header name and value; never written to the log.
    std::vector<std::pair<std::string, std::string>> headers;
    /// The body of a POST or PUT; never written to the log.
    std::string body;
    /// Seconds after which a request that has no whole answer yet ends with an error.
    double timeoutSeconds = 15;
};

struct HttpResponse {
    /// The HTTP status; 0 when no answer came (refused, unreachable, timed out, a TLS failure): see `error`.
    int status = 0;
    /// Why there is no answer, for the log: names the address, never a header or a body.
    std::string error;
    bool timedOut = false;
    std::string body;
    /// Header names in lower case, values as sent.
    std::vector<std::pair<std::string, std::string>> headers;

    /// The value of header `name` (any case), or "".
    std::string Header(std::string_view name) const;
};

class HttpClient {
public:
    using Done = std::function<void(HttpResponse)>;
    /// Answers larger than this end with an error: nothing the game asks for comes near it.
    static constexpr long long kMaxAnswerBytes = 4ll << 20;

    /// A CA certificate file (PEM) trusted besides the system's store; empty for the system's store alone.
    /// False (logged) when the file cannot be read; the system's store alone is trusted then.
    static bool SetCaFile(const std::string& path);
    /// Sends `request`; `done` runs once on the main thread (MainThread::RunPending), also when the request
    /// cannot be sent at all. Counts as background work until `done` has been posted.
    static void Send(HttpRequest request, Done done);
    /// Ends the background thread; requests still in flight are abandoned and their `done` never runs.
    static void Shutdown();

    /// "https://host:port/path" of `url`, without its query or fragment: what the log may show of an address.
    static std::string Loggable(std::string_view url);
    /// `text` percent-encoded for a query value or a path segment (RFC 3986 unreserved characters kept).
    static std::string Escape(std::string_view text);
};

}  // namespace qv
