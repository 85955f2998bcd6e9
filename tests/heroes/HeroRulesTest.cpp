// The weapon tables and the hair styles, with the cases the rules name.
#include <gtest/gtest.h>

#include <set>

#include "heroes/HeroAppearance.h"
#include "heroes/WeaponRules.h"
#include "platform/Random.h"

using namespace qv;

// Checks the lookups that turn a weapon id into a bow kind or a sword's attack range, and the
// random choice of hair and names. The weapon tests run through tables of ids, many of them at the
// edge of a range, and expect an empty optional for an id outside it. The appearance tests seed
// the generator first, so their draws repeat from run to run.
TEST(WeaponRulesTest, CrossbowsAmongTheBows) {
    struct Case {
        int id;
        std::optional<bool> crossbow;
    } cases[] = {{61, false}, {63, true}, {73, true}, {77, true}, {80, true}, {79, false},
                 {201, false}, {205, true}, {210, false}, {60, std::nullopt}, {81, std::nullopt}, {0, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(WeaponRules::IsCrossBow(c.id), c.crossbow) << c.id;
}

TEST(WeaponRulesTest, SwordAttacksBySwordId) {
    struct Case {
        int id;
        int first, last;  // -1: no attack
    } cases[] = {{41, 0, 1}, {49, 0, 1}, {54, 0, 1}, {46, 0, 2}, {59, 0, 2}, {56, 2, 4}, {60, 2, 4},
                 {181, 2, 4}, {190, 2, 4}, {188, 0, 2}, {189, 0, 2}, {40, -1, -1}, {191, -1, -1}, {61, -1, -1}};
    for (const Case& c : cases) {
        auto r = WeaponRules::SwordAttacks(c.id);
        if (c.first < 0) {
            EXPECT_FALSE(r) << c.id;
            continue;
        }
        // Stops the test here if there is no range, because the next lines dereference it.
        ASSERT_TRUE(r) << c.id;
        EXPECT_EQ(r->first, c.first) << c.id;
        EXPECT_EQ(r->last, c.last) << c.id;
    }
}

TEST(HeroAppearanceTest, StylesDecideThePiecesAndTheGender) {
    Random::Seed(7);
    std::set<int> backs0, tails0;
    for (int i = 0; i < 200; ++i) {
        HairChoice s0 = HeroAppearance::RandomHair(0);
        backs0.insert(s0.back);
        tails0.insert(s0.tail);
        EXPECT_EQ(s0.zender, Zender::Female);
        HairChoice s3 = HeroAppearance::RandomHair(3);
        EXPECT_EQ(s3.zender, Zender::Male);
        EXPECT_EQ(s3.back, -1);
        EXPECT_EQ(s3.tail, -1);
        HairChoice s4 = HeroAppearance::RandomHair(4);
        EXPECT_EQ(s4.tail, -1);
        EXPECT_GE(s4.back, 1);
        EXPECT_LE(s4.back, 2);
    }
    // Comparing whole sets asks for two things: no other piece was drawn, and each listed one came
    // up within the 200 draws.
    EXPECT_EQ(backs0, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(tails0, (std::set<int>{6, 7}));
}

TEST(HeroAppearanceTest, NamesComeFromTheGendersList) {
    Random::Seed(3);
    std::set<std::string> male;
    // With 60 names, 2000 draws give about 33 per name, enough to expect the full list.
    for (int i = 0; i < 2000; ++i) male.insert(HeroAppearance::RandomNameTag(Zender::Male));
    EXPECT_EQ(male.size(), 60u);
    EXPECT_TRUE(male.count("Name_M_1") && male.count("Name_M_60"));
    EXPECT_FALSE(male.count("Name_M_0") || male.count("Name_M_61"));
    // A result of 0 means the tag starts with the prefix.
    EXPECT_EQ(HeroAppearance::RandomNameTag(Zender::Female).rfind("Name_F_", 0), 0u);
}
