// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/window_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/regular_file.h"
#include "platform/sdl/options.h"

namespace fs = std::filesystem;

namespace {

// Far beyond a file of three settings and the player's comments.
constexpr size_t WINDOW_SETTINGS_MAX_BYTES = 64 * 1024;

// The words must be ones read_line accepts, since the saved file is read back through it. Without
// a default case, a compiler can warn of a mode left out.
const char* scale_name(ScaleMode mode) {
    switch (mode) {
        case ScaleMode::integer:
            return "integer";
        case ScaleMode::smooth:
            return "smooth";
        case ScaleMode::sharp:
            break;
    }
    return "sharp";
}

// Reads one "key=value" line into the settings; false when the line is not one of ours.
bool read_line(const std::string& line, WindowSettings& settings) {
    // Split at the first '=' with no trimming, so "fullscreen= 1" is refused.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "fullscreen") {
        if (value != "0" && value != "1") {
            return false;
        }
        settings.full_screen = value == "1";
        return true;
    }
    if (key == "window" || key == "scale") {
        // The same words as the options of the command line.
        const auto parsed = parse_options({"--" + key, value});
        // Any other alternative of the result means the value was refused.
        const auto* options = std::get_if<WindowOptions>(&parsed);
        if (options == nullptr) {
            return false;
        }
        if (key == "window") {
            settings.window_size = options->window_size;
        } else {
            // Dereferenced unchecked: this relies on an accepted --scale always filling it in.
            settings.scale = *options->scale;
        }
        return true;
    }
    return false;
}

}  // namespace

fs::path data_folder() {
    // A variable set but empty counts as unset. With XDG_DATA_HOME=/d the folder is /d/vorka.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] != '\0') {
        return fs::path(xdg) / "vorka";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return fs::path(home) / ".local" / "share" / "vorka";
    }
    return {};
}

fs::path window_settings_path(const fs::path& folder) {
    return folder / "window.conf";
}

LoadedSettings load_window_settings(const fs::path& path) {
    std::string text;
    std::string why;
    if (!read_regular_file(path.string(), WINDOW_SETTINGS_MAX_BYTES, text, why)) {
        std::error_code error;
        // The link itself is looked at, not its target, so a dangling link is kept as an
        // unreadable file and not taken for a first run.
        if (fs::symlink_status(path, error).type() == fs::file_type::not_found) {
            return {};  // a first run
        }
        std::fprintf(stderr,
                     "vorka: cannot read %s: %s; using the default window settings and leaving "
                     "the file as it is\n",
                     path.c_str(), why.c_str());
        return {WindowSettings{}, true};
    }
    // Filled line by line, a repeated key taking its last value; one bad line discards all of it
    // for the defaults.
    WindowSettings settings;
    int number = 0;
    for (size_t start = 0; start < text.size();) {
        // A last line without LF ends at the text's size. For "a\nb" the ends are 1 and 3, and
        // start then becomes 4, which stops the loop.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines count too, so the number reported matches an editor's.
        ++number;
        // A file edited on Windows ends its lines with CR LF.
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (!read_line(line, settings)) {
            std::fprintf(stderr,
                         "vorka: %s is damaged at line %d; using the default window settings and "
                         "leaving the file as it is\n",
                         path.c_str(), number);
            return {WindowSettings{}, true};
        }
    }
    return {settings, false};
}

std::string window_settings_text(const WindowSettings& settings) {
    std::ostringstream text;
    text << "# Vorka's window, as it was when the game last ended.\n";
    text << "fullscreen=" << (settings.full_screen ? 1 : 0) << '\n';
    // With no size chosen the line is left out, and loading then leaves window_size empty again.
    if (settings.window_size) {
        text << "window=" << settings.window_size->width << 'x' << settings.window_size->height
             << '\n';
    }
    text << "scale=" << scale_name(settings.scale) << '\n';
    return text.str();
}

bool save_window_settings(const fs::path& path, const WindowSettings& settings) {
    const std::string text = window_settings_text(settings);
    std::error_code error;
    // A failure here goes unchecked because mkstemp then fails in the missing folder and is
    // reported below.
    fs::create_directories(path.parent_path(), error);
    // A new file of a name of its own, never one planted beforehand, renamed over the old one.
    std::string temporary = path.string() + ".XXXXXX";
    // Made beside the target so that the rename stays within one file system and replaces the old
    // file in a single step.
    const int fd = ::mkstemp(temporary.data());
    bool written = false;
    if (fd >= 0) {
        // The mask can only be read by setting it, so it is put back at once. mkstemp makes the
        // file private; a mask of 022 gives it the usual 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // A short write counts as failure. The data is synced before the rename, so a crash can't
        // leave the new name on unwritten contents.
        written = ::fchmod(fd, 0666 & ~mask) == 0 &&
                  ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                  ::fsync(fd) == 0;
        // close stands first in the condition so that it runs even after a failed write.
        written = ::close(fd) == 0 && written;
        written = written && ::rename(temporary.c_str(), path.c_str()) == 0;
    }
    if (!written) {
        std::fprintf(stderr, "vorka: cannot save the window settings in %s: %s\n", path.c_str(),
                     std::strerror(errno));
        // Without a descriptor no temporary file was made, so there is none to remove.
        if (fd >= 0) {
            ::unlink(temporary.c_str());
        }
    }
    return written;
}
