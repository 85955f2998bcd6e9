// The audio device over its backends (the system's device, silent) and the WAV header reader that gives clip lengths headless.
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "platform/Log.h"
#include "platform/audio/AudioBackend.h"
#include "platform/resources/Resources.h"

namespace qv {

namespace {

/// No sound at all, but the same playing/stopped answers as a device, on a clock moved by Update.
class SilentBackend final : public AudioBackend {
public:
    // AudioDevice::Close reads this to tell a real device from silence, so it must stay false
    // here.
    bool Audible() const override { return false; }
    // Channels only grow, so a voice that is playing keeps its state when another player is
    // created.
    void EnsureChannels(int count) override {
        if (count > static_cast<int>(effects_.size())) effects_.resize(static_cast<std::size_t>(count));
    }
    void PlayMusic(AudioClip* clip, bool loop, float) override { Start(music_, clip, loop); }
    void StopMusic() override { music_.playing = false; }
    void SetMusicVolume(float) override {}
    bool MusicPlaying() const override { return music_.playing; }
    void PlayEffect(int channel, AudioClip* clip, float) override {
        // Growing first keeps the index below in range even if nobody called EnsureChannels for
        // this channel.
        EnsureChannels(channel + 1);
        Start(effects_[static_cast<std::size_t>(channel)], clip, false);
    }
    void StopEffect(int channel) override {
        if (channel >= 0 && channel < static_cast<int>(effects_.size())) effects_[static_cast<std::size_t>(channel)].playing = false;
    }
    void SetEffectVolume(int, float) override {}
    bool EffectPlaying(int channel) const override {
        // A channel that was not allocated counts as stopped instead of being read out of range.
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
    // Restarts the voice from zero. A null clip or one of zero length does not start, so a playing
    // voice has a length above zero, which the fmod in Advance relies on.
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
            // Keeps the overshoot, so a long step stays in phase: a 2 s loop at 4.5 s continues
            // from 0.5 s.
            v.elapsed = std::fmod(v.elapsed, v.length);
        } else {
            v.playing = false;
        }
    }
    Voice music_;
    std::vector<Voice> effects_;
};

// Reads little-endian bytes whatever the host's byte order: 44 AC 00 00 in hex gives 44100. The
// casts come before the shifts because a top byte of 128 or more, shifted by 24 as an int, would
// not fit.
std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Walks the RIFF chunks until both "fmt " and "data" are found, in either order, skipping other
// chunks by their size. The clip is written only after all checks pass, so a failed read leaves it
// untouched and sets `why`.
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
    // A chunk header takes 8 bytes, so this condition also keeps `available` below from wrapping
    // under zero. Each pass moves on by at least 8 bytes, so a chunk of size 0 cannot stall the
    // loop.
    while (pos + 8 <= fileSize && !(haveFormat && haveData)) {
        std::array<unsigned char, 8> head{};
        in.seekg(static_cast<std::streamoff>(pos));
        if (!in.read(reinterpret_cast<char*>(head.data()), 8)) break;
        const std::uint64_t size = U32(head.data() + 4);
        const std::uint64_t body = pos + 8;
        const std::uint64_t available = fileSize - body;
        if (std::memcmp(head.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 26> f{};
            // Bounded by the chunk, the file and the buffer. The basic fields need 16 bytes; 26
            // reach just past the sub-format tag of an extensible header.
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
            // An extensible header too short to hold the sub-format keeps its 0xFFFE tag and is
            // refused by the format check below.
            if (format == 0xFFFE && want >= 26) format = U16(f.data() + 24);  // extensible: the sub-format's tag
            haveFormat = true;
        } else if (std::memcmp(head.data(), "data", 4) == 0) {
            dataBytes = std::min(size, available);  // a cut-off file plays what it has
            haveData = true;
        }
        // Uses the declared size, not the clipped one. A 16-byte chunk at 12 puts the next at 36;
        // a 5-byte body is followed by one pad byte.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat || !haveData) {
        why = haveFormat ? "no sample data" : "no format chunk";
        return false;
    }
    // Tag 1 is PCM and 3 is float. With at least one channel and 8 bits, the block size match (2
    // channels of 16 bits make 4 bytes) also guarantees a non-zero divisor for the frame count.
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
    // Integer division drops an incomplete last frame: 176403 bytes at 4 per frame give 44100
    // frames, or 1 s at 44100 Hz.
    clip.frames = static_cast<long long>(dataBytes / blockAlign);
    clip.length = static_cast<float>(static_cast<double>(clip.frames) / rate);
    return true;
}

// Starting on the silent backend means backend_ is set from the beginning, so the other methods
// call it without a null check.
AudioDevice::AudioDevice() : backend_(std::make_unique<SilentBackend>()) {}

AudioDevice::~AudioDevice() { Close(); }

AudioDevice& AudioDevice::Instance() {
    static AudioDevice device;
    return device;
}

// Swaps outputs while clips and players stay. `backend` must not be null. The old backend has to
// free the samples it decoded before the assignment destroys it, because its library is shut down
// then. The new one gets the channels first and then the stored volumes, since the mixer ignores
// volumes for channels it lacks. Playback does not carry over.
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
    // The old device must go first: the mixer backend refuses to open while another one is open in
    // the process.
    Close();
    if (silent) return false;
    std::string why;
    auto device = OpenDeviceBackend(why);
    if (!device) {
        Log::Warn("audio: no sound device (" + why + "); running silent");
        return false;
    }
    UseBackend(std::move(device));
    return true;
}

