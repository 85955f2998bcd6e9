// The audio device's two backends (SDL_mixer, silent) and the WAV header reader that gives clip lengths headless.
#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#if defined(QV_HAVE_ALSA)
#include <alsa/error.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "platform/Log.h"
#include "platform/resources/Resources.h"

namespace qv {

/// What the device needs of a sound output. A channel number is an effect player's id.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool Audible() const = 0;
    virtual void EnsureChannels(int count) = 0;
    virtual void PlayMusic(AudioClip* clip, bool loop, float volume) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual bool MusicPlaying() const = 0;
    virtual void PlayEffect(int channel, AudioClip* clip, float volume) = 0;
    virtual void StopEffect(int channel) = 0;
    virtual void SetEffectVolume(int channel, float volume) = 0;
    virtual bool EffectPlaying(int channel) const = 0;
    virtual int ActiveEffects() const = 0;
    virtual void Update(float /*dt*/) {}
    /// Frees the clip's decoded samples (the backend that decoded them is going away).
    virtual void Release(AudioClip& /*clip*/) {}
};

namespace {

/// No sound at all, but the same playing/stopped answers as a device, on a clock moved by Update.
class SilentBackend final : public AudioBackend {
public:
    bool Audible() const override { return false; }
    void EnsureChannels(int count) override {
        if (count > static_cast<int>(effects_.size())) effects_.resize(static_cast<std::size_t>(count));
    }
    void PlayMusic(AudioClip* clip, bool loop, float) override { Start(music_, clip, loop); }
    void StopMusic() override { music_.playing = false; }
    void SetMusicVolume(float) override {}
    bool MusicPlaying() const override { return music_.playing; }
    void PlayEffect(int channel, AudioClip* clip, float) override {
        EnsureChannels(channel + 1);
        Start(effects_[static_cast<std::size_t>(channel)], clip, false);
    }
    void StopEffect(int channel) override {
        if (channel >= 0 && channel < static_cast<int>(effects_.size())) effects_[static_cast<std::size_t>(channel)].playing = false;
    }
    void SetEffectVolume(int, float) override {}
    bool EffectPlaying(int channel) const override {
        return channel >= 0 && channel < static_cast<int>(effects_.size()) && effects_[static_cast<std::size_t>(channel)].playing;
    }
    int ActiveEffects() const override {
        return static_cast<int>(std::count_if(effects_.begin(), effects_.end(), [](const Voice& v) { return v.playing; }));
    }
    void Update(float dt) override {
        if (dt <= 0) return;
        Advance(music_, dt);
        for (auto& v : effects_) Advance(v, dt);
    }

private:
    struct Voice {
        float length = 0, elapsed = 0;
        bool loop = false, playing = false;
    };
    static void Start(Voice& v, const AudioClip* clip, bool loop) {
        v.length = clip ? clip->length : 0;
        v.elapsed = 0;
        v.loop = loop;
        v.playing = v.length > 0;
    }
    static void Advance(Voice& v, float dt) {
        if (!v.playing) return;
        v.elapsed += dt;
        if (v.elapsed < v.length) return;
        if (v.loop) {
            v.elapsed = std::fmod(v.elapsed, v.length);
        } else {
            v.playing = false;
        }
    }
    Voice music_;
    std::vector<Voice> effects_;
};

bool g_mixerOpen = false;  // SDL_mixer is one device per process

#if defined(QV_HAVE_ALSA)
// ALSA writes every step of a device search that finds no sound card to stderr on its own, eight
// lines on a machine without one; the search's outcome is logged once by Open.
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

std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool ReadWavHeader(const std::filesystem::path& file, AudioClip& clip, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot open";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::uint64_t fileSize = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), 12) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        why = "not a WAV file";
        return false;
    }
    bool haveFormat = false, haveData = false;
    std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0;
    std::uint64_t dataBytes = 0;
    std::uint64_t pos = 12;
    while (pos + 8 <= fileSize && !(haveFormat && haveData)) {
        std::array<unsigned char, 8> head{};
        in.seekg(static_cast<std::streamoff>(pos));
        if (!in.read(reinterpret_cast<char*>(head.data()), 8)) break;
        const std::uint64_t size = U32(head.data() + 4);
        const std::uint64_t body = pos + 8;
        const std::uint64_t available = fileSize - body;
        if (std::memcmp(head.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 26> f{};
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>({size, available, f.size()}));
            if (want < 16 || !in.read(reinterpret_cast<char*>(f.data()), static_cast<std::streamsize>(want))) {
                why = "broken format chunk";
                return false;
            }
            format = U16(f.data());
            channels = U16(f.data() + 2);
            rate = U32(f.data() + 4);
            blockAlign = U16(f.data() + 12);
            bits = U16(f.data() + 14);
            if (format == 0xFFFE && want >= 26) format = U16(f.data() + 24);  // extensible: the sub-format's tag
            haveFormat = true;
        } else if (std::memcmp(head.data(), "data", 4) == 0) {
            dataBytes = std::min(size, available);  // a cut-off file plays what it has
            haveData = true;
        }
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat || !haveData) {
        why = haveFormat ? "no sample data" : "no format chunk";
        return false;
    }
    if ((format != 1 && format != 3) || channels == 0 || channels > 8 || rate < 1000 || rate > 384000 ||
        (bits != 8 && bits != 16 && bits != 24 && bits != 32) || blockAlign != channels * bits / 8) {
        why = "unsupported WAV format (tag " + std::to_string(format) + ", " + std::to_string(channels) + " channels, " +
              std::to_string(bits) + " bits, " + std::to_string(rate) + " Hz)";
        return false;
    }
    clip.file = file;
    clip.sampleRate = static_cast<int>(rate);
    clip.channels = channels;
    clip.bitsPerSample = bits;
    clip.frames = static_cast<long long>(dataBytes / blockAlign);
    clip.length = static_cast<float>(static_cast<double>(clip.frames) / rate);
    return true;
}

