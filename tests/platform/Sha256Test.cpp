// The game's SHA-256 against the standard's examples and against OpenSSL for every length across the padding's
// one- and two-block tails.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <string>

#include "platform/Sha256.h"

namespace {
// Checks qv::Sha256 by turning its digest into lowercase hex, two digits a byte with the high half
// first, and comparing that with fixed digests and with OpenSSL's result put through the same Hex.
std::string Hex(const unsigned char* d, std::size_t n) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += kHex[d[i] >> 4];
        out += kHex[d[i] & 15];
    }
    return out;
}
std::string Ours(const std::string& text) {
    const auto d = qv::Sha256::Of(text);
    return Hex(d.data(), d.size());
}
}  // namespace

TEST(Sha256, TheStandardsExamples) {
    const struct {
        std::string text, digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // 1000000 bytes are exactly 15625 blocks of 64, so the last row's padding needs a block of its
    // own.
    for (const auto& c : cases) EXPECT_EQ(Ours(c.text), c.digest) << c.text.size() << " bytes";
}

TEST(Sha256, AgreesWithOpenSslAtEveryLengthUpToThreeBlocks) {
    std::string text;
    for (int n = 0; n <= 200; ++n) {
        unsigned char ref[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), ref);
        ASSERT_EQ(Ours(text), Hex(ref, sizeof ref)) << n << " bytes";
        // The byte is added after the check, so pass n hashes n bytes. 37 is odd, so values don't
        // repeat within 256 passes and a misplaced byte shows.
        text += static_cast<char>(n * 37 + 11);
    }
}
