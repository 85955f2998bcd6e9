// The login's proof key: the S256 challenge of RFC 7636's own example, and verifiers that are fresh and well formed.
#include <gtest/gtest.h>

#include <regex>

#include "services/Pkce.h"

TEST(Pkce, TheChallengeIsTheVerifiersSha256InBase64Url) {
    EXPECT_EQ(qv::Pkce::Challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Pkce, EveryLoginGetsAFreshVerifierOfTheUnreservedAlphabet) {
    const qv::Pkce a = qv::Pkce::Make(), b = qv::Pkce::Make();
    EXPECT_NE(a.verifier, b.verifier);
    EXPECT_TRUE(std::regex_match(a.verifier, std::regex("[A-Za-z0-9_-]{43}"))) << a.verifier;
    EXPECT_EQ(a.challenge, qv::Pkce::Challenge(a.verifier));
}
