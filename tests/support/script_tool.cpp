// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/script_tool.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/default_palette.h"

// Writes the script to disk, runs the tool through a shell, and turns the output, pictures and
// state text it leaves into values a test can compare. Paths are relative, so the caller's current
// folder decides where test.script lands, and a later run there overwrites it.
ToolRun run_tool(const std::string& script_text, const std::string& options) {
    std::ofstream("test.script") << script_text;
    return run_tool_on("test.script", options);
}

ToolRun run_tool_on(const std::string& argument, const std::string& options) {
    // A runner in the environment may stand in front of the tool: the web build's check runs
    // every script of the suite through both builds of the tool that way.
    const char* runner = std::getenv("VORKA_SCRIPT_RUNNER");
    // The options stay unquoted so the shell splits them into words; the argument is quoted so a
    // link's & stays whole.
    const std::string command = (runner != nullptr ? std::string(runner) + " " : std::string()) +
                                VORKA_SCRIPT_TOOL + " " + options + " '" + argument + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    // Drained to the end before pclose, so the tool cannot stall on a full pipe.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    const int status = pclose(pipe);
    // Death by a signal gives -1, which no normal exit code equals.
    return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::vector<uint8_t> read_snapshot(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> pixels;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0 || image.width != 640 ||
        image.height != 350) {
        return pixels;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        // 255 stays when no palette entry matches exactly.
        uint8_t index = 255;
        for (size_t c = 0; c < DEFAULT_PALETTE.size(); ++c) {
            const PaletteColor& colour = DEFAULT_PALETTE[c];
            if (colour.r == rgb[i] && colour.g == rgb[i + 1] && colour.b == rgb[i + 2]) {
                index = static_cast<uint8_t>(c);
            }
        }
        pixels.push_back(index);
    }
    return pixels;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long state_number(const std::string& state, const std::string& field) {
    const size_t at = state.find("\"" + field + "\": ");
    if (at == std::string::npos) {
        return -1;
    }
    // The 4 covers two quotes, a colon and a space: for "score" the number starts 9 characters
    // after at.
    return std::strtol(state.c_str() + at + field.size() + 4, nullptr, 10);
}
