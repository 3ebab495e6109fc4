// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/store.h"

#include "board/postgres_store.h"
#include "board/sqlite_store.h"

namespace {

// Chooses the storage engine by the literal, case-sensitive start of the database string, which
// goes on whole to the engine, and gives each status the text the SQL statements compare with.
bool starts_with(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::unique_ptr<Store> open_store(const std::string& database, int connections) {
    if (starts_with(database, "postgresql://") || starts_with(database, "postgres://") ||
        starts_with(database, "host=") || starts_with(database, "dbname=")) {
        return open_postgres_store(database, connections);
    }
    return open_sqlite_store(database, connections);
}

const char* status_name(SubmissionStatus status) {
    switch (status) {
        case SubmissionStatus::pending:
            return "pending";
        case SubmissionStatus::verifying:
            return "verifying";
        case SubmissionStatus::verified:
            return "verified";
        case SubmissionStatus::refused:
            return "refused";
    }
    // Reached only by a value outside the enum; with no default case, a compiler can warn of a
    // status left out.
    return "pending";
}
