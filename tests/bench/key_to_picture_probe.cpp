// SPDX-License-Identifier: GPL-2.0-or-later
// key_to_picture_probe WINDOW_ID PRESSES: how long a window takes from a key press to the first
// changed picture. Each press waits for the picture to stand still, types Left or Right in turn
// through the X server's test extension, then reads the window back every 0.8 ms until it
// differs. Prints each time, their median and maximum, and what one read-back takes (the
// resolution of the times, with the 0.8 ms between polls).
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include "window_picture.h"
#include "xtest_key.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr auto POLL_INTERVAL = std::chrono::microseconds(800);
constexpr auto STILL_FOR = std::chrono::milliseconds(300);
constexpr auto STILL_POLL = std::chrono::milliseconds(10);
constexpr auto GIVE_UP_AFTER = std::chrono::seconds(5);

[[noreturn]] void fail(const char* message) {
    throw std::runtime_error(message);
}

void wait_until_still(const WindowPicture& picture) {
    const auto give_up = Clock::now() + GIVE_UP_AFTER;
    picture.read();
    auto last = picture.copy();
    auto still_since = Clock::now();
    while (Clock::now() - still_since < STILL_FOR) {
        if (Clock::now() > give_up)
            fail("the window never stood still");
        std::this_thread::sleep_for(STILL_POLL);
        picture.read();
        if (picture.differs_from(last)) {
            last = picture.copy();
            still_since = Clock::now();
        }
    }
}

// From the press to the moment the first changed picture has been read back.
Milliseconds time_press(Display* display, const WindowPicture& picture, int opcode, KeyCode key) {
    picture.read();
    const auto before = picture.copy();
    const auto pressed = Clock::now();
    xtest_key(display, opcode, key, true);
    for (auto next = pressed + POLL_INTERVAL;; next += POLL_INTERVAL) {
        std::this_thread::sleep_until(next);
        picture.read();
        if (picture.differs_from(before)) {
            const Milliseconds taken = Clock::now() - pressed;
            xtest_key(display, opcode, key, false);
            return taken;
        }
        if (Clock::now() - pressed > GIVE_UP_AFTER)
            fail("a press changed nothing");
    }
}

Milliseconds median(std::vector<Milliseconds> times) {
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

Milliseconds one_read_back(const WindowPicture& picture) {
    constexpr int READS = 20;
    const auto started = Clock::now();
    for (int i = 0; i < READS; ++i)
        picture.read();
    return (Clock::now() - started) / READS;
}

// Times the presses and prints the figures; throws std::runtime_error on a failure.
void measure(const char* window_id, int presses) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        fail("cannot open the display");
    const int opcode = xtest_opcode(display);
    if (opcode == 0)
        fail("the X server has no XTEST extension");
    const Window window = std::strtoul(window_id, nullptr, 0);
    const KeyCode slides[] = {XKeysymToKeycode(display, XK_Left),
                              XKeysymToKeycode(display, XK_Right)};
    const WindowPicture picture(display, window);
    std::vector<Milliseconds> times;
    for (int i = 0; i < presses; ++i) {
        wait_until_still(picture);
        times.push_back(time_press(display, picture, opcode, slides[i % 2]));
        std::printf("press %2d: %.2f ms\n", i + 1, times.back().count());
    }
    std::printf(
        "median %.2f ms, maximum %.2f ms (%d presses; one read-back of %ux%u takes %.2f ms)\n",
        median(times).count(), std::max_element(times.begin(), times.end())->count(), presses,
        picture.width(), picture.height(), one_read_back(picture).count());
}

}  // namespace

int main(int argc, char** argv) {
    // Each poll wakes as near its moment as the kernel can: by default a sleep may end 50 us late.
    prctl(PR_SET_TIMERSLACK, 1UL);
    const int presses = argc == 3 ? std::atoi(argv[2]) : 0;
    if (presses < 1) {
        std::fputs("usage: key_to_picture_probe WINDOW_ID PRESSES (PRESSES at least 1)\n", stderr);
        return 2;
    }
    try {
        measure(argv[1], presses);
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "key_to_picture_probe: %s\n", failure.what());
        return 1;
    }
    return 0;
}
