// The parts of the HTTP client that do not depend on how a request travels (libcurl on the desktop, the
// browser's fetch in the page).
#include "platform/net/HttpClientCommon.h"

#include <algorithm>
#include <cctype>

#include "platform/MainThread.h"

namespace qv {

namespace http {

// Decides whether a request may be sent, names it for error messages and carries its answer back
// to the main thread. RefusedAddress asks Allowed, which gets the host from HostOf, and a refusal
// travels through the same Deliver as an answer, so a caller's callback sees both in the same way.
// Addresses that reach a message go through Loggable, which drops the query and fragment.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// An authority of "Host:8443" gives "host", and "[::1]:80" gives "[::1]". Without "://" the result
// is empty, which Allowed treats as a refusal.
std::string HostOf(std::string_view url) {
    std::size_t start = url.find("://");
    if (start == std::string_view::npos) return {};
    start += 3;
    std::size_t end = url.find_first_of("/?#", start);
    std::string_view authority = url.substr(start, end == std::string_view::npos ? url.size() - start : end - start);
    // In "localhost:x@other" the cut at the first colon would give "localhost", although the host
    // is "other".
    if (authority.find('@') != std::string_view::npos) return {};  // no user names in our addresses
    // An IPv6 host contains colons itself, so it ends at the bracket; the port cut below would
    // leave just "[".
    if (!authority.empty() && authority.front() == '[') {
        std::size_t close = authority.find(']');
        return close == std::string_view::npos ? std::string() : Lower(authority.substr(0, close + 1));
    }
    return Lower(authority.substr(0, authority.find(':')));
}

bool Allowed(std::string_view url, std::string& why) {
    const std::string lower = Lower(url.substr(0, std::min<std::size_t>(url.size(), 8)));
    const std::string host = HostOf(url);
    if (host.empty()) {
        why = "not an http(s) address with a host";
        return false;
    }
    if (lower.starts_with("https://")) return true;
    // A native app's login comes back on plain HTTP to its own loopback listener; nothing else goes unencrypted.
    if (lower.starts_with("http://") && (host == "127.0.0.1" || host == "[::1]" || host == "localhost")) return true;
    why = "only https addresses (and http to the loopback) are asked";
    return false;
}

std::string Name(const HttpRequest& r) {
    return r.what.empty() ? r.method + " " + HttpClient::Loggable(r.url) : r.what;
}

void Deliver(HttpClient::Done done, HttpResponse response) {
    // The lambda is mutable so that the response can be moved on into `done` instead of copied.
    MainThread::Post([done = std::move(done), response = std::move(response)]() mutable {
        if (done) done(std::move(response));
    });
    // Runs on the calling thread, after the post is queued, so the work does not end ahead of its
    // answer.
    MainThread::EndWork();
}

// `done` is moved from only when the result is true; on false the caller still owns it and goes on
// with the request.
bool RefusedAddress(const HttpRequest& request, HttpClient::Done& done) {
    std::string why;
    if (Allowed(request.url, why)) return false;
    HttpResponse refused;
    refused.error = Name(request) + ": " + why;
    Deliver(std::move(done), std::move(refused));
    return true;
}

}  // namespace http

std::string HttpResponse::Header(std::string_view name) const {
    // Only the asked name is lowered, so a header is found only if it was stored under a
    // lower-case name.
    const std::string key = http::Lower(name);
    for (const auto& [n, v] : headers)
        if (n == key) return v;
    return {};
}

std::string HttpClient::Loggable(std::string_view url) {
    std::size_t cut = url.find_first_of("?#");
    return std::string(url.substr(0, cut));
}

// Works byte by byte: a space (0x20) becomes "%20", and a two-byte UTF-8 letter becomes two
// escapes. "/" and "&" are escaped too, so pass one component, not a whole address.
std::string HttpClient::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because std::isalnum is undefined for negative values and the shift below must
    // give an index from 0 to 15.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace qv
