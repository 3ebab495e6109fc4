#include "platform/program_exit.h"

#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"

void program_exit(int code) {
    std::fflush(stdout);
    backend().exit_program(code);
    std::abort();  // a backend's exit never returns; this only tells the compiler so
}
