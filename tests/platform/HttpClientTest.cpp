// The HTTP client against small loopback servers: answers reach the main thread only, once, between frames;
// refused, hung and disallowed requests end with an error and no answer; the loopback login redirect is taken.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/MainThread.h"
#include "platform/net/HttpClient.h"
#include "platform/net/LoopbackRedirect.h"

using namespace qv;

namespace {

/// A listener on a free loopback port that serves one connection: it reads the request head and body and, when
/// given an answer, writes it; without one it holds the connection open and never answers.
class OneShotServer {
public:
    // Binding, listening and reading the port back all happen before the thread starts, so a
    // client can connect as soon as the constructor returns.
    explicit OneShotServer(std::optional<std::string> answer) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in addr is still zero, which lets bind pick a free one; getsockname then writes
        // the chosen port back into addr.
        socklen_t len = sizeof addr;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 4);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // The answer is captured by copy because the thread outlives the constructor's parameter.
        thread_ = std::thread([this, answer] {
            pollfd p{fd_, POLLIN, 0};
            // Without a connection within 5 s the thread ends, so the join in the destructor
            // cannot wait forever on a test that never connects.
            if (::poll(&p, 1, 5000) <= 0) return;
            int c = ::accept(fd_, nullptr, nullptr);
            char buf[4096];
            for (;;) {
                pollfd q{c, POLLIN, 0};
                // 300 ms of silence ends the reading. A server without an answer depends on this,
                // since the completeness check below applies only when there is one.
                if (::poll(&q, 1, 300) <= 0) break;
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request_.append(buf, static_cast<std::size_t>(n));
                // The body may come in a later read than the head, so the blank line alone is not
                // enough. With the blank line at offset 120 and a Content-Length of 15, reading
                // goes on until 120 + 4 + 15 = 139 bytes are in.
                if (answer && request_.find("\r\n\r\n") != std::string::npos &&
                    request_.size() >= request_.find("\r\n\r\n") + 4 + bodyLength())
                    break;
            }
            if (answer) {
                (void)!::send(c, answer->data(), answer->size(), MSG_NOSIGNAL);
                ::close(c);
            } else {
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                ::close(c);
            }
        });
    }
    ~OneShotServer() {
        // This must come before the join: a server holding its connection open loops until it sees
        // the flag. The listening socket is closed last, when the thread no longer uses it.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    /// What the client sent (complete once the answer has arrived).
    const std::string& request() const { return request_; }

private:
    // The 16 is the length of "Content-Length: ", and stoul stops at the line end after the
    // digits. A request without the header counts as having no body, so a GET is complete with its
    // head.
    std::size_t bodyLength() const {
        std::size_t at = request_.find("Content-Length: ");
        return at == std::string::npos ? 0 : std::stoul(request_.substr(at + 16));
    }
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string request_;
    std::atomic<bool> stop_{false};
};

/// A loopback port nothing listens on.
int FreePort() {
    // The socket is bound to learn a free port but never listens, and it is closed before the
    // number is returned, so a connection there is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

/// Runs the main thread's posts as the frame loop would, until `done` or 10 s.
template <class F>
void RunUntil(F done) {
    // The loop ends at the deadline as well as on success, so callers still have to check their
    // condition afterwards.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        MainThread::WaitForPost(0.05);
        MainThread::RunPending();
    }
}

struct Answer {
    // A count and not a flag, so that a second delivery would show.
    int calls = 0;
    std::thread::id thread;
    HttpResponse response;
};

HttpClient::Done Record(Answer& a) {
    // The callback keeps a reference, so the Answer must outlive its request. Tests therefore wait
    // for the call before the Answer leaves scope.
    return [&a](HttpResponse r) {
        ++a.calls;
        a.thread = std::this_thread::get_id();
        a.response = std::move(r);
    };
}

TEST(HttpClient, AnAnswerArrivesOnceOnTheMainThreadWithItsStatusHeadersAndBody) {
    OneShotServer server(std::string("HTTP/1.1 201 Created\r\nETag: \"7\"\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello"));
    Answer a;
    HttpRequest req;
    req.method = "PUT";
    req.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/users/1001.json";
    req.headers = {{"If-Match", "\"6\""}, {"Content-Type", "application/json"}};
    req.body = "{\"strDate\":\"x\"}";
    HttpClient::Send(req, Record(a));
    // Nothing is delivered before the main thread takes it in.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The server may well have answered within the 50 ms, yet the callback waits until the main
    // thread runs its posts. Until then the request counts as busy.
    EXPECT_EQ(a.calls, 0);
    EXPECT_TRUE(MainThread::Busy());
    RunUntil([&] { return a.calls > 0; });
    ASSERT_EQ(a.calls, 1);
    EXPECT_EQ(a.thread, std::this_thread::get_id());
    EXPECT_EQ(a.response.status, 201);
    EXPECT_EQ(a.response.body, "hello");
    // Two spellings of one name: header lookup ignores case.
    EXPECT_EQ(a.response.Header("etag"), "\"7\"");
    EXPECT_EQ(a.response.Header("ETag"), "\"7\"");
    EXPECT_NE(server.request().find("PUT /users/1001.json HTTP/1.1\r\n"), std::string::npos) << server.request();
    EXPECT_NE(server.request().find("If-Match: \"6\"\r\n"), std::string::npos);
    EXPECT_NE(server.request().find("\r\n\r\n{\"strDate\":\"x\"}"), std::string::npos);
    EXPECT_FALSE(MainThread::Busy());
}

