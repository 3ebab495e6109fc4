// vorka: the game in a window of the desktop.
#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/main_loop.h"

int main() {
    SdlBackend window_backend;
    install_backend(&window_backend);
    shell::vorka_main();
}
