// SPDX-License-Identifier: GPL-2.0-or-later
// The board's storage: submissions, the queue of those waiting for their replay, and the board of
// verified entries. One schema over SQLite (the default, one file) or PostgreSQL (several boards
// sharing one database and one queue).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The settings a game was played with: one board for each.
struct GameSettings {
    int pit_depth = 16;
    int skill_level = 1;
    int start_speed = 1;  // the speed level shown at the start of the game, 1 to 10
    int block_set = 1;
    int quick_moves = 0;
};

// What the replay of a submission proved, read from the replayed state.
struct ProvenGame {
    GameSettings settings;
    int64_t score = 0;
    int cubes_used = 0;
    int blocks_used = 0;
};

struct Entry {
    int64_t id = 0;
    std::string name;
    ProvenGame game;
    int64_t submitted_at = 0;  // Unix seconds
    int64_t verified_at = 0;
};

enum class SubmissionStatus { pending, verifying, verified, refused };

struct Submission {
    int64_t id = 0;
    SubmissionStatus status = SubmissionStatus::pending;
    std::string reason;  // refused: why
    Entry entry;         // verified: the entry; otherwise its id, name and submitted_at
};

// A submission taken from the queue by one worker until its lease runs out.
struct Claim {
    int64_t id = 0;
    std::string recording;
    int attempts = 0;  // this claim included
};

struct Outcome {
    bool verified = false;
    std::string reason;
    ProvenGame game;
    int64_t verify_ms = 0;
};

class Store {
  public:
    virtual ~Store() = default;

    // Stores a submission waiting for its replay; its id, or nothing when a submission with the
    // same hash is stored already. Durable when it returns.
    virtual std::optional<int64_t> add(const std::string& hash, const std::string& name,
                                       const std::string& recording, int64_t now) = 0;
    // The submission stored with this hash.
    virtual std::optional<int64_t> find(const std::string& hash) = 0;
    // Submissions waiting or being replayed.
    virtual int64_t queue_length() = 0;
    // Takes the oldest waiting submission, or one whose lease ran out, for owner until
    // lease_until.
    // Not tried again when the connection breaks: the claim may have been made.
    virtual std::optional<Claim> claim(const std::string& owner, int64_t now,
                                       int64_t lease_until) = 0;
    // Records the outcome of a claim; false when the claim was lost meanwhile.
    virtual bool finish(int64_t id, const std::string& owner, const Outcome& outcome,
                        int64_t now) = 0;
    // Puts back the claims of owner and of its workers, owner/N (a board started again under
    // the same name, or a worker that lost its connection while claiming).
    virtual void release_claims(const std::string& owner) = 0;

    virtual std::optional<Submission> submission(int64_t id) = 0;
    // Verified entries of one board, best first (ties: the earlier submission first).
    virtual std::vector<Entry> board(const GameSettings& settings, int64_t offset,
                                     int64_t limit) = 0;
    virtual int64_t board_size(const GameSettings& settings) = 0;
    // The recording of a verified entry.
    virtual std::optional<std::string> recording(int64_t id) = 0;
    // The rank of a verified entry on its board.
    virtual int64_t rank(int64_t id) = 0;
    // Removes a submission; false if there is none.
    virtual bool remove(int64_t id) = 0;
    // Throws when the database cannot be reached.
    virtual void check() = 0;
};

// "postgresql://..." or "postgres://..." (or a libpq key=value string starting "host=" or
// "dbname=") opens PostgreSQL; anything else is the path of an SQLite file. Applies the numbered
// migrations that are missing. Throws std::runtime_error with a message.
std::unique_ptr<Store> open_store(const std::string& database, int connections);

const char* status_name(SubmissionStatus status);
