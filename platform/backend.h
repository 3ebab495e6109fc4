// The backend beneath the kit: a real window (platform/sdl) or memory pages driven by a script
// (platform/headless). The kit calls it; the backend never knows a rule of the game.
#pragma once

#include <cstdint>

#include "platform/clock.h"

class Backend {
  public:
    virtual ~Backend() = default;

    // Whether the 640 x 350 two-page screen can be had; opening and closing it.
    virtual bool display_available() = 0;
    virtual void open_display() = 0;
    virtual void close_display() = 0;

    // Emulated time in microseconds since start-up.
    virtual int64_t now_us() = 0;
    // Emulated time moves on by the cost of a drawing operation, a sleep or a tone.
    virtual void spend_us(int64_t us) = 0;
    // Calendar time in whole seconds and the date of the day.
    virtual int64_t calendar_seconds() = 0;
    virtual CalendarDate calendar_date() = 0;

    // Called at every keyboard poll before the ring is looked at.
    virtual void pump_events() = 0;
    // A poll found the ring empty.
    virtual void keyboard_idle() = 0;
    // The program waits for a key and the ring is empty: returns when a key may have arrived.
    virtual void wait_for_key() = 0;

    // A speaker port (0x42, 0x43 or 0x61) was written at this moment.
    virtual void speaker_port_written(uint16_t port, uint8_t value) = 0;

    [[noreturn]] virtual void exit_program(int code) = 0;
};

// The backend the kit uses; set once when the program starts (and by each test).
void install_backend(Backend* backend);
Backend& backend();

// The player closed the window: the program ends as by the game's own way out, the start-up video
// mode restored and exit code 1.
[[noreturn]] void backend_close_requested();
