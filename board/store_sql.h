// SPDX-License-Identifier: GPL-2.0-or-later
// The statements both storage engines share, with PostgreSQL's $N parameters; SQLite takes them
// as ?N.
#pragma once

#include <string>

#include "board/store.h"

// Holds the SQL as constants joined at compile time from two shared fragments, the entry columns
// and the settings match. Parameters are numbered by position, so a change to a fragment or a
// statement also changes what must be bound. sqlite_form rewrites the parameter marks, and
// status_from_name turns stored status text back into the enum.
#define BOARD_ENTRY_COLUMNS                                                                  \
    "id, display_name, score, pit_depth, skill_level, start_speed, block_set, quick_moves, " \
    "cubes_used, blocks_used, submitted_at, verified_at"
// Takes $1 to $5, so a statement using it numbers its own parameters from $6.
#define BOARD_SETTINGS_MATCH                                                           \
    "pit_depth = $1 AND skill_level = $2 AND start_speed = $3 AND block_set = $4 AND " \
    "quick_moves = $5"

// Status and reason follow the twelve entry columns, which keep the same positions as in
// BOARD_SQL.
inline constexpr const char* SUBMISSION_SQL =
    "SELECT " BOARD_ENTRY_COLUMNS ", status, reason FROM submissions WHERE id = $1";
inline constexpr const char* BOARD_SQL =
    "SELECT " BOARD_ENTRY_COLUMNS
    " FROM submissions WHERE status = 'verified' AND " BOARD_SETTINGS_MATCH
    " ORDER BY score DESC, id LIMIT $6 OFFSET $7";
inline constexpr const char* BOARD_SIZE_SQL =
    "SELECT count(*) FROM submissions WHERE status = 'verified' AND " BOARD_SETTINGS_MATCH;
// Counts the entries ahead and adds one, with the tie order of BOARD_SQL: for 900, 700 (id 4) and
// 700 (id 9), id 9 has two ahead and ranks 3. An unknown id joins nothing and still gives 1.
inline constexpr const char* RANK_SQL =
    "SELECT count(*) + 1 FROM submissions o JOIN submissions e ON e.id = $1 WHERE "
    "o.status = 'verified' AND o.pit_depth = e.pit_depth AND o.skill_level = e.skill_level AND "
    "o.start_speed = e.start_speed AND o.block_set = e.block_set AND "
    "o.quick_moves = e.quick_moves AND (o.score > e.score OR (o.score = e.score AND o.id < e.id))";
// The owner and status conditions make a late verdict change no row once the claim was released or
// taken by another owner.
inline constexpr const char* FINISH_SQL =
    "UPDATE submissions SET status = $1, reason = $2, score = $3, pit_depth = $4, "
    "skill_level = $5, start_speed = $6, block_set = $7, quick_moves = $8, cubes_used = $9, "
    "blocks_used = $10, verified_at = $11, verify_ms = $12, lease_owner = NULL "
    "WHERE id = $13 AND status = 'verifying' AND lease_owner = $14";
// Compares a prefix without LIKE, so % and _ in a name stay literal: "board" matches "board/3" but
// not "board2/3".
inline constexpr const char* RELEASE_SQL =
    "UPDATE submissions SET status = 'pending', lease_owner = NULL, lease_until = 0 "
    "WHERE status = 'verifying' AND (lease_owner = $1 OR "
    "substr(lease_owner, 1, length($1) + 1) = $1 || '/')";
inline constexpr const char* QUEUE_LENGTH_SQL =
    "SELECT count(*) FROM submissions WHERE status IN ('pending', 'verifying')";
inline constexpr const char* RECORDING_SQL =
    "SELECT recording FROM submissions WHERE id = $1 AND status = 'verified'";
inline constexpr const char* FIND_SQL = "SELECT id FROM submissions WHERE recording_hash = $1";
inline constexpr const char* REMOVE_SQL = "DELETE FROM submissions WHERE id = $1";

inline std::string sqlite_form(const char* sql) {
    std::string text = sql;
    for (char& c : text) {
        // Replaces every $, even inside quotes, so no statement may hold a literal one: $13
        // becomes ?13.
        if (c == '$') {
            c = '?';
        }
    }
    return text;
}

// The reverse of status_name; unknown text reads as pending.
inline SubmissionStatus status_from_name(const std::string& name) {
    return name == "verified"    ? SubmissionStatus::verified
           : name == "refused"   ? SubmissionStatus::refused
           : name == "verifying" ? SubmissionStatus::verifying
                                 : SubmissionStatus::pending;
}
