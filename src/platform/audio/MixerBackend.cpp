// The desktop's sound output on SDL_mixer, and its clips: WAV files beside the other resources.
#include <SDL.h>
#include <SDL_mixer.h>
#if defined(QV_HAVE_ALSA)
#include <alsa/error.h>
#endif

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/Log.h"
#include "platform/audio/AudioBackend.h"
#include "platform/resources/Resources.h"

namespace qv {

namespace {

bool g_mixerOpen = false;  // SDL_mixer is one device per process

#if defined(QV_HAVE_ALSA)
// ALSA writes every step of a device search that finds no sound card to stderr on its own, eight
// lines on a machine without one; the search's outcome is logged once by the audio device.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

/// ALSA's own messages are held back while the device is searched for, and only then.
class QuietDeviceSearch {
public:
#if defined(QV_HAVE_ALSA)
    QuietDeviceSearch() { snd_lib_error_set_handler(IgnoreAlsaMessage); }
    ~QuietDeviceSearch() { snd_lib_error_set_handler(nullptr); }
#else
    QuietDeviceSearch() = default;
#endif
    QuietDeviceSearch(const QuietDeviceSearch&) = delete;
    QuietDeviceSearch& operator=(const QuietDeviceSearch&) = delete;
};

int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

/// SDL_mixer: effects are chunks on fixed channels (one per player), music is streamed from its file.
class MixerBackend final : public AudioBackend {
public:
    static std::unique_ptr<MixerBackend> Open(std::string& why) {
        if (g_mixerOpen) {
            why = "another audio device is open";
            return nullptr;
        }
        [[maybe_unused]] QuietDeviceSearch quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
            return nullptr;
        }
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            why = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        g_mixerOpen = true;
        Mix_AllocateChannels(0);
        const char* driver = SDL_GetCurrentAudioDriver();
        Log::Info(std::string("audio: device opened (") + (driver ? driver : "?") + ")");
        return std::unique_ptr<MixerBackend>(new MixerBackend());
    }
    ~MixerBackend() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_mixerOpen = false;
    }

    bool Audible() const override { return true; }
    void EnsureChannels(int count) override {
        if (count > channels_) channels_ = Mix_AllocateChannels(count);
    }
    void PlayMusic(AudioClip* clip, bool loop, float volume) override {
        if (!clip) return;
        if (!clip->music && !clip->decodeFailed) {
            clip->music = Mix_LoadMUS(clip->file.string().c_str());
            if (!clip->music) Failed(*clip, Mix_GetError());
        }
        if (!clip->music) return;
        Mix_VolumeMusic(MixVolume(volume));
        if (Mix_PlayMusic(clip->music, loop ? -1 : 0) != 0) Log::Once("mixmusic:" + clip->path, "audio: cannot play " + clip->path + ": " + Mix_GetError());
    }
    void StopMusic() override { Mix_HaltMusic(); }
    void SetMusicVolume(float volume) override { Mix_VolumeMusic(MixVolume(volume)); }
    bool MusicPlaying() const override { return Mix_PlayingMusic() != 0; }
    void PlayEffect(int channel, AudioClip* clip, float volume) override {
        if (!clip) return;
        EnsureChannels(channel + 1);
        if (!clip->chunk && !clip->decodeFailed) {
            clip->chunk = Mix_LoadWAV(clip->file.string().c_str());
            if (!clip->chunk) Failed(*clip, Mix_GetError());
        }
        if (!clip->chunk) return;
        Mix_Volume(channel, MixVolume(volume));
        // On a given channel SDL_mixer replaces what it was playing: a second play restarts, never doubles.
        Mix_PlayChannel(channel, clip->chunk, 0);
    }
    void StopEffect(int channel) override {
        if (channel < channels_) Mix_HaltChannel(channel);
    }
    void SetEffectVolume(int channel, float volume) override {
        if (channel < channels_) Mix_Volume(channel, MixVolume(volume));
    }
    bool EffectPlaying(int channel) const override { return channel < channels_ && Mix_Playing(channel) != 0; }
    int ActiveEffects() const override { return channels_ > 0 ? Mix_Playing(-1) : 0; }
    void Release(AudioClip& clip) override {
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
        if (clip.music) Mix_FreeMusic(clip.music);
        clip.chunk = nullptr;
        clip.music = nullptr;
        clip.decodeFailed = false;
    }

private:
    MixerBackend() = default;
    static void Failed(AudioClip& clip, const char* why) {
        clip.decodeFailed = true;
        Log::Once("mixload:" + clip.path, "audio: cannot decode " + clip.file.string() + ": " + (why ? why : "?"));
    }
    int channels_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenDeviceBackend(std::string& why) { return MixerBackend::Open(why); }

bool FindClip(std::string_view path, AudioClip& clip, std::string& why) {
    const std::filesystem::path file = Resources::FilePath(path, ".wav");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    return ReadWavHeader(file, clip, why);
}

}  // namespace qv
