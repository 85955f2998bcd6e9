// What the audio device needs of a sound output, and where the system's output and its clip files come from.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioDevice.h"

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

/// The system's sound output: SDL_mixer on the desktop, the page's Web Audio in a browser. nullptr with
/// `why` when none opens.
std::unique_ptr<AudioBackend> OpenDeviceBackend(std::string& why);

/// Fills in the file that plays the clip at a resource path ("Sounds/SFX/Coin") with its format and
/// length, from the file's header (WAV on the desktop) or the browser package's clip table. False when
/// there is none (`why` empty) or it cannot be read (`why` says why).
bool FindClip(std::string_view path, AudioClip& clip, std::string& why);

}  // namespace qv
