// The test client, built on the same HTTP library as the service.
#include "CloudClient.h"

#include <zstd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <nlohmann/json.hpp>

#include "CloudWorld.h"
#include "Crypto.h"

namespace qv::cloud::test {

namespace {
std::unique_ptr<httplib::Client> TrustingClient(int port) {
    auto client = std::make_unique<httplib::Client>("https://127.0.0.1:" + std::to_string(port));
    client->set_ca_cert_path(CloudWorld::CaFilePath().c_str());
    client->enable_server_certificate_verification(true);
    client->set_tcp_nodelay(true);
    client->set_keep_alive(true);
    client->set_connection_timeout(5);
    client->set_read_timeout(10);
    return client;
}

// Returns what follows `name=` up to the next `&`, or to the end when there is none, without
// percent-decoding it. A missing name gives an empty string.
std::string QueryParam(const std::string& url, const std::string& name) {
    size_t at = url.find(name + "=");
    if (at == std::string::npos) return {};
    at += name.size() + 1;
    return url.substr(at, url.find('&', at) - at);
}
}  // namespace

CloudClient::CloudClient(int port, const std::string& sourceAddress) : client_(TrustingClient(port)) {
    if (!sourceAddress.empty()) {
        // The library runs this on each new socket before connecting, so the connection leaves
        // from the given address. The port stays 0, which lets the system pick one. The address is
        // captured by copy because the call comes after the constructor has returned.
        client_->set_socket_options([sourceAddress](int sock) {
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            inet_pton(AF_INET, sourceAddress.c_str(), &addr.sin_addr);
            bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        });
    }
}

std::string CloudClient::LoginAccessToken(const std::string& userId) {
    auto login = TrustingClient(CloudWorld::Get().loginPort);
    // Both steps depend on this one value: authorize gets only its SHA-256, and the token step
    // gets the verifier itself to prove that the same client is asking.
    const std::string verifier = Crypto::RandomToken(32);
    const std::string redirect = "http://127.0.0.1:49152/callback";
    httplib::Params query{{"response_type", "code"},       {"client_id", CloudWorld::Get().clientId},
                          {"redirect_uri", redirect},      {"code_challenge", Crypto::Sha256Base64Url(verifier)},
                          {"code_challenge_method", "S256"}, {"state", "s1"},
                          {"login_hint", userId}};
    auto res = login->Get("/oauth/authorize", query, httplib::Headers{}, httplib::Progress{});
    // A 302 is the success here, as the client does not follow redirects unless told to and the
    // code is in the Location header.
    if (!res || res->status != 302) return {};
    std::string code = QueryParam(res->get_header_value("Location"), "code");
    httplib::Params form{{"grant_type", "authorization_code"},
                         {"code", code},
                         {"redirect_uri", redirect},
                         {"client_id", CloudWorld::Get().clientId},
                         {"code_verifier", verifier}};
    auto token = login->Post("/oauth/token", form);
    if (!token || token->status != 200) return {};
    return nlohmann::json::parse(token->body).value("access_token", "");
}

CloudClient::Session CloudClient::SignIn(const std::string& userId) {
    std::string access = LoginAccessToken(userId);
    auto res = client_->Post("/v1/signin", nlohmann::json{{"accessToken", access}}.dump(), "application/json");
    if (!res || res->status != 200) return {};
    auto body = nlohmann::json::parse(res->body);
    return {body.value("token", ""), body.value("accountId", ""), body.value("userId", "")};
}

httplib::Result CloudClient::Get(const std::string& path, const std::string& token, const std::string& acceptEncoding) {
    httplib::Headers headers{{"Authorization", "Bearer " + token}, {"Accept-Encoding", acceptEncoding}};
    auto res = client_->Get(path.c_str(), headers);
    // Only the body is replaced; the Content-Encoding header stays, so a test can still tell that
    // the answer came compressed.
    if (res && res->get_header_value("Content-Encoding") == "zstd") {
        // Unpacked as a game's HTTP library does; a frame that does not unpack leaves a body no bundle equals.
        unsigned long long size = ZSTD_getFrameContentSize(res->body.data(), res->body.size());
        // The two markers for an unreadable or unrecorded size are huge numbers, so they become 0
        // here and are never used as a length to allocate.
        std::string bundle(size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN ? 0 : size, '\0');
        size_t n = ZSTD_decompress(bundle.data(), bundle.size(), res->body.data(), res->body.size());
        res->body = ZSTD_isError(n) ? "<a zstd frame that does not unpack>" : std::move(bundle);
    }
    return res;
}

httplib::Result CloudClient::Put(const std::string& path, const std::string& token, const std::string& body,
                                 const std::string& ifMatch) {
    httplib::Headers headers{{"Authorization", "Bearer " + token}};
    // Without a value the header is left out altogether, which makes the write unconditional.
    if (!ifMatch.empty()) headers.emplace("If-Match", ifMatch);
    return client_->Put(path.c_str(), headers, body, "application/json");
}

httplib::Result CloudClient::Post(const std::string& path, const std::string& token, const std::string& body) {
    return client_->Post(path.c_str(), httplib::Headers{{"Authorization", "Bearer " + token}}, body, "application/json");
}

}  // namespace qv::cloud::test
