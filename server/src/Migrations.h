// The database's schema as numbered steps, each applied once, in order, when a copy of the service starts.
#pragma once
#include <pqxx/pqxx>

namespace qv::cloud {

class Migrations {
public:
    /// Applies every step the database has not had yet. Copies starting together take turns on an advisory lock,
    /// so each step runs exactly once; the steps and their version numbers commit together or not at all.
    /// Returns the schema version the database is at afterwards.
    static int Apply(pqxx::connection& conn);
    /// The newest step this build knows.
    static int Latest();
};

}  // namespace qv::cloud
