// The loopback listener of a login redirect: plain sockets on one thread of its own.
#include "platform/net/LoopbackRedirect.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "platform/Log.h"
#include "platform/MainThread.h"

namespace qv {

namespace {

// Catches one login redirect on a local port. Start opens the socket on the caller's thread and
// hands it to Serve on a thread of its own, which answers browsers until the right path is asked,
// time runs out or Cancel sets the stop flag. The result is then posted to the main thread. The
// flag is shared by the object, the thread and the posted callback, so a cancel also silences a
// result that is already queued. Each BeginWork in Start is matched by the EndWork that closes
// Serve.
void SendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the browser into an error return instead of a SIGPIPE that would end the
        // process.
        ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

/// Reads a request head (up to the blank line) within `ms`; "" when none came.
std::string ReadHead(int fd, int ms) {
    std::string head;
    char buf[1024];
    // One deadline covers all reads together, so a client that trickles bytes cannot stretch the
    // wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The size cap bounds memory: at 8192 bytes or more the loop ends and what was read is
    // returned, even without a blank line.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 8192) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {};
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return {};
        head.append(buf, static_cast<std::size_t>(n));
    }
    return head;
}

}  // namespace

bool LoopbackRedirect::Start(const std::string& path, double timeoutSeconds, const std::string& pageHtml, Done done) {
    // Joins the thread of an earlier start first; assigning to a std::thread that is still
    // joinable would terminate the program.
    Cancel();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Log::Warn(std::string("login: no socket for the loopback redirect: ") + std::strerror(errno));
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname below reads the chosen port back into `addr`.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // Logged before the close, which could overwrite errno.
        Log::Warn(std::string("login: cannot listen on the loopback: ") + std::strerror(errno));
        ::close(fd);
        return false;
    }
    // The socket is already listening here, so a browser sent to this address can connect even
    // before Serve first accepts.
    uri_ = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + path;
    // A new flag for each start: a callback still queued from an earlier run keeps its own flag,
    // which stays set.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    // Must come before the thread starts, or a quick Serve could call EndWork first.
    MainThread::BeginWork();
    thread_ = std::thread([this, fd, path, timeoutSeconds, pageHtml, done = std::move(done)]() mutable {
        Serve(fd, path, timeoutSeconds, std::move(pageHtml), std::move(done));
    });
    return true;
}

void LoopbackRedirect::Serve(int fd, std::string path, double timeoutSeconds, std::string page, Done done) {
    // The local copy goes into the posted callback, which therefore needs nothing from this object
    // and may outlive it.
    auto stop = stop_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    Result result;
    bool got = false;
    while (!*stop && !got) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        // Short waits, so that a cancel is noticed soon.
        if (::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100))) <= 0) continue;
        int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // A browser may open a connection ahead and send nothing on it: it is not waited for long.
        std::string head = ReadHead(client, 2000);
        // "GET /path?query HTTP/1.1"
        std::string target;
        // "GET /cb?code=1 HTTP/1.1" has its second space at index 14, so the target is the 10
        // characters from index 4. Another method leaves the target empty and gets the 404.
        if (head.rfind("GET ", 0) == 0) {
            std::size_t end = head.find(' ', 4);
            if (end != std::string::npos) target = head.substr(4, end - 4);
        }
        std::string targetPath = target.substr(0, target.find('?'));
        if (!target.empty() && targetPath == path) {
            SendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                            "Connection: close\r\nContent-Length: " +
                                std::to_string(page.size()) + "\r\n\r\n" + page);
            result.query = ParseQuery(target);
            got = true;
        } else {
            // A request for another path, such as a browser's icon request, does not end the wait.
            SendAll(client, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        }
        ::close(client);
    }
    ::close(fd);
    if (!*stop) {
        result.timedOut = !got;
        MainThread::Post([stop, done = std::move(done), result = std::move(result)]() mutable {
            // A listener cancelled after its post delivers nothing either.
            if (!*stop && done) done(std::move(result));
        });
    }
    MainThread::EndWork();
}

// The order matters: Serve copies `stop_` on its own thread, so the pointer may be reset only
// after the join. The join can block for about 100 ms while Serve polls, or about two seconds
// while it reads a silent client's request.
void LoopbackRedirect::Cancel() {
    if (stop_) *stop_ = true;
    if (thread_.joinable()) thread_.join();
    stop_.reset();
}

LoopbackRedirect::~LoopbackRedirect() { Cancel(); }

}  // namespace qv