AudioDevice::AudioDevice() : backend_(std::make_unique<SilentBackend>()) {}

AudioDevice::~AudioDevice() { Close(); }

AudioDevice& AudioDevice::Instance() {
    static AudioDevice device;
    return device;
}

void AudioDevice::UseBackend(std::unique_ptr<AudioBackend> backend) {
    if (backend_) {
        backend_->StopMusic();
        for (auto& [key, clip] : clips_)
            if (clip) backend_->Release(*clip);
    }
    backend_ = std::move(backend);
    backend_->EnsureChannels(static_cast<int>(players_.size()));
    backend_->SetMusicVolume(music_.volume);
    for (std::size_t i = 0; i < players_.size(); ++i)
        backend_->SetEffectVolume(static_cast<int>(i), players_[i].mute ? 0.0f : players_[i].volume);
}

bool AudioDevice::Open(bool silent) {
    Close();
    if (silent) return false;
    std::string why;
    auto mixer = MixerBackend::Open(why);
    if (!mixer) {
        Log::Warn("audio: no sound device (" + why + "); running silent");
        return false;
    }
    UseBackend(std::move(mixer));
    return true;
}

void AudioDevice::Close() {
    if (backend_ && backend_->Audible()) UseBackend(std::make_unique<SilentBackend>());
}

bool AudioDevice::IsAudible() const { return backend_->Audible(); }

AudioClip* AudioDevice::LoadClip(std::string_view path) {
    const std::filesystem::path file = Resources::FilePath(path, ".wav");
    const std::string key = file.string();
    if (auto it = clips_.find(key); it != clips_.end()) return it->second.get();
    auto clip = std::make_unique<AudioClip>();
    clip->path = std::string(path);
    std::string why;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Resources::LogMissing(path);
        clip.reset();
    } else if (!ReadWavHeader(file, *clip, why)) {
        Resources::LogMissing(path, why);
        clip.reset();
    }
    AudioClip* result = clip.get();
    clips_.emplace(key, std::move(clip));
    return result;
}

float AudioDevice::ClipLength(const Clip* clip) const { return clip ? clip->length : 0.0f; }

void AudioDevice::SetMusicClip(Clip* clip) {
    if (clip != music_.clip) backend_->StopMusic();
    music_.clip = clip;
}

void AudioDevice::PlayMusic() {
    if (!music_.clip) return;
    backend_->PlayMusic(music_.clip, music_.loop, music_.volume);
}

void AudioDevice::StopMusic() { backend_->StopMusic(); }

void AudioDevice::SetMusicLooping(bool loop) { music_.loop = loop; }

void AudioDevice::SetMusicVolume(float volume) {
    music_.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    backend_->SetMusicVolume(music_.volume);
}

bool AudioDevice::IsMusicPlaying() const { return backend_->MusicPlaying(); }

int AudioDevice::CreateEffectPlayer(Clip* clip) {
    players_.push_back({clip, 1.0f, false});
    const int id = static_cast<int>(players_.size()) - 1;
    backend_->EnsureChannels(id + 1);
    backend_->SetEffectVolume(id, 1.0f);
    return id;
}

const AudioDevice::Player* AudioDevice::FindPlayer(int player, const char* op) const {
    if (player >= 0 && player < static_cast<int>(players_.size())) return &players_[static_cast<std::size_t>(player)];
    Log::Once(std::string("audio-player:") + op, std::string("audio: ") + op + " on effect player " + std::to_string(player) +
                                                     ", which does not exist");
    return nullptr;
}

AudioDevice::Player* AudioDevice::FindPlayer(int player, const char* op) {
    return const_cast<Player*>(static_cast<const AudioDevice*>(this)->FindPlayer(player, op));
}

void AudioDevice::PlayEffect(int player) {
    Player* p = FindPlayer(player, "PlayEffect");
    if (!p || !p->clip || p->mute) return;
    backend_->PlayEffect(player, p->clip, p->volume);
}

void AudioDevice::StopEffect(int player) {
    if (FindPlayer(player, "StopEffect")) backend_->StopEffect(player);
}

void AudioDevice::SetEffectVolume(int player, float volume) {
    Player* p = FindPlayer(player, "SetEffectVolume");
    if (!p) return;
    p->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (!p->mute) backend_->SetEffectVolume(player, p->volume);
}

void AudioDevice::SetEffectMute(int player, bool mute) {
    Player* p = FindPlayer(player, "SetEffectMute");
    if (!p) return;
    p->mute = mute;
    backend_->SetEffectVolume(player, mute ? 0.0f : p->volume);
}

bool AudioDevice::IsEffectPlaying(int player) const {
    return FindPlayer(player, "IsEffectPlaying") && backend_->EffectPlaying(player);
}

int AudioDevice::ActiveEffects() const { return backend_->ActiveEffects(); }

void AudioDevice::Update(float dt) { backend_->Update(dt); }

}  // namespace qv
