// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc_keys.h"

#include <array>
#include <charconv>

namespace {

// Turns keys into their text names and back. Both directions try the same three forms in the same
// order: a single printable character, the table of named keys, then code:C:S with two decimal
// numbers. A printable key loses its scan code on the way, so the name A gives back scan code 0.
struct NamedKey {
    const char* name;
    PcKey key;
};

constexpr std::array<NamedKey, 13> NAMED_KEYS = {{
    {"Enter", KEY_ENTER},
    {"Esc", KEY_ESC},
    {"Space", KEY_SPACE},
    {"Backspace", KEY_BACKSPACE},
    {"Tab", KEY_TAB},
    {"Up", KEY_UP},
    {"Down", KEY_DOWN},
    {"Left", KEY_LEFT},
    {"Right", KEY_RIGHT},
    {"Home", KEY_HOME},
    {"End", KEY_END},
    {"PgUp", KEY_PAGE_UP},
    {"PgDn", KEY_PAGE_DOWN},
}};

bool printable(uint8_t character) {
    // Space is left out because it goes by its name in the table; 127 and above take the code
    // form.
    return character > CHAR_SPACE && character < 127;
}

std::optional<uint8_t> parse_byte(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // The whole text must be one number from 0 to 255: "12x" stops before the end, "-1" parses but
    // is negative, and empty text is an error.
    if (error != std::errc() || ptr != end || value < 0 || value > 255) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(value);
}

}  // namespace

std::string pc_key_name(PcKey key) {
    if (printable(key.character)) {
        return std::string(1, static_cast<char>(key.character));
    }
    for (const NamedKey& named : NAMED_KEYS) {
        // The scan code tells only the extended keys apart.
        if (named.key.character == key.character &&
            (key.character != 0 || named.key.scan == key.scan)) {
            return named.name;
        }
    }
    // For example, character 0 with scan code 0x52 gives code:0:82.
    return "code:" + std::to_string(key.character) + ":" + std::to_string(key.scan);
}

std::optional<PcKey> pc_key_named(std::string_view name) {
    if (name.size() == 1 && printable(static_cast<uint8_t>(name[0]))) {
        return PcKey{static_cast<uint8_t>(name[0]), 0};
    }
    for (const NamedKey& named : NAMED_KEYS) {
        if (name == named.name) {
            return named.key;
        }
    }
    constexpr std::string_view CODE = "code:";
    if (name.substr(0, CODE.size()) == CODE) {
        const size_t colon = name.find(':', CODE.size());
        if (colon != std::string_view::npos) {
            const auto character = parse_byte(name.substr(CODE.size(), colon - CODE.size()));
            const auto scan = parse_byte(name.substr(colon + 1));
            if (character && scan) {
                return PcKey{*character, *scan};
            }
        }
    }
    return std::nullopt;
}
