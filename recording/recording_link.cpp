// SPDX-License-Identifier: GPL-2.0-or-later
#include "recording/recording_link.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view FRAGMENT_KEY = "replay=";
constexpr std::string_view FORMAT = "1";
// Twelve digits at most keep the length far inside 64 bits, so std::stoull cannot overflow on it.
constexpr size_t LENGTH_DIGITS_MAX = 12;

// A character's place here is its six-bit value; base64url_value is the inverse and must change
// with it.
constexpr char BASE64URL[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr const char* CUT_OFF = "the link is cut off: copy it whole";
constexpr const char* DAMAGED = "the link is damaged";

// Answers -1 for a character outside the alphabet, '=' padding included.
int base64url_value(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    return c == '-' ? 62 : c == '_' ? 63 : -1;
}

// Base64url without padding; empty when a character is not of the alphabet or the length cannot
// be one of it.
std::optional<std::vector<uint8_t>> base64url_bytes(std::string_view data) {
    // Four characters carry three bytes, and a tail of two or three carries one or two. A single
    // character over holds six bits, too few for a byte.
    if (data.size() % 4 == 1) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(data.size() / 4 * 3 + 2);
    // Only the low held bits still count; older ones are shifted out of the top. "QUI" is 16, 20,
    // 8: the second character completes 0x41 with 4 bits left, the third 0x42 with 2 left.
    uint32_t bits = 0;
    int held = 0;
    for (const char c : data) {
        const int value = base64url_value(c);
        if (value < 0) {
            return std::nullopt;
        }
        bits = (bits << 6) | static_cast<uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> held));
        }
    }
    // The bits left over are the padding of the last byte, and zero in a link the page made.
    if ((bits & ((1u << held) - 1)) != 0) {
        // So "QUJ" is refused, though its whole bytes equal those of "QUI".
        return std::nullopt;
    }
    return bytes;
}

std::string base64url_text(const std::string& bytes) {
    std::string text;
    // The exact length, rounded up: 1, 2 or 3 bytes give 2, 3 or 4 characters.
    text.reserve((bytes.size() * 4 + 2) / 3);
    uint32_t bits = 0;
    int held = 0;
    for (const char byte : bytes) {
        // The cast keeps a negative char from spreading ones over the bits still held.
        bits = (bits << 8) | static_cast<uint8_t>(byte);
        for (held += 8; held >= 6; held -= 6) {
            text += BASE64URL[(bits >> (held - 6)) & 63];
        }
    }
    // The last 2 or 4 bits are moved up and filled with zeros, which base64url_bytes insists on.
    if (held > 0) {
        text += BASE64URL[(bits << (6 - held)) & 63];
    }
    return text;
}

// The text as one raw deflate stream, at the best compression: a link is made once and kept.
std::string deflated(std::string_view text) {
    z_stream stream{};
    // Negative window bits mean no zlib header or checksum; inflate_whole must ask for the same.
    // The link carries its own CRC instead.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw std::bad_alloc();
    }
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // The bound holds the whole stream: one call finishes it.
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Inflates raw deflate data whole; false when the data is not one whole stream or inflates to
// more than LINK_TEXT_MAX_BYTES.
bool inflate_whole(const std::vector<uint8_t>& data, std::string& text, std::string& why) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        why = "cannot inflate the link";
        return false;
    }
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    char buffer[65536];
    int result = Z_OK;
    // Goes on while zlib answers Z_OK. A stream cut short ends the loop too, as inflate answers
    // Z_BUF_ERROR once it can make no progress.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - stream.avail_out);
        // Checked after each chunk, so a small link that inflates hugely passes the limit by one
        // buffer at most.
        if (text.size() > LINK_TEXT_MAX_BYTES) {
            inflateEnd(&stream);
            why = "the link holds more than " + std::to_string(LINK_TEXT_MAX_BYTES) + " bytes";
            return false;
        }
    }
    // Input left after the stream's end counts as damage too.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole) {
        why = DAMAGED;
    }
    return whole;
}

// The next field of the fragment, up to a '.'; empty when there is none.
std::optional<std::string_view> next_field(std::string_view& rest) {
    // A field needs its closing dot, and rest stays as it was without one. The data comes last
    // with no dot, so it is what remains in rest.
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view field = rest.substr(0, dot);
    rest.remove_prefix(dot + 1);
    return field;
}

bool all_of(std::string_view text, std::string_view alphabet) {
    // Empty text is refused explicitly, since the search alone would find nothing wrong with it.
    return !text.empty() && text.find_first_not_of(alphabet) == std::string_view::npos;
}

}  // namespace

// Takes a whole address with the fragment in it, or the bare fragment without its '#'.
bool is_recording_link(std::string_view argument) {
    return argument.find("#replay=") != std::string_view::npos ||
           argument.substr(0, FRAGMENT_KEY.size()) == FRAGMENT_KEY;
}

bool read_recording_link(std::string_view link, std::string& text, std::string& why) {
    text.clear();
    const size_t hash = link.find("#replay=");
    // Either way rest now begins at the key, which is then dropped by its length.
    std::string_view rest = link.substr(hash == std::string_view::npos ? 0 : hash + 1);
    rest.remove_prefix(std::min(rest.size(), FRAGMENT_KEY.size()));
    const auto format = next_field(rest);
    const auto length = next_field(rest);
    const auto crc = next_field(rest);
    if (!format || !length || !crc) {
        why = CUT_OFF;
        return false;
    }
    // Judged before the other fields, so a link of another format gets its own message rather than
    // being called damaged.
    if (*format != FORMAT) {
        why = "the link is of another format (" + std::string(*format) + ") than this program's";
        return false;
    }
    // These checks also keep the number conversions below from throwing.
    if (!all_of(*length, "0123456789") || length->size() > LENGTH_DIGITS_MAX || crc->size() != 8 ||
        !all_of(*crc, "0123456789abcdef")) {
        why = DAMAGED;
        return false;
    }
    const uint64_t data_length = std::stoull(std::string(*length));
    // The stated length counts base64url characters. Fewer mean a cut link; more are reported as
    // damage below.
    if (rest.size() < data_length) {
        why = CUT_OFF;
        return false;
    }
    const auto data = rest.size() == data_length ? base64url_bytes(rest) : std::nullopt;
    if (!data || !inflate_whole(*data, text, why)) {
        why = why.empty() ? DAMAGED : why;
        text.clear();
        return false;
    }
    // Taken over the inflated text, so it also catches changed data that still inflates. On
    // failure text is left empty.
    const uLong sum =
        crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    if (sum != std::stoul(std::string(*crc), nullptr, 16)) {
        why = DAMAGED;
        text.clear();
        return false;
    }
    return true;
}

// Builds key, format, data length, CRC and data: 20 characters of data give "replay=1.20.", eight
// hex digits, a dot, then the data.
std::string recording_link_fragment(std::string_view text) {
    const std::string data = base64url_text(deflated(text));
    // Eight digits, zero-padded because the reader demands exactly eight, and the terminator.
    char crc[9];
    std::snprintf(
        crc, sizeof crc, "%08lx",
        crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    return std::string(FRAGMENT_KEY) + std::string(FORMAT) + "." + std::to_string(data.size()) +
           "." + crc + "." + data;
}
