// The settings of one copy of the cloud service, read from its JSON settings file.
#pragma once
#include <string>
#include <vector>

namespace qv::cloud {

struct ServiceSettings {
    std::string host = "127.0.0.1";
    int port = 8443;
    std::string certificateFile;  ///< PEM chain the service presents
    std::string privateKeyFile;   ///< PEM key; kept outside the repository

    /// libpq connection strings. The password comes from PGPASSWORD or a pgpass file, never from this file.
    std::string primaryDatabase;
    std::string replicaDatabase;  ///< empty: reads go to the primary too
    /// An upload holds its connection while its commit waits for the disk; 16 left cores idle under 200 players.
    int databaseConnections = 32;

    /// "host:port" of the Redis server holding the leaderboards' fast copy; empty: the boards are read from
    /// PostgreSQL alone. A password, when the server wants one, is the environment's QV_CLOUD_REDIS_PASSWORD.
    std::string redisAddress;
    int redisTimeoutMilliseconds = 250;  ///< a Redis call slower than this is answered from PostgreSQL

    std::string loginProvider = "login";  ///< the name accounts of this provider are kept under
    std::string loginProfileUrl;          ///< "https://host:port/me"; asked "?fields=first_name" with the player's token
    std::string loginCaFile;              ///< CA the provider's certificate is checked against; empty: the system's store

    std::string webOrigin;  ///< the one origin a browser may call from (CORS); empty: none
    int requestsPerAccountPerMinute = 120;
    int requestsPerAddressPerMinute = 600;
    std::vector<std::string> trustedProxies;  ///< load balancers whose X-Forwarded-For names the player's address
    int tokenLifetimeSeconds = 3600;
    int threads = 256;  ///< one per open connection: the HTTP server keeps a connection on its thread
    bool accessLog = false;

    /// Reads the file; throws std::runtime_error naming the file and the setting when one is missing or wrong.
    static ServiceSettings Load(const std::string& path);
};

}  // namespace qv::cloud
