// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/migrations.h"

// Builds the list of schema steps on the first call and returns that same list afterwards.
// PostgresStore::migrate() runs the PostgreSQL text of each step in list order and skips the
// versions a database has recorded, so an edit to a step already applied never reaches that
// database: a change needs a new version at the end, in both dialects. The unique recording_hash
// is what the insert's conflict clause relies on, and the partial index covers only rows whose
// status is exactly 'verified'.
const std::vector<Migration>& board_migrations() {
    static const std::vector<Migration> migrations = {
        {1,
         R"(CREATE TABLE submissions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  recording_hash TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL,
  recording BLOB NOT NULL,
  submitted_at BIGINT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  lease_owner TEXT,
  lease_until BIGINT NOT NULL DEFAULT 0,
  attempts INTEGER NOT NULL DEFAULT 0,
  reason TEXT,
  score BIGINT, pit_depth INTEGER, skill_level INTEGER, start_speed INTEGER,
  block_set INTEGER, quick_moves INTEGER, cubes_used INTEGER, blocks_used INTEGER,
  verified_at BIGINT, verify_ms BIGINT);
CREATE INDEX submissions_queue ON submissions (status, id);
CREATE INDEX submissions_board ON submissions
  (pit_depth, skill_level, start_speed, block_set, quick_moves, score DESC, id)
  WHERE status = 'verified';)",
         R"(CREATE TABLE submissions (
  id BIGSERIAL PRIMARY KEY,
  recording_hash TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL,
  recording BYTEA NOT NULL,
  submitted_at BIGINT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  lease_owner TEXT,
  lease_until BIGINT NOT NULL DEFAULT 0,
  attempts INTEGER NOT NULL DEFAULT 0,
  reason TEXT,
  score BIGINT, pit_depth INTEGER, skill_level INTEGER, start_speed INTEGER,
  block_set INTEGER, quick_moves INTEGER, cubes_used INTEGER, blocks_used INTEGER,
  verified_at BIGINT, verify_ms BIGINT);
CREATE INDEX submissions_queue ON submissions (status, id);
CREATE INDEX submissions_board ON submissions
  (pit_depth, skill_level, start_speed, block_set, quick_moves, score DESC, id)
  WHERE status = 'verified';)"},
    };
    return migrations;
}
