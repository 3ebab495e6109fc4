// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/postgres_store.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pqxx/pqxx>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include "board/migrations.h"
#include "board/store_sql.h"

namespace {

// Every statement the board runs, prepared on each connection when it opens.
const std::vector<std::pair<const char*, const char*>>& statements() {
    // The names are those given to exec_prepared() below, and the numbered parameters must keep
    // the order of the arguments there. A statement renamed or reordered here fails only when it
    // is run, not when it is compiled.
    static const std::vector<std::pair<const char*, const char*>> list = {
        {"add",
         "INSERT INTO submissions (recording_hash, display_name, recording, submitted_at) "
         "VALUES ($1, $2, $3, $4) ON CONFLICT (recording_hash) DO NOTHING RETURNING id"},
        {"find", FIND_SQL},
        {"queue_length", QUEUE_LENGTH_SQL},
        {"claim",
         "UPDATE submissions SET status = 'verifying', lease_owner = $1, lease_until = $2, "
         "attempts = attempts + 1 WHERE id = (SELECT id FROM submissions WHERE status = "
         "'pending' OR (status = 'verifying' AND lease_until < $3) ORDER BY id "
         "FOR UPDATE SKIP LOCKED LIMIT 1) RETURNING id, recording, attempts"},
        {"finish", FINISH_SQL},
        {"release", RELEASE_SQL},
        {"submission", SUBMISSION_SQL},
        {"board", BOARD_SQL},
        {"board_size", BOARD_SIZE_SQL},
        {"recording", RECORDING_SQL},
        {"rank", RANK_SQL},
        {"remove", REMOVE_SQL},
        {"ping", "SELECT 1"},
    };
    return list;
}

// The result columns stay null until a verdict fills them, so an entry still pending reads as
// zeros.
int64_t number_or_zero(const pqxx::field& field) {
    return field.is_null() ? 0 : field.as<int64_t>();
}

// Reads by position, so the statements behind submission() and board() must both select these
// twelve columns in this order. submission() takes the status and the reason from columns 12 and
// 13, right after them.
Entry entry_from(const pqxx::row& row) {
    Entry entry;
    entry.id = row[0].as<int64_t>();
    entry.name = row[1].as<std::string>();
    entry.game.score = number_or_zero(row[2]);
    entry.game.settings = {
        static_cast<int>(number_or_zero(row[3])), static_cast<int>(number_or_zero(row[4])),
        static_cast<int>(number_or_zero(row[5])), static_cast<int>(number_or_zero(row[6])),
        static_cast<int>(number_or_zero(row[7]))};
    entry.game.cubes_used = static_cast<int>(number_or_zero(row[8]));
    entry.game.blocks_used = static_cast<int>(number_or_zero(row[9]));
    entry.submitted_at = number_or_zero(row[10]);
    entry.verified_at = number_or_zero(row[11]);
    return entry;
}

// A store over a pool of connections shared by the calling threads. Each public operation hands a
// body to run(), which gives it a connection and a transaction and commits when the body returns;
// an exception leaves the transaction uncommitted and goes on to the caller.
class PostgresStore : public Store {
  public:
    PostgresStore(const std::string& connection_string, int connections)
        : connection_string_(connection_string), size_(connections) {
        auto first = connect();
        migrate(*first);
        idle_.push_back(std::move(first));
        // The connection that ran the migrations stays in the pool and counts towards size_.
        opened_ = 1;
    }

    // Gives the new row's id, or nothing when the hash is already stored: the insert then does
    // nothing and returns no row. The unique column decides this, so two boards adding the same
    // recording at once cannot both succeed.
    std::optional<int64_t> add(const std::string& hash, const std::string& name,
                               const std::string& recording, int64_t now) override {
        return run([&](pqxx::work& work) -> std::optional<int64_t> {
            // The wrapper sends the recording as binary; a plain string would be taken as text,
            // where a zero byte cannot stand.
            const pqxx::result rows =
                work.exec_prepared("add", hash, name, pqxx::binarystring(recording), now);
            if (rows.empty()) {
                return std::nullopt;
            }
            return rows[0][0].as<int64_t>();
        });
    }

    std::optional<int64_t> find(const std::string& hash) override {
        return run([&](pqxx::work& work) -> std::optional<int64_t> {
            const pqxx::result rows = work.exec_prepared("find", hash);
            if (rows.empty()) {
                return std::nullopt;
            }
            return rows[0][0].as<int64_t>();
        });
    }

    int64_t queue_length() override {
        return run([](pqxx::work& work) {
            // Reads the first row without asking whether there is one, so the statement must
            // always return a row. board_size() and rank() depend on the same.
            return work.exec_prepared("queue_length")[0][0].as<int64_t>();
        });
    }

