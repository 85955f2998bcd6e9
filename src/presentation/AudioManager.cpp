// Music with its end-of-track fade, the 48 effect players and the stored sound switches.
#include "presentation/AudioManager.h"

#include <string>

#include "platform/Json.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"
#include "platform/audio/AudioDevice.h"

namespace qv {

namespace {
// Plays music and effects through the audio device, gated by two switches kept in a stored record.
// Init loads the record and the clips, and effects stay silent until it has run. PlayBGM starts a
// track and may queue a countdown to its end; Update runs the countdowns, and an expired one
// starts a fade that ends by playing eNextBGMState. SetScene enters the same path, either with a
// track or straight at the fade.
constexpr const char* kSfxNames[] = {
    "Grrrr", "Entrance", "LevelUp", "Coin", "WeaponShop", "ArmorShop", "BowShop", "KitchenShop", "PotionShop",
    "Merge", "Button", "Trash", "Product", "CoinDrop", "HeroCrash", "NewProduct", "Build",
    "Hero_Angry_1", "Hero_Angry_2", "Hero_Angry_3", "Hero_Angry_4",
    "Hero_Buy_1", "Hero_Buy_2", "Hero_Buy_3", "Hero_Buy_4", "Hero_Buy_5",
    "Hero_Entrance_1", "Hero_Entrance_2", "Hero_Entrance_3", "Hero_Entrance_4", "Hero_Entrance_5",
    "Hero_Feeding_1", "Hero_Feeding_2", "Hero_Feeding_3",
    "Hero_Go_1", "Hero_Go_2", "Hero_Go_3", "Hero_Go_4",
    "Hero_Grab_1", "Hero_Grab_2", "Hero_Grab_3", "Hero_Grab_4",
    "Hero_No_1", "Hero_No_2",
    "Hero_Win_1", "Hero_Win_2", "Hero_Win_3",
    "BoxOpen"};
// Names are looked up by the enum's value, so their order must match SFXState too; this check
// catches only a differing count.
static_assert(sizeof(kSfxNames) / sizeof(kSfxNames[0]) == static_cast<std::size_t>(SFXState::End));
constexpr const char* kAudioKey = "Quorvandell_Audio";
}  // namespace

const char* SFXName(SFXState state) {
    auto i = static_cast<std::size_t>(state);
    return i < static_cast<std::size_t>(SFXState::End) ? kSfxNames[i] : "";
}

const char* BGMName(BGMState state) {
    switch (state) {
        case BGMState::Intro: return "Intro";
        case BGMState::BGM_0: return "BGM_0";
        default: return "";
    }
}

SaveStore& AudioManager::store() const { return store_ ? *store_ : SaveStore::Main(); }

void AudioManager::Save() { store().SetString(kAudioKey, ToJsonText(CSaveData, false)); }

void AudioManager::Init() {
    SaveData data;
    RecordStatus status = LoadRecord(store(), kAudioKey, data);
    CSaveData = data;
    // Any status other than Read writes the record back, so the next start finds one stored.
    if (status != RecordStatus::Read) Save();
    auto& device = AudioDevice::Instance();
    for (BGMState s : {BGMState::Intro, BGMState::BGM_0})
        bgmClips_[static_cast<std::size_t>(s)] = device.LoadClip(std::string("Sounds/BGM/") + BGMName(s));
    device.SetMusicLooping(true);
    for (std::size_t i = 0; i < sfxPlayers_.size(); ++i)
        sfxPlayers_[i] = device.CreateEffectPlayer(device.LoadClip(std::string("Sounds/SFX/") + kSfxNames[i]));
    initialized_ = true;
}

void AudioManager::SetScene(SceneState _eSceneState) {
    switch (_eSceneState) {
        case SceneState::Play: PlayBGM(BGMState::BGM_0); break;
        case SceneState::Intro: PlayBGM(BGMState::Intro); break;
        case SceneState::None: StartFade(); break;
    }
}

void AudioManager::PlayBGM(BGMState state) {
    // Remembered even while music is off, so SetBGM can start the current scene's track when it is
    // switched on.
    eBGMState = state;
    if (!CSaveData.BGM) return;
    auto i = static_cast<std::size_t>(state);
    if (i >= bgmClips_.size()) return;
    auto& device = AudioDevice::Instance();
    device.SetMusicClip(bgmClips_[i]);
    device.PlayMusic();
    // A missing or very short clip has no end worth fading towards.
    float length = device.ClipLength(bgmClips_[i]);
    // A 90-second track queues 89 seconds, while the intro queues nothing and simply loops.
    if (state != BGMState::Intro && length > 1.0f) trackEnds_.push_back(length - 1.0f);
}

void AudioManager::StartFade() {
    isChanging = true;
    fChangeTime = 0;
}

void AudioManager::PlaySFX(SFXState state) {
    if (!CSaveData.SFX) return;
    auto i = static_cast<std::size_t>(state);
    if (i >= sfxPlayers_.size()) return;
    // Counted even before Init, when nothing is played, but not while effects are switched off.
    ++playCounts_[i];
    if (initialized_) AudioDevice::Instance().PlayEffect(sfxPlayers_[i]);
}

void AudioManager::SetBGM() {
    CSaveData.BGM = !CSaveData.BGM;
    if (CSaveData.BGM) {
        PlayBGM(eBGMState);
    } else {
        AudioDevice::Instance().StopMusic();
        if (!trackEnds_.empty()) trackEnds_.pop_back();
    }
    Save();
}

void AudioManager::SetSFX() {
    CSaveData.SFX = !CSaveData.SFX;
    Save();
}

bool AudioManager::musicPlaying() const { return AudioDevice::Instance().IsMusicPlaying(); }

void AudioManager::Update(float dt) {
    // End-of-track routines: each fires once, one second before its track's end.
    for (std::size_t i = 0; i < trackEnds_.size();) {
        trackEnds_[i] -= dt;
        if (trackEnds_[i] <= 0) {
            // Erasing moves the next countdown into slot i, so i must not advance here or that one
            // would miss this frame.
            trackEnds_.erase(trackEnds_.begin() + static_cast<std::ptrdiff_t>(i));
            eNextBGMState = BGMState::BGM_0;
            StartFade();
        } else {
            ++i;
        }
    }
    if (!isChanging) return;
    fChangeTime += dt;
    auto& device = AudioDevice::Instance();
    if (fChangeTime < kFadeTime) {
        // Falls linearly from 1: after 0.15 of the 0.3 seconds the volume is 0.5.
        volume_ = 1.0f - fChangeTime / kFadeTime;
        device.SetMusicVolume(volume_);
        return;
    }
    isChanging = false;
    // Full volume is restored before the next track starts, or it would play at the faded level.
    // With music switched off, PlayBGM then returns without starting anything.
    volume_ = 1.0f;
    device.SetMusicVolume(volume_);
    PlayBGM(eNextBGMState);
}

}  // namespace qv
