// SPDX-License-Identifier: GPL-2.0-or-later
// The command line of vorka on any arguments (the input split at zero bytes). It answers either
// an error with its message or options within their bounds, and the options it answers are
// answered again for the same arguments written in the other form ("--name value" for
// "--name=value").
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "fuzz/fuzz_session.h"
#include "platform/sdl/options.h"

namespace {

std::vector<std::string> arguments_of(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back().push_back(static_cast<char>(data[i]));
        }
    }
    return arguments;
}

// "--name=value" split in two where the option takes a value; the rest as they stand.
std::vector<std::string> split_form(const std::vector<std::string>& arguments) {
    std::vector<std::string> split;
    for (const std::string& argument : arguments) {
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        if (equals != std::string::npos && argument.size() > equals + 1 &&
            argument[equals + 1] != '-' &&
            (name == "--window" || name == "--scale" || name == "--record" || name == "--replay")) {
            split.push_back(name);
            split.push_back(argument.substr(equals + 1));
        } else {
            split.push_back(argument);
        }
    }
    return split;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> arguments = arguments_of(data, size);
    const auto parsed = parse_options(arguments);
    if (const auto* error = std::get_if<OptionsError>(&parsed)) {
        FUZZ_CHECK(!error->message.empty());
        return 0;
    }
    const WindowOptions& options = std::get<WindowOptions>(parsed);
    if (options.window_size) {
        FUZZ_CHECK(options.window_size->width >= SMALLEST_WINDOW.width &&
                   options.window_size->width <= LARGEST_WINDOW.width);
        FUZZ_CHECK(options.window_size->height >= SMALLEST_WINDOW.height &&
                   options.window_size->height <= LARGEST_WINDOW.height);
    }
    const auto again = parse_options(split_form(arguments));
    const auto* same = std::get_if<WindowOptions>(&again);
    FUZZ_CHECK(same != nullptr && *same == options);
    return 0;
}
