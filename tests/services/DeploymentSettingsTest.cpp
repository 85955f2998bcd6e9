// The cloud's deployment settings: every address must be https, timeouts must be sensible, and a deployment on
// this machine is told apart from one on the network.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "services/DeploymentSettings.h"
#include "support/GameFixture.h"

using qv::DeploymentSettings;

// Writes a JSON text to a temporary file, points the process-wide DeploymentSettings at it and
// checks what comes back. Every test goes through Read, which sets the file and then returns a
// reference to the shared settings, so a later Read may change what an earlier reference shows.
// TearDown points the settings away before the file is removed.
class DeploymentSettingsTest : public qv::test::GameFixture {
protected:
    const DeploymentSettings& Read(const std::string& text) {
        // The process id keeps test processes running side by side off each other's file; repeated
        // reads within one test overwrite the same path.
        file = std::filesystem::temp_directory_path() / ("qv_settings_" + std::to_string(::getpid()) + ".json");
        // The stream is a temporary, closed and flushed when this statement ends, so the text is
        // on disk before the settings are asked for.
        std::ofstream(file) << text;
        DeploymentSettings::SetFile(file.string());
        return DeploymentSettings::Get();
    }
    void TearDown() override {
        DeploymentSettings::SetFile("");
        std::filesystem::remove(file);
        GameFixture::TearDown();
    }
    std::filesystem::path file;
};

TEST_F(DeploymentSettingsTest, AnAddressThatIsNotHttpsIsDroppedAndABadTimeoutKeepsItsDefault) {
    const auto& c = Read(R"({"cloud": {"serviceUrl": "http://cloud.example/", "loginAuthorizeUrl": "https://login.example/a",
        "loginTokenUrl": 7, "loginProfileUrl": "https://login.example/me", "loginClientId": "game",
        "requestTimeoutSeconds": -1, "loginTimeoutSeconds": 30}})").cloud;
    EXPECT_EQ(c.serviceUrl, "");
    EXPECT_EQ(c.loginAuthorizeUrl, "https://login.example/a");
    EXPECT_EQ(c.loginTokenUrl, "");
    EXPECT_EQ(c.loginClientId, "game");
    EXPECT_EQ(c.requestTimeoutSeconds, 15);
    EXPECT_EQ(c.loginTimeoutSeconds, 30);
    // One line for each rejected value: the http address, the number 7 given as an address, and
    // the timeout of -1.
    EXPECT_EQ(logLines.size(), 3u);
}

TEST_F(DeploymentSettingsTest, OnlyADeploymentWhollyOnThisMachineIsOnTheLoopback) {
    struct Case {
        const char* service;
        bool loopback;
    } cases[] = {{"https://127.0.0.1:8443", true}, {"https://localhost/", true}, {"https://[::1]:1", true},
                 {"https://127.0.0.1.example.com", false}, {"https://cloud.example", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        // The login addresses stay on this machine in each case, so the service address alone
        // decides the result.
        const std::string login = "https://127.0.0.1:8444";
        const auto& s = Read(std::string(R"({"cloud": {"serviceUrl": ")") + c.service + R"(", "loginAuthorizeUrl": ")" + login +
                             R"(/a", "loginTokenUrl": ")" + login + R"(/t", "loginProfileUrl": ")" + login + R"(/me"}})");
        EXPECT_EQ(s.cloud.OnLoopback(), c.loopback);
    }
}
