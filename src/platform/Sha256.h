// SHA-256 (FIPS 180-4) in plain C++: the login's proof key needs it in the browser too, where no crypto
// library is linked and the page's own digest is only offered asynchronously.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace qv {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;
    static Digest Of(std::string_view data);
};

}  // namespace qv
