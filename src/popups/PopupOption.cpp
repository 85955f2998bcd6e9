// The options popup's switches, language arrows and account flows.
#include "popups/PopupOption.h"

#include "game/Title.h"
#include "game/UserInfo.h"
#include "platform/Device.h"
#include "platform/scene/Button.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "popups/LoadingIndicator.h"
#include "popups/PopupManager.h"
#include "presentation/AudioManager.h"
#include "services/DeploymentSettings.h"
#include "services/FacebookManager.h"
#include "services/FirebaseManager.h"

#ifndef QV_VERSION
// Handles the options: sound switches, language choice and the account's path from login to cloud
// save. The switches act at once, while the language arrows change only `code` and its label until
// CloseOnClick stores the choice and restarts the market. A login leads into OnButtonCloudSave,
// which logs in to the cloud, reads the server data and opens the cloud save popup. `loading`
// spans that chain and blocks closing, and `alive_` tells its callbacks whether the popup still
// exists.
#define QV_VERSION "0"
#endif

namespace qv {

namespace {
using Code = TextLocalization::LANGUAGE_CODE;
constexpr int kLanguages = static_cast<int>(Code::MAX);
}  // namespace

std::string PopupOption::VersionText() { return std::string("VER ") + QV_VERSION; }

void PopupOption::Create(PopupManager* popupManager) {
    PopupBase::Create(popupManager);
    Node* root = node();
    textLanguage = Bind<Text>(root, "Window/LanguageBox/Language");
    objBGM = Bind<Node>(root, "Window/BGM/Off");
    objSFX = Bind<Node>(root, "Window/SFX/Off");
    textFacebookID = Bind<Text>(root, "Window/Account");
    textVer = Bind<Text>(root, "Window/Version");
    btnFacebook = Bind<Node>(root, "Window/Login");
    btnCloudeSave = Bind<Node>(root, "Window/CloudSave");
    // A missing node, or one without a button, is skipped, so a changed layout loses that one
    // action and Create still finishes.
    auto onClick = [root](const char* path, std::function<void()> fn) {
        if (Node* n = root->Find(path); n && n->button()) n->button()->onClick = std::move(fn);
    };
    onClick("Window/BGM", [this] { BGMOnClick(); });
    onClick("Window/SFX", [this] { SFXOnClick(); });
    onClick("Window/LangPrev", [this] { SetLanguage(-1); });
    onClick("Window/LangNext", [this] { SetLanguage(1); });
    onClick("Window/Login", [this] { OnButtonFacebook(); });
    onClick("Window/CloudSave", [this] { OnButtonCloudSave(); });

    code = TextLocalization::GetCurLanguage();
    if (textLanguage) textLanguage->SetText(TextLocalization::GetLanguageText(static_cast<std::int32_t>(code)));
    SetSwitchMarks();
    if (textVer) textVer->SetText(VersionText());
    SetAccount();
}

void PopupOption::SetSwitchMarks() {
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    // The marks are the "Off" pictures, so they are active when the setting is false.
    if (objBGM) objBGM->SetActive(!audio->BGM());
    if (objSFX) objSFX->SetActive(!audio->SFX());
}

// A non-empty profile ID counts as logged in. The account line and the cloud save button then
// replace the login button, so login and cloud save are not offered together.
void PopupOption::SetAccount() {
    FacebookManager* login = FacebookManager::Instance();
    const bool in = login && !login->profileID.empty();
    if (textFacebookID) {
        textFacebookID->node()->SetActive(in);
        if (in) textFacebookID->SetText("ID : " + login->profileID);
    }
    if (btnFacebook) btnFacebook->SetActive(!in);
    if (btnCloudeSave) btnCloudeSave->SetActive(in);
}

void PopupOption::BGMOnClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->SetBGM();
    SetSwitchMarks();
    PlayButton();
}

void PopupOption::SFXOnClick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->SetSFX();
    // Refreshed after the switch so that the mark shows the new state; the click sound follows and
    // also meets the new setting.
    SetSwitchMarks();
    PlayButton();
}

void PopupOption::SetLanguage(int inx) {
    PlayButton();
    int next = static_cast<int>(code) + inx;
    // Stepping back from code 0 gives -1 and lands on KR; stepping past the last code reaches
    // kLanguages and lands on EN.
    if (next < 0) next = static_cast<int>(Code::KR);
    if (next >= kLanguages) next = static_cast<int>(Code::EN);
    code = static_cast<Code>(next);
    if (textLanguage) textLanguage->SetText(TextLocalization::GetLanguageText(next));
}

