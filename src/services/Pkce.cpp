// PKCE on the system's random source (the browser's crypto in the page) and SHA-256.
#include "services/Pkce.h"

#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/Sha256.h"

namespace qv {

namespace {
std::string Base64Url(const unsigned char* data, std::size_t n) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        unsigned v = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    if (n - i == 1) {
        unsigned v = data[i] << 16;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
    } else if (n - i == 2) {
        unsigned v = data[i] << 16 | data[i + 1] << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
    }
    return out;
}
}  // namespace

std::string Pkce::RandomText(int bytes) {
    std::vector<unsigned char> raw(static_cast<std::size_t>(bytes));
    // Without the system's randomness a login must not start at all: a guessable verifier protects nothing.
    for (std::size_t at = 0; at < raw.size(); at += 256) {  // getentropy gives at most 256 bytes a call
        if (getentropy(raw.data() + at, std::min<std::size_t>(256, raw.size() - at)) != 0)
            throw std::runtime_error("no random bytes for the login");
    }
    return Base64Url(raw.data(), raw.size());
}

std::string Pkce::Challenge(std::string_view verifier) {
    const Sha256::Digest digest = Sha256::Of(verifier);
    return Base64Url(digest.data(), digest.size());
}

Pkce Pkce::Make() {
    Pkce p;
    p.verifier = RandomText(32);
    p.challenge = Challenge(p.verifier);
    return p;
}

}  // namespace qv