    // Takes the lowest id that is pending or whose lease has run out: a lease until 1000 can be
    // taken over at 1001, not at 1000. SKIP LOCKED passes over a row another board is claiming at
    // that moment, so neither waits for the other nor gets the same row. The last arguments of
    // run() mean no second try, so one call never goes on to claim another submission after a
    // broken connection, and no wait for the disk.
    std::optional<Claim> claim(const std::string& owner, int64_t now,
                               int64_t lease_until) override {
        return run(
            [&](pqxx::work& work) -> std::optional<Claim> {
                // The lease's end goes before the present time here, the reverse of the method's
                // own arguments.
                const pqxx::result rows = work.exec_prepared("claim", owner, lease_until, now);
                if (rows.empty()) {
                    return std::nullopt;
                }
                // The count already includes this claim: a new submission starts at 0 and is
                // handed out with 1.
                return Claim{rows[0][0].as<int64_t>(), pqxx::binarystring(rows[0][1]).str(),
                             rows[0][2].as<int>()};
            },
            false, false);
    }

    // The owner goes along with the id, and the result tells whether a row was changed: on false,
    // no verdict was stored by this call. Unlike claim(), it is tried again after a broken
    // connection.
    bool finish(int64_t id, const std::string& owner, const Outcome& outcome,
                int64_t now) override {
        return run(
            [&](pqxx::work& work) {
                const GameSettings& s = outcome.game.settings;
                // Fourteen values in the order of the statement's parameters. The word "verified"
                // must stay as it is, since the index for the board selects rows by it.
                const pqxx::result rows = work.exec_prepared(
                    "finish", std::string(outcome.verified ? "verified" : "refused"),
                    outcome.reason, outcome.game.score, s.pit_depth, s.skill_level, s.start_speed,
                    s.block_set, s.quick_moves, outcome.game.cubes_used, outcome.game.blocks_used,
                    now, outcome.verify_ms, id, owner);
                return rows.affected_rows() == 1;
            },
            true, false);
    }

    void release_claims(const std::string& owner) override {
        run([&](pqxx::work& work) {
            work.exec_prepared("release", owner);
            // run() keeps the body's result in a variable, so a body with nothing to tell still
            // returns a value.
            return 0;
        });
    }

    std::optional<Submission> submission(int64_t id) override {
        return run([&](pqxx::work& work) -> std::optional<Submission> {
            const pqxx::result rows = work.exec_prepared("submission", id);
            if (rows.empty()) {
                return std::nullopt;
            }
            Submission found;
            found.entry = entry_from(rows[0]);
            found.status = status_from_name(rows[0][12].as<std::string>());
            found.reason = rows[0][13].is_null() ? "" : rows[0][13].as<std::string>();
            return found;
        });
    }

    std::vector<Entry> board(const GameSettings& s, int64_t offset, int64_t limit) override {
        return run([&](pqxx::work& work) {
            std::vector<Entry> entries;
            // The limit is sent before the offset, the reverse of the method's arguments: offset
            // 50 and limit 25 go out as 25, 50.
            for (const auto& row :
                 work.exec_prepared("board", s.pit_depth, s.skill_level, s.start_speed, s.block_set,
                                    s.quick_moves, limit, offset)) {
                entries.push_back(entry_from(row));
            }
            return entries;
        });
    }

    int64_t board_size(const GameSettings& s) override {
        return run([&](pqxx::work& work) {
            return work
                .exec_prepared("board_size", s.pit_depth, s.skill_level, s.start_speed, s.block_set,
                               s.quick_moves)[0][0]
                .as<int64_t>();
        });
    }

    std::optional<std::string> recording(int64_t id) override {
        return run([&](pqxx::work& work) -> std::optional<std::string> {
            const pqxx::result rows = work.exec_prepared("recording", id);
            if (rows.empty()) {
                return std::nullopt;
            }
            // Decodes the column to raw bytes and copies them by length, so zero bytes in a
            // recording are kept.
            return pqxx::binarystring(rows[0][0]).str();
        });
    }

    int64_t rank(int64_t id) override {
        return run(
            [&](pqxx::work& work) { return work.exec_prepared("rank", id)[0][0].as<int64_t>(); });
    }

    bool remove(int64_t id) override {
        return run([&](pqxx::work& work) {
            return work.exec_prepared("remove", id).affected_rows() == 1;
        });
    }

    // Tells of failure only by throwing; returning means that a transaction reached the database
    // and committed.
    void check() override {
        run([](pqxx::work& work) {
            work.exec_prepared("ping");
            return 0;
        });
    }

