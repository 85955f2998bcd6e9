// The sound switches' record, effects on and off, and the music's end-of-track fade.
#include <gtest/gtest.h>

#include "presentation/AudioManager.h"
#include "support/GameFixture.h"

using namespace qv;

// Drives the audio manager against the fixture's store and log, checking how its two switches, its
// effect counter and its music fade behave. Each test calls Init first, which reads the switches'
// record or writes one with both on. SetSFX and SetBGM take no value: each flips its switch and
// the store then holds the new pair. Time passes only through the explicit Update calls.
class AudioManagerTest : public test::GameFixture {
protected:
    AudioManager& audio() { return *AudioManager::Instance(); }
};

TEST_F(AudioManagerTest, FirstRunStoresBothSwitchesOn) {
    audio().Init();
    EXPECT_EQ(store.GetString("Quorvandell_Audio"), R"({"BGM":true,"SFX":true})");
    audio().SetSFX();
    EXPECT_EQ(store.GetString("Quorvandell_Audio"), R"({"BGM":true,"SFX":false})");
    // Dropping the instance loses the switches held in memory, so what the next Init reports can
    // only come from the record. The new instance needs the store before Init reads it.
    AudioManager::ResetInstance();
    AudioManager::Instance()->SetStore(&store);
    audio().Init();
    EXPECT_FALSE(audio().SFX());
    EXPECT_TRUE(audio().BGM());
}

TEST_F(AudioManagerTest, UnreadableRecordTurnsBothOn) {
    store.SetString("Quorvandell_Audio", R"({"BGM":"yes"})");
    audio().Init();
    EXPECT_TRUE(audio().BGM());
    EXPECT_EQ(store.GetString("Quorvandell_Audio"), R"({"BGM":true,"SFX":true})");
    int about = 0;
    // Adding the bool counts matching lines, so a second report of the same record would give 2
    // and fail.
    for (const auto& line : logLines) about += line.find("Quorvandell_Audio") != std::string::npos;
    EXPECT_EQ(about, 1) << "one line about the unreadable record";
}

TEST_F(AudioManagerTest, EffectsOffPlayNothing) {
    audio().Init();
    audio().PlaySFX(SFXState::Coin);
    audio().PlaySFX(SFXState::Coin);
    EXPECT_EQ(audio().sfxPlayCount(SFXState::Coin), 2);
    audio().SetSFX();
    audio().PlaySFX(SFXState::Coin);
    EXPECT_EQ(audio().sfxPlayCount(SFXState::Coin), 2);
    EXPECT_STREQ(SFXName(SFXState::BoxOpen), "BoxOpen");
    EXPECT_STREQ(SFXName(SFXState::Hero_Entrance_1), "Hero_Entrance_1");
}

TEST_F(AudioManagerTest, FadeLowersTheVolumeOverAThirdOfASecondThenRestarts) {
    audio().Init();
    audio().eNextBGMState = BGMState::BGM_0;
    audio().SetScene(SceneState::None);
    // Half of a 0.3 second fade: 1 - 0.15 / 0.3 = 0.5. The next call brings the total to 0.35,
    // past the end, so the volume is back at 1 with the next track current.
    audio().Update(0.15f);
    EXPECT_NEAR(audio().musicVolume(), 0.5f, 1e-4);
    EXPECT_TRUE(audio().isChanging);
    audio().Update(0.2f);
    EXPECT_FALSE(audio().isChanging);
    EXPECT_FLOAT_EQ(audio().musicVolume(), 1.0f);
    EXPECT_EQ(audio().eBGMState, BGMState::BGM_0);
}

TEST_F(AudioManagerTest, MusicOffRemembersTheTrack) {
    audio().Init();
    audio().SetScene(SceneState::Intro);
    audio().SetBGM();
    EXPECT_FALSE(audio().BGM());
    audio().PlayBGM(BGMState::BGM_0);
    EXPECT_EQ(audio().eBGMState, BGMState::BGM_0) << "asked for while off, played when on again";
    audio().SetBGM();
    EXPECT_EQ(store.GetString("Quorvandell_Audio"), R"({"BGM":true,"SFX":true})");
}
