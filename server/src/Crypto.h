// Random tokens and digests: what the service hands out and what it keeps of them.
#pragma once
#include <string>
#include <string_view>

namespace qv::cloud {

class Crypto {
public:
    /// A fresh secret of `bytes` random bytes from the system's generator, URL-safe base64 without padding.
    static std::string RandomToken(size_t bytes = 32);
    /// SHA-256 of the text, as 64 lower-case hex digits. Tokens are stored and looked up only by this.
    static std::string Sha256Hex(std::string_view text);
    /// URL-safe base64 without padding (the encoding PKCE and the tokens use).
    static std::string Base64Url(std::string_view bytes);
    /// SHA-256 of the text, URL-safe base64 without padding (the PKCE "S256" challenge of a verifier).
    static std::string Sha256Base64Url(std::string_view text);
    /// Compares two secrets in time that does not depend on where they differ.
    static bool SameSecret(std::string_view a, std::string_view b);
};

}  // namespace qv::cloud
