// SPDX-License-Identifier: GPL-2.0-or-later
// A recording as a link to the page: its fragment "#replay=1.LENGTH.CRC.DATA" holds the text
// compressed with raw deflate in DATA (base64url, no padding), LENGTH the number of characters of
// DATA and CRC the CRC-32 of the text (8 hex digits). The page and vorka-board make such links;
// the page, the window and vorka-script read them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most text a link may hold: as much as a recording file.
constexpr size_t LINK_TEXT_MAX_BYTES = size_t{64} << 20;

// Whether the argument is a link or its fragment rather than the name of a file: it holds
// "#replay=" or begins with "replay=".
bool is_recording_link(std::string_view argument);

// The recording a link or its fragment holds; false with why ("the link is cut off", "the link is
// damaged", ...) when it cannot be read whole.
bool read_recording_link(std::string_view link, std::string& text, std::string& why);

// The fragment of the link that holds text, without its '#': "replay=1.LENGTH.CRC.DATA".
std::string recording_link_fragment(std::string_view text);
