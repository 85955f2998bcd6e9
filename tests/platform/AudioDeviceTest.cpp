// Audio device: WAV headers and clip lengths, missing and broken clips, silent and SDL_mixer playback rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/audio/AudioDevice.h"
#include "platform/resources/Resources.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Appends the low byte first, as WAV files are little-endian whatever the host is: 22050 (0x5622)
// becomes 0x22, 0x56. Bits above the sixteenth are dropped.
void Put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// The defaults make 0.1 s of mono 16-bit PCM (2205 frames at 22050 Hz). The case table below fills
// the fields by position, so their order must not change.
struct WavLayout {
    int rate = 22050;
    int channels = 1;
    int bits = 16;
    unsigned tag = 1;          // 1 PCM, 3 float, 0xFFFE extensible
    long long frames = 2205;   // samples per channel written
    long long claimedFrames = -1;  // what the data chunk's size says (-1: the truth)
    bool oddChunkBeforeData = false;
};

/// A WAV file as the baker writes it, or bent in one way.
std::string MakeWav(const WavLayout& w) {
    // Bytes of one frame over all channels: stereo 24-bit gives 2 * 24 / 8 = 6. With no channels,
    // or one channel of 4 bits, the division gives 0 and the data chunk comes out empty.
    const unsigned block = static_cast<unsigned>(w.channels * w.bits / 8);
    std::string fmt;
    const bool ext = w.tag == 0xFFFE;
    Put16(fmt, w.tag);
    Put16(fmt, static_cast<unsigned>(w.channels));
    Put32(fmt, static_cast<std::uint32_t>(w.rate));
    Put32(fmt, static_cast<std::uint32_t>(w.rate) * block);
    Put16(fmt, block);
    Put16(fmt, static_cast<unsigned>(w.bits));
    if (ext) {
        // The extensible header adds 22 bytes: valid bits, channel mask and a 16-byte sub-format.
        // The real sample type stands in the first two bytes of that sub-format, so a reader can't
        // judge by the outer tag alone.
        Put16(fmt, 22);
        Put16(fmt, static_cast<unsigned>(w.bits));
        Put32(fmt, 0x4);
        Put16(fmt, 1);  // sub-format: PCM
        fmt += std::string(14, '\0');
    }
    std::string body = "WAVE";
    body += "fmt ";
    Put32(body, static_cast<std::uint32_t>(fmt.size()));
    body += fmt;
    // The size field says 3 but 4 bytes follow, because RIFF chunks start on even offsets. A
    // reader that skips only 3 bytes lands on the pad byte and misses the data chunk.
    if (w.oddChunkBeforeData) {
        body += "LIST";
        Put32(body, 3);
        body += "abc";
        body += '\0';  // pad byte of the odd-sized chunk
    }
    // Only the size field uses the claimed count; the samples written follow the true one.
    // Claiming 22050 frames with 2205 written gives a size of 44100 bytes with 4410 behind it.
    const long long claimed = w.claimedFrames < 0 ? w.frames : w.claimedFrames;
    body += "data";
    Put32(body, static_cast<std::uint32_t>(claimed * block));
    body += std::string(static_cast<std::size_t>(w.frames * block), '\0');
    std::string file = "RIFF";
    // The RIFF size counts all that comes after it, "WAVE" included, which is why the body is
    // built first.
    Put32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

// Gives each test its own temporary resource root and gathers what is logged above Info level, so
// a test can check both what was loaded and what was reported.
class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldRoot = Resources::Root();
        root = fs::temp_directory_path() /
               ("qv_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that never reached TearDown may have left under the same name.
        fs::remove_all(root);
        fs::create_directories(root / "Sounds" / "SFX");
        Resources::SetRoot(root);
        Log::ResetOnce();
        // The sink holds this fixture's pointer, so TearDown has to detach it before the fixture
        // is gone. The text is copied into a string because a view doesn't own its characters.
        Log::SetSink([this](Log::Level level, std::string_view msg) {
            if (level != Log::Level::Info) logs.emplace_back(msg);
        });
    }
    void TearDown() override {
        Log::SetSink({});
        Resources::SetRoot(oldRoot);
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing.
        fs::remove_all(root, ec);
    }
    void Write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anyone reads it. An existing file is replaced, which the layout test relies on.
        std::ofstream(root / "Sounds" / "SFX" / (name + ".wav"), std::ios::binary) << bytes;
    }
    void WriteClip(const std::string& name, float seconds, int rate = 22050) {
        WavLayout w;
        w.rate = rate;
        w.frames = static_cast<long long>(std::lround(seconds * rate));
        Write(name, MakeWav(w));
    }
    int LogsContaining(const std::string& text) const {
        int n = 0;
        // Counts messages, not occurrences: each one adds 1 if it holds the text at all.
        for (const auto& l : logs) n += l.find(text) != std::string::npos;
        return n;
    }

    fs::path root, oldRoot;
    std::vector<std::string> logs;
};

