// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/port_setup.h"

#include <cstdio>
#include <cstdlib>

#include "platform/program_version.h"

// Turns the command line and the kept window settings into the PortSetup that the program starts
// from. port_setup parses the options first and may end the process there, before it looks for the
// data folder; merge_settings then lays the options over the loaded settings. Without a data
// folder the default settings apply, and screenshots and replays go under the current folder.
WindowSettings merge_settings(const WindowSettings& kept, const WindowOptions& options) {
    WindowSettings settings = kept;
    if (options.window_size) {
        settings.window_size = options.window_size;
        settings.full_screen = false;
    }
    // This comes after the window size, so --window together with --fullscreen keeps the size and
    // still starts in full screen.
    if (options.full_screen) {
        settings.full_screen = *options.full_screen;
    }
    if (options.scale) {
        settings.scale = *options.scale;
    }
    return settings;
}

PortSetup port_setup(int argc, char** argv) {
    const auto parsed = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<OptionsError>(&parsed)) {
        std::fprintf(stderr, "vorka: %s\n", error->message.c_str());
        std::exit(2);
    }
    const WindowOptions& options = std::get<WindowOptions>(parsed);
    if (options.help) {
        std::fputs(usage_text().c_str(), stdout);
        std::exit(0);
    }
    if (options.version) {
        std::printf("vorka %s\n", program_version());
        std::exit(0);
    }

    PortSetup setup;
    const std::filesystem::path folder = data_folder();
    if (!folder.empty()) {
        const LoadedSettings loaded = load_window_settings(window_settings_path(folder));
        setup.window = loaded.settings;
        // With keep_file set the path stays empty, and SdlBackend::save_settings then leaves the
        // existing file alone.
        if (!loaded.keep_file) {
            setup.settings_path = window_settings_path(folder);
        }
    }
    setup.window = merge_settings(setup.window, options);
    setup.sound = !options.no_sound;
    setup.record_path = options.record_path;
    setup.replay_path = options.replay_path;
    setup.demo = options.demo;
    setup.pause_at_us = options.pause_at_us;
    // Port: the window's own files live in one place, the data folder, however the program was
    // started; only the game's score file and image library are those of the current folder.
    const std::filesystem::path kept = folder.empty() ? std::filesystem::path(".") : folder;
    setup.screenshot_folder = kept / "screenshots";
    setup.replays_folder = kept / "replays";
    return setup;
}