void PopupOption::CloseOnClick() {
    // Compares with the stored language, not with whether an arrow was used: one step forward and
    // one back ends on the same code and closes without a reload.
    if (code == TextLocalization::GetCurLanguage()) {
        PopupBase::CloseOnClick();
        return;
    }
    PlayButton();
    if (Title::Current()) return;  // the reload is under way
    TextLocalization::SetCurLanguage(static_cast<std::int32_t>(code));
    // The language is stored; until the market has reloaded in it, the closing market writes nothing more.
    if (UserInfo* user = UserInfo::Instance()) user->BeginReload();
    Title::RestartMain();
}

// The callbacks hide the indicator before they open a message or the cloud save popup; otherwise
// this popup would stay locked behind them.
bool PopupOption::ClosePopup() {
    if (loading) return false;
    return PopupBase::ClosePopup();
}

void PopupOption::ShowLoading() {
    // Removes an indicator that is still up, so that its pointer is not overwritten and lost.
    HideLoading();
    loading = LoadingIndicator::Open(prefLoding);
}

void PopupOption::HideLoading() { LoadingIndicator::Close(loading); }

void PopupOption::OpenMessage(const std::string& text) {
    // Falls back to the global manager when this popup has none of its own.
    if (PopupManager* mng = CPopupMng ? CPopupMng : PopupManager::Instance) mng->OpenMessageBox(text, MsgBoxType::OK);
}

void PopupOption::OnButtonFacebook() {
    PlayButton();
    if (loading) return;
    // A cloud on loopback needs no internet, so the network check does not stop it.
    if (!Device::IsInternetReachable() && !DeploymentSettings::Get().cloud.OnLoopback()) {
        OpenMessage(kNoNetwork);
        return;
    }
    FacebookManager* login = FacebookManager::Instance();
    // Checked before ShowLoading, so that a missing login service does not leave the indicator up.
    if (!login) return;
    ShowLoading();
    // The callback sits in a static slot and can outlive the popup. The weak pointer expires with
    // `alive_`, so it is tested before anything touches `this`.
    std::weak_ptr<int> alive = alive_;
    FacebookManager::ActionFacebookLogin = [this, alive](bool ok) {
        if (!alive.lock()) return;
        if (!ok) {
            HideLoading();
            OpenMessage(kLoginFailed);
            return;
        }
        SetAccount();
        OnButtonCloudSave();
    };
    if (login->IsLoggedIn && !login->profileID.empty()) {
        // Logged in already (the account line was out of date): straight on.
        auto listener = std::move(FacebookManager::ActionFacebookLogin);
        // The slot is emptied before the call, so a later login event cannot run this listener a
        // second time.
        FacebookManager::ActionFacebookLogin = {};
        listener(true);
        return;
    }
    login->LogIn();
}

void PopupOption::OnButtonCloudSave() {
    // When the login flow comes here the indicator is already up, so neither the click sound nor
    // the indicator is repeated.
    if (!loading) {
        PlayButton();
        ShowLoading();
    }
    FirebaseManager* cloud = FirebaseManager::Instance();
    if (!cloud) return;
    std::weak_ptr<int> alive = alive_;
    FirebaseManager::ActionFirebaseLogin = [this, alive](bool ok) {
        FirebaseManager::ActionFirebaseLogin = {};
        if (!alive.lock()) return;
        if (!ok) {
            HideLoading();
            OpenMessage(kCloudFailed);
            return;
        }
        // Set before GetServerData is called, so that an answer arriving at once still finds its
        // listener.
        FirebaseManager::ActionFirebaseGetData = [this, alive](bool read) {
            if (!alive.lock()) return;
            HideLoading();
            if (!read) {
                OpenMessage(kCloudFailed);
                return;
            }
            if (CPopupMng) CPopupMng->OpenCloudSave();
        };
        FirebaseManager::Instance()->GetServerData();
    };
    cloud->Login();
}

void PopupOption::Describe(Json& popup) const {
    PopupBase::Describe(popup);
    // This is the language selected in the popup, which can differ from the stored one until the
    // popup is closed.
    popup["language"] = TextLocalization::LANGUAGE_CODE::KR == code ? "KR" : "EN";
    popup["languageName"] = textLanguage ? textLanguage->text() : "";
    AudioManager* audio = AudioManager::Instance();
    popup["music"] = audio && audio->BGM();
    popup["sound"] = audio && audio->SFX();
    popup["account"] = textFacebookID && textFacebookID->node()->activeInHierarchy() ? Json(textFacebookID->text()) : Json();
    popup["version"] = textVer ? textVer->text() : "";
    popup["loading"] = loading != nullptr;
}

}  // namespace qv
