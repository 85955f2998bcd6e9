// The proof key of an OAuth authorization-code login (PKCE, S256): a secret verifier kept by the game and the
// challenge derived from it that the authorization request carries.
#pragma once
#include <string>
#include <string_view>

namespace qv {

struct Pkce {
    std::string verifier;   ///< 43 characters of base64url over 32 random bytes; sent only to the token endpoint
    std::string challenge;  ///< base64url of the verifier's SHA-256

    /// A new verifier from the system's random source, and its challenge.
    static Pkce Make();
    /// The S256 challenge of `verifier`.
    static std::string Challenge(std::string_view verifier);
    /// base64url (no padding) of `bytes` random bytes: verifiers and the login's state.
    static std::string RandomText(int bytes);
};

}  // namespace qv
