// Random tokens and digests on OpenSSL.
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace qv::cloud {

namespace {
// Returns the 32 raw digest bytes, not text: they can include zeros, so callers must go by the
// string's size. The two public SHA-256 methods differ only in how they encode this result.
std::string Digest(std::string_view text) {
    unsigned char out[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out);
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}
}  // namespace

std::string Crypto::RandomToken(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    // RAND_bytes reports success only as 1; without the throw, the zero-filled buffer could go out
    // as a token.
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) throw std::runtime_error("the random generator failed");
    return Base64Url(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
}

std::string Crypto::Sha256Hex(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string digest = Digest(text), out;
    out.reserve(digest.size() * 2);
    // The bytes must be read as unsigned: a negative char would index before kHex. Byte 0xA7 gives
    // "a", then "7".
    for (unsigned char c : digest) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

std::string Crypto::Base64Url(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    // Rounds up to whole groups of four: 32 bytes reserve 44 characters and fill 43, as no padding
    // is written.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One byte left over fills two characters, the second padded with four zero bits: 0xFF becomes
    // "_w".
    if (i + 1 == bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
    } else if (i + 2 == bytes.size()) {
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

std::string Crypto::Sha256Base64Url(std::string_view text) { return Base64Url(Digest(text)); }

bool Crypto::SameSecret(std::string_view a, std::string_view b) {
    // The size check must come first, since CRYPTO_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace qv::cloud
