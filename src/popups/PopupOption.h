// The options popup: music and sound switches, the language, the version and the account (login and the
// way to the cloud save).
#pragma once
#include <memory>
#include <string>

#include "popups/PopupBase.h"
#include "popups/LoadingIndicator.h"
#include "presentation/TextLocalization.h"

namespace qv {

class Text;

class PopupOption : public PopupBase {
public:
    /// The account messages, shown as they are (not localized).
    static constexpr const char* kNoNetwork = "CHECK_NETWORK";
    static constexpr const char* kLoginFailed = "FACEBOOK_LOGIN_FAIL";
    static constexpr const char* kCloudFailed = "FIREBASE_ERROR";

    TextLocalization::LANGUAGE_CODE code = TextLocalization::LANGUAGE_CODE::EN;
    Text* textLanguage = nullptr;     ///< "Window/LanguageBox/Language"
    Node* objBGM = nullptr;           ///< "Window/BGM/Off": shown while the music is off
    Node* objSFX = nullptr;           ///< "Window/SFX/Off": shown while the sound effects are off
    Node* loading = nullptr;          ///< the progress indicator, or null
    Text* textFacebookID = nullptr;   ///< "Window/Account"
    Text* textVer = nullptr;          ///< "Window/Version"
    std::string prefLoding = LoadingIndicator::kTemplate;  ///< the progress indicator's template
    Node* btnFacebook = nullptr;      ///< "Window/Login"
    Node* btnCloudeSave = nullptr;    ///< "Window/CloudSave"

    /// "VER " and the game's version.
    static std::string VersionText();

    void Create(PopupManager* popupManager) override;
    void BGMOnClick();
    void SFXOnClick();
    /// The language arrows: `inx` is -1 or +1; the two languages wrap.
    void SetLanguage(int inx);
    /// Close: a changed language reloads the market in it (the popup stays until then); else the popup closes.
    void CloseOnClick() override;
    /// Refused while the progress indicator shows.
    bool ClosePopup() override;
    void OnButtonFacebook();
    void OnButtonCloudSave();
    /// `language`, `music`, `sound`, `account` (the line or null), `version` and `loading` after the common members.
    void Describe(Json& popup) const override;

private:
    void SetAccount();
    void SetSwitchMarks();
    void ShowLoading();
    void HideLoading();
    void OpenMessage(const std::string& text);

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace qv
