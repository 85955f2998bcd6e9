// Background music and sound effects by name, the two sound switches and their stored record.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Singleton.h"

namespace qv {

class SaveStore;
struct AudioClip;

enum class BGMState : std::int32_t { Intro = 0, BGM_0, End };
enum class SceneState : std::int32_t { None = 0, Intro, Play };

enum class SFXState : std::int32_t {
    Grrrr = 0, Entrance, LevelUp, Coin, WeaponShop, ArmorShop, BowShop, KitchenShop, PotionShop, Merge, Button,
    Trash, Product, CoinDrop, HeroCrash, NewProduct, Build,
    Hero_Angry_1, Hero_Angry_2, Hero_Angry_3, Hero_Angry_4,
    Hero_Buy_1, Hero_Buy_2, Hero_Buy_3, Hero_Buy_4, Hero_Buy_5,
    Hero_Entrance_1, Hero_Entrance_2, Hero_Entrance_3, Hero_Entrance_4, Hero_Entrance_5,
    Hero_Feeding_1, Hero_Feeding_2, Hero_Feeding_3,
    Hero_Go_1, Hero_Go_2, Hero_Go_3, Hero_Go_4,
    Hero_Grab_1, Hero_Grab_2, Hero_Grab_3, Hero_Grab_4,
    Hero_No_1, Hero_No_2,
    Hero_Win_1, Hero_Win_2, Hero_Win_3,
    BoxOpen,
    End
};

/// The effect's name, as in its clip path "Sounds/SFX/<name>".
const char* SFXName(SFXState state);
const char* BGMName(BGMState state);

class AudioManager : public Singleton<AudioManager> {
public:
    static constexpr const char* kTypeName = "AudioManager";
    static constexpr float kFadeTime = 0.3f;

    struct SaveData {
        bool BGM = true;
        bool SFX = true;
        template <class V>
        void Reflect(V& v) {
            v("BGM", BGM);
            v("SFX", SFX);
        }
    };

    SaveData CSaveData;
    BGMState eBGMState = BGMState::BGM_0;
    BGMState eNextBGMState = BGMState::BGM_0;
    float fChangeTime = 0;
    bool isChanging = false;

    void Init();
    void SetScene(SceneState _eSceneState);
    void PlayBGM(BGMState state);
    void PlaySFX(SFXState state);
    void SetBGM();
    void SetSFX();
    bool BGM() const { return CSaveData.BGM; }
    bool SFX() const { return CSaveData.SFX; }
    /// Advances the fade and the end-of-track routines; called once per frame with the scaled frame time.
    void Update(float dt);

    void SetStore(SaveStore* store) { store_ = store; }
    /// What the music player is doing, for tests and the automation dump.
    bool musicPlaying() const;
    float musicVolume() const { return volume_; }
    int pendingTrackEnds() const { return static_cast<int>(trackEnds_.size()); }
    /// How many times each effect was started (tests).
    int sfxPlayCount(SFXState state) const { return playCounts_[static_cast<std::size_t>(state)]; }

private:
    void Save();
    void StartFade();
    SaveStore& store() const;

    SaveStore* store_ = nullptr;
    bool initialized_ = false;
    std::array<AudioClip*, 2> bgmClips_{};
    std::array<int, static_cast<std::size_t>(SFXState::End)> sfxPlayers_{};
    std::array<int, static_cast<std::size_t>(SFXState::End)> playCounts_{};
    std::vector<float> trackEnds_;  // seconds left of each pending end-of-track routine, in start order
    float volume_ = 1;
};

}  // namespace qv
