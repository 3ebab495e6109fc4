// The game in a web page. The page starts it with the calendar at start-up: whole seconds, and
// microseconds into that second.
#include <cstdint>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/web/web_backend.h"
#include "shell/main_loop.h"

int main(int argc, char** argv) {
    const int64_t seconds = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : 0;
    const int64_t fraction_us = argc > 2 ? std::strtoll(argv[2], nullptr, 10) : 0;
    WebBackend page_backend(seconds, fraction_us);
    install_backend(&page_backend);
    shell::vorka_main();
}