void AudioDevice::Close() {
    // Replacing the backend is what closes the device: UseBackend releases the decoded samples and
    // then destroys the old output.
    if (backend_ && backend_->Audible()) UseBackend(std::make_unique<SilentBackend>());
}

bool AudioDevice::IsAudible() const { return backend_->Audible(); }

// Caches by resource path, failures included: a missing or unreadable file is stored as null, so
// later calls return nullptr without searching or logging again. Clips sit behind unique_ptr, so
// pointers handed out stay valid when the map grows.
AudioClip* AudioDevice::LoadClip(std::string_view path) {
    const std::string key(path);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second.get();
    auto clip = std::make_unique<AudioClip>();
    clip->path = key;
    std::string why;
    if (!FindClip(path, *clip, why)) {
        Resources::LogMissing(path, why);
        clip.reset();
    }
    // Taken before the move below empties `clip`.
    AudioClip* result = clip.get();
    clips_.emplace(key, std::move(clip));
    return result;
}

float AudioDevice::ClipLength(const Clip* clip) const { return clip ? clip->length : 0.0f; }

void AudioDevice::SetMusicClip(Clip* clip) {
    // Setting the clip that is already there leaves its playback running. A new clip does not
    // start until PlayMusic.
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
    // NaN would pass through clamp unchanged, so any non-finite volume becomes 0; 1.5 becomes 1.
    music_.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    backend_->SetMusicVolume(music_.volume);
}

bool AudioDevice::IsMusicPlaying() const { return backend_->MusicPlaying(); }

// The id is the index in players_ and also the backend's channel number. Players are not removed,
// so an id stays valid for the device's life.
int AudioDevice::CreateEffectPlayer(Clip* clip) {
    players_.push_back({clip, 1.0f, false});
    const int id = static_cast<int>(players_.size()) - 1;
    backend_->EnsureChannels(id + 1);
    backend_->SetEffectVolume(id, 1.0f);
    return id;
}

const AudioDevice::Player* AudioDevice::FindPlayer(int player, const char* op) const {
    if (player >= 0 && player < static_cast<int>(players_.size())) return &players_[static_cast<std::size_t>(player)];
    // The key holds the operation but not the id, so bad ids in the same operation share one log
    // entry.
    Log::Once(std::string("audio-player:") + op, std::string("audio: ") + op + " on effect player " + std::to_string(player) +
                                                     ", which does not exist");
    return nullptr;
}

AudioDevice::Player* AudioDevice::FindPlayer(int player, const char* op) {
    // Shares the const lookup; the cast only takes off the const added on this line.
    return const_cast<Player*>(static_cast<const AudioDevice*>(this)->FindPlayer(player, op));
}

void AudioDevice::PlayEffect(int player) {
    Player* p = FindPlayer(player, "PlayEffect");
    // A play requested while muted is dropped, so unmuting later does not bring it back.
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
    // While muted the volume is only stored; SetEffectMute sends it on unmuting.
    if (!p->mute) backend_->SetEffectVolume(player, p->volume);
}

// Works through volume alone: an effect already playing runs on unheard, still counts as playing,
// and is heard again from its current point if unmuted in time.
void AudioDevice::SetEffectMute(int player, bool mute) {
    Player* p = FindPlayer(player, "SetEffectMute");
    if (!p) return;
    p->mute = mute;
    backend_->SetEffectVolume(player, mute ? 0.0f : p->volume);
}

bool AudioDevice::IsEffectPlaying(int player) const {
    // An unknown id gives false without reaching the backend.
    return FindPlayer(player, "IsEffectPlaying") && backend_->EffectPlaying(player);
}

int AudioDevice::ActiveEffects() const { return backend_->ActiveEffects(); }

void AudioDevice::Update(float dt) { backend_->Update(dt); }

}  // namespace qv
