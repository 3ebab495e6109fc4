// SPDX-License-Identifier: GPL-2.0-or-later
// What the board checks of a submission before it is stored: the display name, the size, that
// the recording reads as a vorka-script, ends with its expect line and writes no files; and the
// hash by which a duplicate is known.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

inline constexpr size_t MAX_RECORDING_BYTES = 1024 * 1024;
inline constexpr size_t MAX_NAME_CHARACTERS = 16;

// Why the name cannot be shown on the board, or nothing.
std::optional<std::string> name_problem(const std::string& name);
// Why the recording cannot be replayed for the board, or nothing.
std::optional<std::string> recording_problem(const std::string& recording);
// Text from outside made safe for a reason or a log: non-printable bytes as '?', at most
// max_characters.
std::string printable_excerpt(const std::string& text, size_t max_characters = 160);
// SHA-256 (hex) of the recording's lines without comments, blank lines and line-end spaces: the
// same game with other comments is the same submission.
std::string recording_hash(const std::string& recording);