TEST_F(AudioDeviceTest, LengthComesFromTheHeaderOfEveryUsualLayout) {
    struct Case {
        const char* name;
        WavLayout wav;
        float seconds;
    };
    // Length is frames per channel over rate, whatever the channels: 11025 / 44100 = 0.25 s for
    // stereo. The cut-off file counts the 2205 frames present, 0.1 s, not the full second it
    // claims.
    const Case cases[] = {
        {"mono 16-bit", {22050, 1, 16, 1, 11025}, 0.5f},
        {"stereo 16-bit", {44100, 2, 16, 1, 11025}, 0.25f},
        {"float", {48000, 1, 32, 3, 12000}, 0.25f},
        {"8-bit", {8000, 1, 8, 1, 8000}, 1.0f},
        {"extensible", {44100, 2, 24, 0xFFFE, 44100}, 1.0f},
        {"odd chunk before the data", {22050, 1, 16, 1, 22050, -1, true}, 1.0f},
        {"cut off: plays what it has", {22050, 1, 16, 1, 2205, 22050}, 0.1f},
    };
    for (const auto& c : cases) {
        Write("Clip", MakeWav(c.wav));
        AudioClip clip;
        std::string why;
        // Reads the header directly, since the device hands back the same clip for a path it has
        // already loaded and every case reuses this file name.
        ASSERT_TRUE(ReadWavHeader(root / "Sounds/SFX/Clip.wav", clip, why)) << c.name << ": " << why;
        EXPECT_NEAR(clip.length, c.seconds, 1e-4) << c.name;
        EXPECT_EQ(clip.sampleRate, c.wav.rate) << c.name;
        EXPECT_EQ(clip.channels, c.wav.channels) << c.name;
    }
}

TEST_F(AudioDeviceTest, MissingOrBrokenClipIsNullAndLoggedOnce) {
    WavLayout adpcm;
    adpcm.tag = 2;
    adpcm.bits = 4;
    WavLayout noChannels;
    noChannels.channels = 0;
    std::string noData = MakeWav({});
    // Cuts just before the data chunk's id, leaving a complete format chunk with no samples after
    // it.
    noData = noData.substr(0, noData.find("data"));
    Write("Text", "this is not a sound");
    Write("Empty", "");
    Write("Adpcm", MakeWav(adpcm));
    Write("NoChannels", MakeWav(noChannels));
    Write("NoData", noData);

    AudioDevice audio;
    audio.Open(true);
    for (const char* name : {"Nope", "Text", "Empty", "Adpcm", "NoChannels", "NoData"}) {
        const std::string path = std::string("Sounds/SFX/") + name;
        EXPECT_EQ(audio.LoadClip(path), nullptr) << name;
        // The second load must fail the same way without another message; the count of 1 below
        // covers both calls.
        EXPECT_EQ(audio.LoadClip(path), nullptr) << name;
        EXPECT_EQ(LogsContaining("missing resource: " + path), 1) << name;
    }
    // Whoever holds a null clip can still use it.
    const int player = audio.CreateEffectPlayer(nullptr);
    audio.PlayEffect(player);
    EXPECT_FALSE(audio.IsEffectPlaying(player));
    audio.SetMusicClip(nullptr);
    audio.PlayMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.ClipLength(nullptr), 0.0f);
}

