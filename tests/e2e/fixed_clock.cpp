// fixed_clock: preloaded into a program, it holds the calendar still. time() answers the whole
// seconds written in the file named by VORKA_FIXED_CLOCK, read afresh at every call, so that a test
// chooses the second in which each block is dealt (the game seeds its random generator with it)
// and moves the clock on only when it wants a block to land. The file is to be replaced whole
// (written beside it and renamed); while it cannot be read the last second read stands.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
std::atomic<long long> last_read{0};
}

extern "C" time_t time(time_t* result) noexcept {
    if (const char* path = std::getenv("VORKA_FIXED_CLOCK")) {
        if (FILE* file = std::fopen(path, "r")) {
            long long seconds = 0;
            if (std::fscanf(file, "%lld", &seconds) == 1) {
                last_read = seconds;
            }
            std::fclose(file);
        }
    }
    const time_t now = static_cast<time_t>(last_read.load());
    if (result != nullptr) {
        *result = now;
    }
    return now;
}