TEST(HttpClient, OffersZstdAndHandsOnAPackedAnswerUnpacked) {
    // The cloud service sends a stored copy as its zstd frame to a client that takes zstd.
    const std::string frame("\x28\xb5\x2f\xfd\x04\x58\xf1\x00\x00\x7b\x22\x73\x74\x72\x44\x61\x74\x65\x22\x3a\x22\x31\x32\x2f\x32\x34\x2f\x32\x30\x32\x36\x20\x32\x31\x3a\x30\x35\x22\x7d\x34\x3d\x9d\x71", 43);
    // The frame contains zero bytes, so it is built with an explicit length, and Content-Length is
    // taken from the string's size.
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Encoding: zstd\r\nContent-Length: " + std::to_string(frame.size()) +
                         "\r\nConnection: close\r\n\r\n" + frame);
    Answer a;
    HttpRequest req;
    req.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/users/1001.json";
    HttpClient::Send(req, Record(a));
    RunUntil([&] { return a.calls > 0; });
    ASSERT_EQ(a.calls, 1);
    EXPECT_EQ(a.response.status, 200);
    EXPECT_EQ(a.response.body, "{\"strDate\":\"12/24/2026 21:05\"}");
    // Cut down to this one header line, so that "zstd" elsewhere in the request cannot satisfy the
    // check.
    std::string offered = server.request().substr(server.request().find("Accept-Encoding: "));
    EXPECT_NE(offered.substr(0, offered.find("\r\n")).find("zstd"), std::string::npos) << server.request();
}

TEST(HttpClient, RequestsThatGetNoAnswerEndWithAnErrorNamingOnlyTheAddress) {
    OneShotServer hung(std::nullopt);
    const int refused = FreePort();
    struct Case {
        const char* what;
        std::string url;
        double timeout;
        bool timedOut;
    } cases[] = {
        {"refused", "https://127.0.0.1:" + std::to_string(refused) + "/v1/signin?secret=1", 5, false},
        // A server that takes the connection and never answers: the request ends at its timeout.
        {"hung", "https://127.0.0.1:" + std::to_string(hung.port()) + "/v1/signin?secret=1", 0.3, true},
        // Tokens travel encrypted only: plain HTTP goes nowhere but to the loopback.
        {"plain", "http://192.0.2.1/v1/signin?secret=1", 5, false},
        {"not web", "file:///etc/passwd", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answer a;
        HttpRequest req;
        req.url = c.url;
        req.timeoutSeconds = c.timeout;
        // The query and the token both contain "secret", so a single search of the error text
        // covers a leak of either.
        req.headers = {{"Authorization", "Bearer secret-token"}};
        HttpClient::Send(req, Record(a));
        RunUntil([&] { return a.calls > 0; });
        ASSERT_EQ(a.calls, 1);
        // Status 0 stands for no HTTP answer at all; timedOut then tells the timeout from the
        // other failures.
        EXPECT_EQ(a.response.status, 0);
        EXPECT_EQ(a.response.timedOut, c.timedOut);
        EXPECT_FALSE(a.response.error.empty());
        EXPECT_EQ(a.response.error.find("secret"), std::string::npos) << a.response.error;
    }
    EXPECT_FALSE(MainThread::Busy());
}

TEST(LoopbackRedirect, TakesTheFirstRequestToItsPathAndHandsItsQueryToTheMainThread) {
    LoopbackRedirect redirect;
    std::optional<LoopbackRedirect::Result> got;
    ASSERT_TRUE(redirect.Start("/callback", 10, "<p>done</p>", [&](LoopbackRedirect::Result r) { got = std::move(r); }));
    ASSERT_EQ(redirect.uri().rfind("http://127.0.0.1:", 0), 0u) << redirect.uri();
    // A browser asks for its icon first: not the redirect, the listener goes on.
    Answer icon, page;
    // The 9 characters cut off are "/callback", which leaves the scheme, host and port for the
    // icon's address.
    HttpClient::Send({"GET", redirect.uri().substr(0, redirect.uri().size() - 9) + "/favicon.ico"}, Record(icon));
    RunUntil([&] { return icon.calls > 0; });
    EXPECT_EQ(icon.response.status, 404);
    EXPECT_FALSE(got);
    // An escaped plus stays a plus, while a bare one means a space: "a%2Bb+c" becomes "a+b c".
    // Unescaping first and replacing pluses afterwards would lose that difference.
    HttpClient::Send({"GET", redirect.uri() + "?code=a%2Bb+c&state=s%3D1"}, Record(page));
    // The redirect's result and the page's answer are separate deliveries, so the loop waits for
    // both and relies on no order between them.
    RunUntil([&] { return got && page.calls > 0; });
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->timedOut);
    EXPECT_EQ(got->query["code"], "a+b c");
    EXPECT_EQ(got->query["state"], "s=1");
    EXPECT_EQ(page.response.status, 200);
    EXPECT_EQ(page.response.body, "<p>done</p>");
}

TEST(LoopbackRedirect, EndsWithATimeOutOrNothingWhenCancelled) {
    std::optional<LoopbackRedirect::Result> got;
    {
        LoopbackRedirect redirect;
        ASSERT_TRUE(redirect.Start("/callback", 0.2, "", [&](LoopbackRedirect::Result r) { got = std::move(r); }));
        RunUntil([&] { return got.has_value(); });
    }
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->timedOut);
    // Clears the first listener's result, so the final check speaks of the cancelled one alone.
    got.reset();
    {
        LoopbackRedirect redirect;
        ASSERT_TRUE(redirect.Start("/callback", 0.2, "", [&](LoopbackRedirect::Result r) { got = std::move(r); }));
        redirect.Cancel();
    }
    // Runs until nothing is pending, so a stray delivery would have arrived before the check.
    RunUntil([] { return !MainThread::Busy(); });
    EXPECT_FALSE(got) << "a cancelled listener delivers nothing";
}

}  // namespace
