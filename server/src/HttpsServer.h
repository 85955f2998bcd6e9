// The HTTP server over TLS that both the cloud service and the login stand-in run on.
#pragma once
#include <httplib.h>

#include <string>

namespace qv::cloud {

class HttpsServer : public httplib::SSLServer {
public:
    /// `threads` bounds the open connections served at once: each keeps its thread while it stays open.
    HttpsServer(const std::string& certificateFile, const std::string& privateKeyFile, int threads);

    /// Binds `host:port` (0: any free port) and returns the port, or -1. The library listens with a backlog of
    /// five; two hundred players connecting in the same moment would see their SYNs dropped and retried a second
    /// later, so the socket listens again with a room for a thousand.
    int Bind(const std::string& host, int port);
};

}  // namespace qv::cloud