TEST_F(AudioDeviceTest, SameClipIsLoadedOnce) {
    WriteClip("Coin", 0.4f);
    AudioDevice audio;
    AudioClip* a = audio.LoadClip("Sounds/SFX/Coin");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(audio.LoadClip("Sounds/SFX/Coin"), a);
    EXPECT_NEAR(audio.ClipLength(a), 0.4f, 1e-4);
    EXPECT_TRUE(logs.empty());
}

TEST_F(AudioDeviceTest, SilentDeviceNeverCrashesAndKeepsTime) {
    WriteClip("Song", 0.5f);
    AudioDevice audio;
    EXPECT_FALSE(audio.Open(true));
    EXPECT_FALSE(audio.IsAudible());
    AudioClip* song = audio.LoadClip("Sounds/SFX/Song");
    ASSERT_NE(song, nullptr);

    audio.SetMusicClip(song);
    audio.SetMusicLooping(true);
    audio.PlayMusic();
    // Four times the clip's 0.5 s, so only looping can keep it playing.
    audio.Update(2.0f);
    EXPECT_TRUE(audio.IsMusicPlaying()) << "a looping track keeps playing";
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());

    audio.SetMusicLooping(false);
    audio.PlayMusic();
    // Playing again starts from zero: 0.45 s is still inside the 0.5 s clip, and the next 0.1 s
    // makes 0.55 s and ends it.
    audio.Update(0.45f);
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.Update(0.1f);
    EXPECT_FALSE(audio.IsMusicPlaying()) << "a one-shot track ends after its length";

    for (float v : {1.5f, -1.0f, std::nanf("")}) audio.SetMusicVolume(v);
    // Checks the state after NaN, the last value set. A stored NaN would fail here, as it equals
    // nothing, itself included.
    EXPECT_EQ(audio.MusicVolume(), 0.0f);
    audio.SetMusicVolume(1.5f);
    EXPECT_EQ(audio.MusicVolume(), 1.0f);

    // Players that do not exist: ignored, logged once per kind of call.
    for (int bad : {-1, 7, 1000}) {
        audio.PlayEffect(bad);
        audio.StopEffect(bad);
        audio.SetEffectVolume(bad, 0.5f);
        audio.SetEffectMute(bad, true);
        EXPECT_FALSE(audio.IsEffectPlaying(bad));
    }
    EXPECT_EQ(LogsContaining("PlayEffect on effect player"), 1);
    audio.Close();
    // A second Close on a closed device must do no harm.
    audio.Close();
}

TEST_F(AudioDeviceTest, SilentEffectPlayerRestartsAndDifferentEffectsOverlap) {
    WriteClip("Coin", 0.3f);
    WriteClip("Button", 0.5f);
    AudioDevice audio;
    audio.Open(true);
    const int coin = audio.CreateEffectPlayer(audio.LoadClip("Sounds/SFX/Coin"));
    const int button = audio.CreateEffectPlayer(audio.LoadClip("Sounds/SFX/Button"));
    ASSERT_NE(coin, button);

    audio.PlayEffect(coin);
    audio.Update(0.2f);
    audio.PlayEffect(coin);
    EXPECT_EQ(audio.ActiveEffects(), 1) << "the second play restarts the first, it does not add a copy";
    // Without the restart the coin would be at 0.4 s of its 0.3 s and already over. The later 0.11
    // s brings the restarted play to 0.31 s, just past the end.
    audio.Update(0.2f);
    EXPECT_TRUE(audio.IsEffectPlaying(coin)) << "restarted 0.2 s ago, so 0.1 s of 0.3 s remain";
    audio.Update(0.11f);
    EXPECT_FALSE(audio.IsEffectPlaying(coin));

    audio.PlayEffect(coin);
    audio.PlayEffect(button);
    EXPECT_EQ(audio.ActiveEffects(), 2);
    audio.StopEffect(button);
    EXPECT_EQ(audio.ActiveEffects(), 1);

    // The coin is still playing from above, so it is stopped first; otherwise the check could see
    // that earlier play instead of the muted one.
    audio.StopEffect(coin);
    audio.SetEffectMute(coin, true);
    audio.PlayEffect(coin);
    EXPECT_FALSE(audio.IsEffectPlaying(coin)) << "a muted player does not start";
    audio.SetEffectMute(coin, false);
    audio.PlayEffect(coin);
    EXPECT_TRUE(audio.IsEffectPlaying(coin));
}