  private:
    std::unique_ptr<pqxx::connection> connect() {
        auto connection = std::make_unique<pqxx::connection>(connection_string_);
        // Prepared statements belong to one server session, so a connection opened in place of a
        // broken one needs the whole list again.
        for (const auto& [name, sql] : statements()) {
            connection->prepare(name, sql);
        }
        return connection;
    }

    // Runs one transaction on a connection of the pool. A connection that broke (the server
    // restarted) is opened again and, when again, the transaction tried once more. An unsynced
    // commit is not waited for on the server's disk: a crash of the server may undo it, never of
    // the board.
    template <typename Body>
    std::invoke_result_t<Body, pqxx::work&> run(Body body, bool again = true, bool synced = true) {
        for (int attempt = 0;; ++attempt) {
            // Outside the try on purpose: when acquire() throws, it has already corrected opened_,
            // and a handler below would count the loss twice.
            std::unique_ptr<pqxx::connection> connection = acquire();
            try {
                pqxx::work work(*connection);
                // SET LOCAL ends with the transaction, so the connection returns to the pool with
                // its usual setting.
                if (!synced) {
                    work.exec("SET LOCAL synchronous_commit TO OFF");
                }
                // The body may run twice, so it must change nothing outside the transaction that a
                // second run would spoil.
                auto result = body(work);
                work.commit();
                release(std::move(connection));
                return result;
            } catch (const pqxx::broken_connection&) {
                forget();
                // Attempt 0 is the first try and 1 the second, so a connection broken on the
                // second is reported to the caller. The place was given back just above, which
                // lets the next acquire() open a new connection.
                if (attempt == 1 || !again) {
                    throw;
                }
            } catch (...) {
                // A refused statement leaves the connection usable. The transaction object was
                // destroyed on leaving the try block, so it is rolled back before another thread
                // can receive the connection.
                if (connection->is_open()) {
                    release(std::move(connection));
                } else {
                    forget();
                }
                throw;
            }
        }
    }

    std::unique_ptr<pqxx::connection> acquire() {
        std::unique_lock lock(mutex_);
        // Blocks without a time limit while all size_ connections are in use: with 12, a
        // thirteenth caller waits for a release() or a forget().
        available_.wait(lock, [&] { return !idle_.empty() || opened_ < size_; });
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
        // The place is taken while the mutex is held, so two threads cannot both open the last
        // one. Connecting itself is slow and runs unlocked, leaving the others free to use the
        // pool.
        ++opened_;
        lock.unlock();
        try {
            return connect();
        } catch (...) {
            forget();
            throw;
        }
    }

    // Takes the connection back for the next caller. opened_ stays as it is, since it counts idle
    // connections as well.
    void release(std::unique_ptr<pqxx::connection> connection) {
        {
            std::lock_guard lock(mutex_);
            idle_.push_back(std::move(connection));
        }
        available_.notify_one();
    }

    // A connection of the pool is gone: another may be opened in its place.
    void forget() {
        {
            std::lock_guard lock(mutex_);
            --opened_;
        }
        available_.notify_one();
    }

    // Several boards may start at once: the migrations run under one advisory lock.
    static void migrate(pqxx::connection& connection) {
        pqxx::work work(connection);
        // Held until the transaction ends, so a second board waits here and then finds the
        // versions already recorded. It precedes the CREATE TABLE, which could itself collide when
        // two boards run it at once.
        work.exec("SELECT pg_advisory_xact_lock(74060024)");
        work.exec("CREATE TABLE IF NOT EXISTS board_migrations (version INTEGER PRIMARY KEY)");
        for (const Migration& migration : board_migrations()) {
            if (!work.exec_params("SELECT 1 FROM board_migrations WHERE version = $1",
                                  migration.version)
                     .empty()) {
                continue;
            }
            // The step and its version row are committed together: if either fails, the database
            // keeps neither, and the next start tries again.
            work.exec(migration.postgresql);
            work.exec_params("INSERT INTO board_migrations (version) VALUES ($1)",
                             migration.version);
        }
        work.commit();
    }

    const std::string connection_string_;
    const int size_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    // Connections idle, in use or just being opened; changed only under mutex_ once the
    // constructor is done.
    int opened_ = 0;
};

}  // namespace

// The count is an upper bound: one connection is opened here, the rest on demand. Throws if the
// database cannot be reached or migrated.
std::unique_ptr<Store> open_postgres_store(const std::string& connection_string, int connections) {
    return std::make_unique<PostgresStore>(connection_string, connections);
}
