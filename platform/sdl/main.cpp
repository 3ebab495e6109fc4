// vorka: the game in a window of the desktop.
#include "platform/backend.h"
#include "platform/sdl/port_setup.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/main_loop.h"

int main(int argc, char** argv) {
    SdlBackend window_backend(port_setup(argc, argv));
    install_backend(&window_backend);
    shell::vorka_main();
}
