// The HTTP server over TLS: TLS 1.2 at least, no Nagle delay on answers, a wide accept queue.
#include "HttpsServer.h"

#include <openssl/ssl.h>
#include <sys/socket.h>

namespace qv::cloud {

HttpsServer::HttpsServer(const std::string& certificateFile, const std::string& privateKeyFile, int threads)
    : httplib::SSLServer(certificateFile.c_str(), privateKeyFile.c_str()) {
    if (ssl_context()) SSL_CTX_set_min_proto_version(ssl_context(), TLS1_2_VERSION);
    new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    set_tcp_nodelay(true);
    // A game client keeps its connection for a session of requests; the library's default closes it after five.
    set_keep_alive_max_count(100000);
    set_keep_alive_timeout(5);
}

int HttpsServer::Bind(const std::string& host, int port) {
    int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    if (bound > 0) ::listen(svr_sock_, 1024);
    return bound;
}

}  // namespace qv::cloud
