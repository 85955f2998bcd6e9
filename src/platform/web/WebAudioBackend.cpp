// The browser's sound output: Web Audio plays the compressed clips the browser decodes itself; the clip
// table of the browser package gives each clip's format and length, as a WAV header does on the desktop.
#include <algorithm>
#include <optional>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/audio/AudioBackend.h"
#include "platform/resources/Resources.h"

extern "C" {
int qv_audio_open();
void qv_audio_close();
void qv_audio_prepare(const char* file);
void qv_audio_play(int channel, const char* file, int loop);
void qv_audio_stop(int channel);
void qv_audio_volume(int channel, float volume);
int qv_audio_playing(int channel);
int qv_audio_active();
}

namespace qv {

namespace {

constexpr int kMusic = -1;  // the page's channel number of the music player

class WebAudioBackend final : public AudioBackend {
public:
    ~WebAudioBackend() override { qv_audio_close(); }
    bool Audible() const override { return true; }
    void EnsureChannels(int) override {}
    void PlayMusic(AudioClip* clip, bool loop, float volume) override {
        if (!clip) return;
        qv_audio_volume(kMusic, volume);
        qv_audio_play(kMusic, clip->file.c_str(), loop ? 1 : 0);
    }
    void StopMusic() override { qv_audio_stop(kMusic); }
    void SetMusicVolume(float volume) override { qv_audio_volume(kMusic, volume); }
    bool MusicPlaying() const override { return qv_audio_playing(kMusic) != 0; }
    void PlayEffect(int channel, AudioClip* clip, float volume) override {
        if (!clip) return;
        qv_audio_volume(channel, volume);
        qv_audio_play(channel, clip->file.c_str(), 0);  // a second play on the channel restarts it
    }
    void StopEffect(int channel) override { qv_audio_stop(channel); }
    void SetEffectVolume(int channel, float volume) override { qv_audio_volume(channel, volume); }
    bool EffectPlaying(int channel) const override { return qv_audio_playing(channel) != 0; }
    int ActiveEffects() const override { return qv_audio_active(); }
};

// "Sounds/clips": resource path → file (beside it, compressed), sample rate, channels and frames of the
// original, so that lengths are exact whatever the encoder padded.
const Json* ClipTable() {
    static const Json* table = [] {
        const auto* j = Resources::GetJson("Sounds/clips");
        return j && j->is_object() ? j : nullptr;
    }();
    return table;
}

bool g_deviceOpen = false;

}  // namespace

std::unique_ptr<AudioBackend> OpenDeviceBackend(std::string& why) {
    if (!qv_audio_open()) {
        why = "this browser has no Web Audio";
        return nullptr;
    }
    g_deviceOpen = true;
    Log::Info("audio: Web Audio (sound starts with the first touch)");
    return std::make_unique<WebAudioBackend>();
}

bool FindClip(std::string_view path, AudioClip& clip, std::string& why) {
    const Json* table = ClipTable();
    if (!table) {
        why = "the package has no clip table Sounds/clips";
        return false;
    }
    auto it = table->find(std::string(path));
    if (it == table->end()) return false;
    const Json& row = *it;
    const auto number = [&](const char* name) -> long long {
        auto m = row.find(name);
        return m != row.end() && m->is_number_integer() ? m->get<long long>() : 0;
    };
    auto file = row.find("file");
    clip.sampleRate = static_cast<int>(number("rate"));
    clip.channels = static_cast<int>(number("channels"));
    clip.bitsPerSample = 16;
    clip.frames = number("frames");
    if (file == row.end() || !file->is_string() || clip.sampleRate <= 0 || clip.frames < 0) {
        why = "a broken row in the clip table";
        return false;
    }
    clip.file = Resources::Root() / file->get<std::string>();
    clip.length = static_cast<float>(static_cast<double>(clip.frames) / clip.sampleRate);
    // Decoding takes the browser a moment: it starts now, long before the clip first plays.
    if (g_deviceOpen) qv_audio_prepare(clip.file.c_str());
    return true;
}

}  // namespace qv
