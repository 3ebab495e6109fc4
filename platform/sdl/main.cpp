// vorka: the game in a window of the desktop.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/session_recording.h"
#include "shell/main_loop.h"

int main(int argc, char** argv) {
    SdlBackend window_backend;
    std::string record_path;
    std::string replay_path;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--record") == 0 && has_value) {
            record_path = argv[++i];
        } else if (std::strcmp(argv[i], "--replay") == 0 && has_value) {
            replay_path = argv[++i];
        } else {
            std::fprintf(stderr,
                         "vorka: unknown option %s\nusage: vorka [--record FILE | --replay FILE]\n",
                         argv[i]);
            return 2;
        }
    }
    if (!replay_path.empty()) {
        if (const int refused = replay_session(window_backend, replay_path); refused != 0) {
            return refused;
        }
    } else {
        record_session(window_backend, record_path);
    }
    install_backend(&window_backend);
    shell::vorka_main();
}