TEST_F(AudioDeviceTest, MixerDeviceGivesEachPlayerItsOwnChannel) {
    // Must come before Open, as SDL reads the variable when audio starts. The final 0 keeps a
    // driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Nothing calls Update here, so the clips are long enough to outlast the checks in real time.
    // With two sample rates, at least one differs from the device's own.
    WriteClip("Long", 3.0f, 44100);
    WriteClip("Other", 3.0f, 22050);
    AudioDevice audio;
    if (!audio.Open(false)) GTEST_SKIP() << "no audio device, not even SDL's dummy driver";
    ASSERT_TRUE(audio.IsAudible());
    AudioClip* longClip = audio.LoadClip("Sounds/SFX/Long");
    const int a = audio.CreateEffectPlayer(longClip);
    const int b = audio.CreateEffectPlayer(audio.LoadClip("Sounds/SFX/Other"));

    audio.PlayEffect(a);
    audio.PlayEffect(a);
    EXPECT_EQ(audio.ActiveEffects(), 1);
    audio.PlayEffect(b);
    EXPECT_EQ(audio.ActiveEffects(), 2);
    EXPECT_TRUE(audio.IsEffectPlaying(a));
    audio.StopEffect(a);
    EXPECT_FALSE(audio.IsEffectPlaying(a));
    EXPECT_TRUE(audio.IsEffectPlaying(b));

    audio.SetMusicClip(longClip);
    audio.SetMusicVolume(0.5f);
    audio.PlayMusic();
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());

    // Closing drops to silence; the clips and players stay usable.
    audio.PlayMusic();
    // Music and player b are still running at this point, so Close has both kinds of sound to end.
    audio.Close();
    EXPECT_FALSE(audio.IsAudible());
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.ActiveEffects(), 0);
    EXPECT_NEAR(audio.ClipLength(longClip), 3.0f, 1e-4);
    audio.PlayEffect(a);
    EXPECT_TRUE(audio.IsEffectPlaying(a));
}

TEST_F(AudioDeviceTest, TheSystemsDriverSaysNothingButOurOneLine) {
    // The system's own driver, on a machine that may have no sound card at all: whatever it finds,
    // no message of its own reaches stderr, and a search that finds nothing is one warning.
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer from getenv; afterwards that pointer only
    // tells whether the variable was set.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    // Capture spans both Open and Close, since the ALSA library writes its messages straight to
    // stderr, past the log sink.
    testing::internal::CaptureStderr();
    AudioDevice audio;
    const bool audible = audio.Open(false);
    audio.Close();
    const std::string err = testing::internal::GetCapturedStderr();
    // Puts the environment back, unsetting the variable if there was none. A leftover "alsa" would
    // stop the mixer test from choosing the dummy driver if it ran later in this process.
    if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    // The warning is expected only when no device was found; a machine with a sound card passes on
    // the stderr check alone.
    if (!audible) {
        EXPECT_EQ(LogsContaining("running silent"), 1);
    }
}

}  // namespace
}  // namespace qv
