// The engine's audio: WAV clips by resource path, one music player and per-effect players, on SDL_mixer or silent.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace qv {

/// One sound file. Its format and length come from the WAV header at load; the samples are decoded only
/// when a real device first plays it, so headless runs never decode sound.
struct AudioClip {
    std::string path;  ///< resource path ("Sounds/SFX/Coin"), for messages
    std::filesystem::path file;
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    long long frames = 0;
    float length = 0;  ///< seconds
    Mix_Chunk* chunk = nullptr;  ///< decoded for effect players, owned
    Mix_Music* music = nullptr;  ///< streamed for the music player, owned
    bool decodeFailed = false;
};

class AudioBackend;

/// Sound output. Open(false) tries the system's device and falls back to the silent backend when none
/// opens; Open(true) asks for silence (headless runs). Every call is safe in either mode, before Open
/// and after Close: silent playback keeps the same playing/stopped bookkeeping on a clock advanced by
/// Update, so timed game logic behaves the same with or without a device.
class AudioDevice {
public:
    using Clip = AudioClip;

    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// The process's audio device (silent until opened).
    static AudioDevice& Instance();

    /// Opens the device, or the silent backend when `silent` or when no device opens; true when sound is audible.
    bool Open(bool silent);
    /// Stops everything and releases the device and decoded samples; clips and players stay valid (silent).
    void Close();
    /// True while sound goes to a real device.
    bool IsAudible() const;

    /// "Sounds/SFX/Coin" → the clip of `<resource root>/Sounds/SFX/Coin.wav`, loaded once; nullptr (logged
    /// once) when the file is missing or not a readable WAV.
    Clip* LoadClip(std::string_view path);
    /// Length of the clip in seconds (0 for nullptr).
    float ClipLength(const Clip* clip) const;

    /// Puts a clip on the music player (stopping what it played); nullptr empties it.
    void SetMusicClip(Clip* clip);
    Clip* MusicClip() const { return music_.clip; }
    /// Plays the music clip from its beginning.
    void PlayMusic();
    /// Stops the music.
    void StopMusic();
    /// Whether the music starts over at its end; applies from the next PlayMusic.
    void SetMusicLooping(bool loop);
    bool MusicLooping() const { return music_.loop; }
    /// Music volume, 0–1 (clamped); takes effect at once.
    void SetMusicVolume(float volume);
    float MusicVolume() const { return music_.volume; }
    /// True while the music player is playing.
    bool IsMusicPlaying() const;

    /// A player for one effect on a channel of its own; a null clip gives a player that plays nothing.
    int CreateEffectPlayer(Clip* clip);
    /// Starts the player's clip from the beginning; if it was still playing it restarts rather than overlapping.
    void PlayEffect(int player);
    /// Stops the player.
    void StopEffect(int player);
    /// The player's volume, 0–1 (clamped).
    void SetEffectVolume(int player, float volume);
    /// A muted player neither starts nor is heard.
    void SetEffectMute(int player, bool mute);
    /// True while the player's clip is sounding.
    bool IsEffectPlaying(int player) const;
    int EffectPlayerCount() const { return static_cast<int>(players_.size()); }
    /// Clips sounding right now across every effect player.
    int ActiveEffects() const;

    /// Advances the silent backend's playback clock by `dt` seconds (real devices keep their own time).
    void Update(float dt);

private:
    struct Music {
        Clip* clip = nullptr;
        bool loop = true;
        float volume = 1;
    };
    struct Player {
        Clip* clip = nullptr;
        float volume = 1;
        bool mute = false;
    };
    const Player* FindPlayer(int player, const char* op) const;
    Player* FindPlayer(int player, const char* op);
    void UseBackend(std::unique_ptr<AudioBackend> backend);

    std::unique_ptr<AudioBackend> backend_;
    std::unordered_map<std::string, std::unique_ptr<Clip>> clips_;  // by file path; null = known bad
    Music music_;
    std::vector<Player> players_;
};

/// Reads a WAV header (RIFF "fmt " and "data" chunks, PCM or float) into `clip`; false with a reason if unreadable.
bool ReadWavHeader(const std::filesystem::path& file, AudioClip& clip, std::string& why);

}  // namespace qv
