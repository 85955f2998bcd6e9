// The market for the options and cloud-save tests: login and cloud managers of their own, a deployment whose
// addresses a test picks, and a way to let the network's answers in as the frame loop does.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/Json.h"
#include "platform/MainThread.h"
#include "platform/scene/Text.h"
#include "popups/PopupMsgBox.h"
#include "popups/PopupTestSupport.h"
#include "services/DeploymentSettings.h"
#include "services/FacebookManager.h"
#include "services/FirebaseManager.h"

namespace qv::test {

/// A loopback port that takes connections and never answers them (a hung server).
class SilentPort {
public:
    SilentPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);  // the system completes the handshakes; nobody ever reads
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentPort() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class AccountScene : public PopupScene {
protected:
    /// The cloud settings of the test's deployment (written before the start-up steps read them).
    virtual Json Cloud() const {
        return {{"serviceUrl", "https://127.0.0.1:9"},          {"loginAuthorizeUrl", "https://127.0.0.1:9/oauth/authorize"},
                {"loginTokenUrl", "https://127.0.0.1:9/oauth/token"}, {"loginProfileUrl", "https://127.0.0.1:9/me"},
                {"loginClientId", "quorvandell-test"},            {"requestTimeoutSeconds", 0.5},
                {"loginTimeoutSeconds", 20}};
    }
    void BeforeStartUp() override {
        FacebookManager::ResetInstance();
        FirebaseManager::ResetInstance();
        ClearListeners();
        deployment = std::filesystem::temp_directory_path() /
                     ("qv_deployment_" + std::to_string(::getpid()) + ".json");
        std::ofstream(deployment) << Json{{"cloud", Cloud()}}.dump();
        DeploymentSettings::SetFile(deployment.string());
        Device::ResetLastOpenedUrl();
    }
    void TearDown() override {
        // Nothing of this test may answer into the next one.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        FacebookManager::ResetInstance();
        while (MainThread::Busy() && std::chrono::steady_clock::now() < deadline) {
            MainThread::WaitForPost(0.05);
            MainThread::DropPending();
        }
        FirebaseManager::ResetInstance();
        ClearListeners();
        DeploymentSettings::SetFile("");
        Device::SetReachabilityOverride(std::nullopt);
        std::filesystem::remove(deployment);
        PopupScene::TearDown();
    }
    static void ClearListeners() {
        FacebookManager::ActionFacebookLogin = {};
        FirebaseManager::ActionFirebaseLogin = {};
        FirebaseManager::ActionFirebaseGetData = {};
        FirebaseManager::ActionFirebaseSetData = {};
    }

    /// Frames run only to take answers in, as the `settle` script command does; fails after 10 s.
    void SettleNetwork() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (MainThread::HasPending()) {
                Frame();
                continue;
            }
            if (!MainThread::Busy()) return;
            MainThread::WaitForPost(0.05);
        }
        FAIL() << "the network did not answer within 10 s";
    }

    /// The front-most message box, or null.
    PopupMsgBox* Box() const {
        for (auto it = mng()->CStoragePopup.rbegin(); it != mng()->CStoragePopup.rend(); ++it)
            if (auto* box = dynamic_cast<PopupMsgBox*>(*it)) return box;
        return nullptr;
    }
    std::string BoxText() const {
        PopupMsgBox* box = Box();
        return box && box->txtMsg ? box->txtMsg->text() : std::string();
    }
    /// Taps a button of the front-most message box once it has popped in ("OkBtn/Ok", "YesNoBtn/Yes", …).
    void Answer(const std::string& button) {
        Step(PopupBase::kAnimTime + 0.05f);
        Tap("Popup/Canvas/PopupMsgBox/Window/" + button);
        Step(PopupBase::kAnimTime + 0.05f);
    }
    /// Logs the player in as the login would have (the profile's id and name; no token is needed offline).
    static void LoggedIn(const std::string& id = "1001") {
        FacebookManager* login = FacebookManager::Instance();
        login->IsLoggedIn = true;
        login->profileID = id;
        login->profileName = "Ada";
    }

    std::filesystem::path deployment;
};

}  // namespace qv::test
