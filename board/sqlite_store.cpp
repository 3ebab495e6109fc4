// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/sqlite_store.h"

#include <sqlite3.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "board/migrations.h"
#include "board/store_sql.h"

namespace {

// Keeps the board's submissions in an SQLite file behind a fixed pool of connections. An operation
// takes a Lease on one connection, prepares a Statement on it, binds, steps and reads, and both
// are given back at the end of the scope. Writers also queue on one mutex, and adds are gathered
// into batches that share a commit. SQLite errors surface as std::runtime_error, with the
// connection's own message where there is one. The constructor fills the pool and then brings the
// schema up to date, so operations find their tables ready.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw std::runtime_error("SQLite: " + what + ": " + (db ? sqlite3_errmsg(db) : "no handle"));
}

// One prepared statement with its parameters bound by position (from 1).
class Statement {
  public:
    // The SQL is compiled here, so the text need not outlive the constructor: callers pass the
    // c_str of a temporary. A failed prepare leaves no statement behind, so nothing leaks when
    // this throws and the destructor does not run.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            fail(db, "prepare");
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, int64_t value) {
        check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary string may be bound, as
    // finish does with the status name.
    Statement& bind(int index, const std::string& text) {
        check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind_blob(int index, const std::string& bytes) {
        check(sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // True while a row is there.
    bool step() {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) {
            return true;
        }
        if (result != SQLITE_DONE) {
            fail(db_, "step");
        }
        return false;
    }
    // Result columns count from 0, unlike the parameters, which count from 1. A NULL reads as 0.
    int64_t number(int column) const { return sqlite3_column_int64(statement_, column); }
    // Reads text and blobs alike by length, so zero bytes inside a recording survive. SQLite gives
    // a null pointer for NULL and for an empty blob; both become an empty string. The bytes are
    // copied because the next step invalidates them.
    std::string text(int column) const {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return bytes ? std::string(bytes,
                                   static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                     : std::string();
    }
    // The rows changed by the connection's latest completed INSERT, UPDATE or DELETE, so it must
    // be read before another such statement runs on the same connection.
    int changes() const { return sqlite3_changes(db_); }

  private:
    void check(int result) {
        if (result != SQLITE_OK) {
            fail(db_, "bind");
        }
    }
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Runs one or more statements separated by semicolons and drops any rows they give.
void execute(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied first, since the message belongs to SQLite and is freed before the throw.
        const std::string message = error ? error : "unknown";
        sqlite3_free(error);
        throw std::runtime_error(std::string("SQLite: ") + message);
    }
}

// Reads columns 0 to 11 of the current row, so step must have returned true. A query may add its
// own columns from 12 on, as submission does for status and reason.
Entry entry_from(const Statement& row) {
    // Columns in the order of ENTRY_COLUMNS.
    Entry entry;
    entry.id = row.number(0);
    entry.name = row.text(1);
    entry.game.score = row.number(2);
    entry.game.settings = {static_cast<int>(row.number(3)), static_cast<int>(row.number(4)),
                           static_cast<int>(row.number(5)), static_cast<int>(row.number(6)),
                           static_cast<int>(row.number(7))};
    entry.game.cubes_used = static_cast<int>(row.number(8));
    entry.game.blocks_used = static_cast<int>(row.number(9));
    entry.submitted_at = row.number(10);
    entry.verified_at = row.number(11);
    return entry;
}

class SqliteStore : public Store {
  public:
    // connections must be at least 1: migrate leases from the pool and would wait without end on
    // an empty one.
    SqliteStore(const std::string& path, int connections) {
        for (int i = 0; i < connections; ++i) {
            sqlite3* db = nullptr;
            // NOMUTEX turns off SQLite's own locking of a connection, which is sound only while
            // one thread at a time uses it; Lease keeps to that.
            if (sqlite3_open_v2(path.c_str(), &db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                nullptr) != SQLITE_OK) {
                // A failed open usually still yields a handle. It holds the message, which is
                // copied before the close, and it must be closed too.
                const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
                sqlite3_close(db);
                close_all();
                throw std::runtime_error("SQLite: cannot open " + path + ": " + message);
            }
            idle_.push_back(db);
            sqlite3_busy_timeout(db, 10000);
            execute(db,
                    "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
        }
        migrate();
    }
    ~SqliteStore() override { close_all(); }

    // The adds waiting at once are committed together by one of them: one synced commit for
    // them all, so that the disk's sync is not paid, and the write lock not held, once for each.
    std::optional<int64_t> add(const std::string& hash, const std::string& name,
                               const std::string& recording, int64_t now) override {
        // Lives on this thread's stack and refers to the caller's strings while another thread may
        // fill it in, so add must not return before done is set.
        PendingAdd mine{hash, name, recording, now, std::nullopt, nullptr, false};
        std::unique_lock lock(adds_mutex_);
        adds_.push_back(&mine);
        while (!mine.done) {
            // If five adds arrive during a commit, they wait here; when it ends, the first to wake
            // takes all five and the other four find themselves done, or wait again until they
            // are.
            if (committing_adds_) {
                adds_committed_.wait(lock);
                continue;
            }
            committing_adds_ = true;
            std::vector<PendingAdd*> batch;
            // The batch holds this thread's own add: it was queued above, and had another thread
            // taken it, done would be set by the time committing_adds_ is false again.
            batch.swap(adds_);
            // Unlocked during the commit, so that new adds can queue for the next batch.
            // commit_adds catches its exceptions, so the flag is always cleared again.
            lock.unlock();
            commit_adds(batch);
            lock.lock();
            committing_adds_ = false;
            // Done is set under the lock, after id and failure are written, so an owner that sees
            // it also sees the result. An add of the batch must not be touched once the lock is
            // released, as its owner may have returned.
            for (PendingAdd* add : batch) {
                add->done = true;
            }
            adds_committed_.notify_all();
        }
        if (mine.failure) {
            std::rethrow_exception(mine.failure);
        }
        return mine.id;
    }

    std::optional<int64_t> find(const std::string& hash) override {
        Lease db(*this);
        // Declared after the lease, and so finalized before the connection goes back to the pool.
        // The other operations rely on the same order.
        Statement select(db.handle, sqlite_form(FIND_SQL).c_str());
        select.bind(1, hash);
        if (!select.step()) {
            return std::nullopt;
        }
        return select.number(0);
    }

    int64_t queue_length() override {
        Lease db(*this);
        Statement count(db.handle, QUEUE_LENGTH_SQL);
        count.step();
        return count.number(0);
    }

    // Picks and marks the row in one statement, so two workers cannot claim the same submission.
    // The lowest id goes first, whether pending or left with an expired lease: a lease until 100
    // can be taken over at 101, not at 100. The attempts returned already count this claim.
    std::optional<Claim> claim(const std::string& owner, int64_t now,
                               int64_t lease_until) override {
        Lease db(*this, Access::write_unsynced);
        Statement take(db.handle,
                       "UPDATE submissions SET status = 'verifying', lease_owner = ?1, "
                       "lease_until = ?2, attempts = attempts + 1 WHERE id = (SELECT id FROM "
                       "submissions WHERE status = 'pending' OR (status = 'verifying' AND "
                       "lease_until < ?3) ORDER BY id LIMIT 1) RETURNING id, recording, attempts");
        take.bind(1, owner).bind(2, lease_until).bind(3, now);
        if (!take.step()) {
            return std::nullopt;
        }
        Claim claim{take.number(0), take.text(1), static_cast<int>(take.number(2))};
        // Runs the statement to its end, where it commits, so that an error there is thrown rather
        // than lost.
        while (take.step()) {
        }
        return claim;
    }

    // The claim's owner is bound along with the id. True only if exactly one row was changed; a
    // caller that gets false has stored no outcome.
    bool finish(int64_t id, const std::string& owner, const Outcome& outcome,
                int64_t now) override {
        Lease db(*this, Access::write_unsynced);
        Statement update(db.handle, sqlite_form(FINISH_SQL).c_str());
        const GameSettings& s = outcome.game.settings;
        update.bind(1, std::string(outcome.verified ? "verified" : "refused"))
            .bind(2, outcome.reason)
            .bind(3, outcome.game.score)
            .bind(4, s.pit_depth)
            .bind(5, s.skill_level)
            .bind(6, s.start_speed)
            .bind(7, s.block_set)
            .bind(8, s.quick_moves)
            .bind(9, outcome.game.cubes_used)
            .bind(10, outcome.game.blocks_used)
            .bind(11, now)
            .bind(12, outcome.verify_ms)
            .bind(13, id)
            .bind(14, owner);
        update.step();
        return update.changes() == 1;
    }

    void release_claims(const std::string& owner) override {
        Lease db(*this, Access::write_unsynced);
        Statement release(db.handle, sqlite_form(RELEASE_SQL).c_str());
        release.bind(1, owner).step();
    }

    std::optional<Submission> submission(int64_t id) override {
        Lease db(*this);
        Statement select(db.handle, sqlite_form(SUBMISSION_SQL).c_str());
        select.bind(1, id);
        if (!select.step()) {
            return std::nullopt;
        }
        Submission found;
        found.entry = entry_from(select);
        found.status = status_from_name(select.text(12));
        found.reason = select.text(13);
        return found;
    }

    // The settings take parameters 1 to 5 through bind_settings; limit is 6 and offset 7, the
    // reverse of the argument order.
    std::vector<Entry> board(const GameSettings& settings, int64_t offset, int64_t limit) override {
        Lease db(*this);
        Statement select(db.handle, sqlite_form(BOARD_SQL).c_str());
        bind_settings(select, settings);
        select.bind(6, limit).bind(7, offset);
        std::vector<Entry> entries;
        while (select.step()) {
            entries.push_back(entry_from(select));
        }
        return entries;
    }

    int64_t board_size(const GameSettings& settings) override {
        Lease db(*this);
        Statement count(db.handle, sqlite_form(BOARD_SIZE_SQL).c_str());
        bind_settings(count, settings);
        count.step();
        return count.number(0);
    }

    std::optional<std::string> recording(int64_t id) override {
        Lease db(*this);
        Statement select(db.handle, sqlite_form(RECORDING_SQL).c_str());
        select.bind(1, id);
        if (!select.step()) {
            return std::nullopt;
        }
        return select.text(0);
    }

    // 0 when the query gives no row for this id.
    int64_t rank(int64_t id) override {
        Lease db(*this);
        Statement select(db.handle, sqlite_form(RANK_SQL).c_str());
        select.bind(1, id);
        return select.step() ? select.number(0) : 0;
    }

    // A synced write, unlike finish and claim, so a removal that has returned is not undone by a
    // power loss.
    bool remove(int64_t id) override {
        Lease db(*this, Access::write);
        Statement erase(db.handle, sqlite_form(REMOVE_SQL).c_str());
        erase.bind(1, id).step();
        return erase.changes() == 1;
    }

    // Throws if a connection cannot run even a trivial query; like any read, it first waits for an
    // idle one.
    void check() override {
        Lease db(*this);
        Statement ping(db.handle, "SELECT 1");
        ping.step();
    }

  private:
    enum class Access { read, write, write_unsynced };

    // One connection of the pool, for one operation.
    // Writes hold the store's write lock too: SQLite has one writer at a time, and a statement
    // that reads before it writes would otherwise fail instead of waiting its turn.
    // An unsynced write is durable once the process has committed it, and on the disk with the
    // next synced commit or checkpoint: a power loss may undo it, but no crash of the board.
    struct Lease {
        explicit Lease(SqliteStore& store, Access access = Access::read) : store(store) {
            // Taken before a connection, so that waiting writers hold none: with 4 connections and
            // 10 writers, one is used for writing and three stay free for reads. The order is
            // write_mutex_, then mutex_, throughout.
            if (access != Access::read) {
                write_lock = std::unique_lock(store.write_mutex_);
            }
            std::unique_lock lock(store.mutex_);
            store.available_.wait(lock, [&] { return !store.idle_.empty(); });
            handle = store.idle_.back();
            store.idle_.pop_back();
            lock.unlock();
            if (access == Access::write_unsynced) {
                unsynced = sqlite3_exec(handle, "PRAGMA synchronous=NORMAL", nullptr, nullptr,
                                        nullptr) == SQLITE_OK;
            }
        }
        // Restores FULL before the connection is shared again, or a later add on it would commit
        // unsynced. The write lock is a member, so it is released only after this body, when the
        // connection is back in the pool.
        ~Lease() {
            if (unsynced) {
                sqlite3_exec(handle, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
            }
            {
                std::lock_guard lock(store.mutex_);
                store.idle_.push_back(handle);
            }
            store.available_.notify_one();
        }
        SqliteStore& store;
        std::unique_lock<std::mutex> write_lock;
        sqlite3* handle = nullptr;
        bool unsynced = false;
    };

    struct PendingAdd {
        const std::string& hash;
        const std::string& name;
        const std::string& recording;
        int64_t now = 0;
        std::optional<int64_t> id;  // none: a submission with the same hash is stored already
        std::exception_ptr failure;
        bool done = false;
    };

    // Stores the batch in one transaction and reports through each add's id or failure instead of
    // throwing. Of two adds with the same hash in one batch, the first gets the id and the second
    // none.
    void commit_adds(const std::vector<PendingAdd*>& batch) {
        try {
            Lease db(*this, Access::write);
            execute(db.handle, "BEGIN IMMEDIATE");
            try {
                for (PendingAdd* add : batch) {
                    Statement insert(db.handle,
                                     "INSERT INTO submissions (recording_hash, display_name, "
                                     "recording, submitted_at) VALUES (?1, ?2, ?3, ?4) "
                                     "ON CONFLICT (recording_hash) DO NOTHING RETURNING id");
                    insert.bind(1, add->hash).bind(2, add->name).bind_blob(3, add->recording);
                    insert.bind(4, add->now);
                    // No row comes back when the conflict clause skipped the insert, and id then
                    // stays empty.
                    if (insert.step()) {
                        add->id = insert.number(0);
                        while (insert.step()) {
                        }
                    }
                }
                execute(db.handle, "COMMIT");
            } catch (...) {
                // The result is ignored, since SQLite may have rolled back by itself; the first
                // error is the one to pass on.
                sqlite3_exec(db.handle, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        } catch (...) {
            for (PendingAdd* add : batch) {
                // The rollback undid the whole batch, so ids already handed out name no stored
                // row, and every add gets the same failure.
                add->id.reset();
                add->failure = std::current_exception();
            }
        }
    }

    static void bind_settings(Statement& statement, const GameSettings& s) {
        statement.bind(1, s.pit_depth)
            .bind(2, s.skill_level)
            .bind(3, s.start_speed)
            .bind(4, s.block_set)
            .bind(5, s.quick_moves);
    }

    // All new migrations go into one transaction, so a failure leaves the schema as it was. BEGIN
    // IMMEDIATE takes the write lock before the versions are read, so a second process starting on
    // the same file waits, then finds them recorded.
    void migrate() {
        Lease db(*this, Access::write);
        execute(db.handle, "BEGIN IMMEDIATE");
        try {
            execute(db.handle,
                    "CREATE TABLE IF NOT EXISTS board_migrations (version INTEGER PRIMARY KEY)");
            for (const Migration& migration : board_migrations()) {
                Statement known(db.handle, "SELECT 1 FROM board_migrations WHERE version = ?1");
                known.bind(1, migration.version);
                if (known.step()) {
                    continue;
                }
                // Runs inside the open transaction, so a migration's SQL must not begin or commit
                // one itself.
                execute(db.handle, migration.sqlite);
                Statement note(db.handle, "INSERT INTO board_migrations (version) VALUES (?1)");
                note.bind(1, migration.version).step();
            }
            execute(db.handle, "COMMIT");
        } catch (...) {
            execute(db.handle, "ROLLBACK");
            throw;
        }
    }

    // Closes only the idle connections, so no lease may be out when the store is destroyed.
    void close_all() {
        for (sqlite3* db : idle_) {
            sqlite3_close(db);
        }
        idle_.clear();
    }

    // Guards adds_, committing_adds_ and the done flags; it is not held while a batch commits.
    std::mutex adds_mutex_;
    std::condition_variable adds_committed_;
    std::vector<PendingAdd*> adds_;
    bool committing_adds_ = false;
    std::mutex write_mutex_;
    // Guards idle_ alone and is held only to take or return a connection, never during a query.
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<sqlite3*> idle_;
};

}  // namespace

// Throws if the file cannot be opened or a migration fails, so a store that is returned has its
// schema in place.
std::unique_ptr<Store> open_sqlite_store(const std::string& path, int connections) {
    return std::make_unique<SqliteStore>(path, connections);
}
