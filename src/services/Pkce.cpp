// PKCE on OpenSSL's random source and SHA-256.
#include "services/Pkce.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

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
    if (RAND_bytes(raw.data(), bytes) != 1) throw std::runtime_error("no random bytes for the login");
    return Base64Url(raw.data(), raw.size());
}

std::string Pkce::Challenge(std::string_view verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return Base64Url(digest, sizeof digest);
}

Pkce Pkce::Make() {
    Pkce p;
    p.verifier = RandomText(32);
    p.challenge = Challenge(p.verifier);
    return p;
}

}  // namespace qv
