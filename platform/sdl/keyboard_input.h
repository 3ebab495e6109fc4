// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard of the window typed into the BIOS ring, with the BIOS's own key repeat.
//
// Keys that give their character by themselves are typed at the key press; the others are typed
// when their text arrives, with the scan code of the key pressed for it. The key pressed last
// repeats while it is held: after half a second, then 10.9 times a second, as the PC's keyboard
// does by default. The desktop's own repeat is ignored, its presses and the text they bring.
// Typed keys wait here until the backend takes them for the ring, at most a ring's worth.
#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/sdl/key_table.h"
#include "platform/sdl/typed_keys.h"

class KeyboardInput {
  public:
    // A key or text event of the window, at real time now_ms.
    void handle(const SDL_Event& event, int64_t now_ms);
    // Types the repeats of the held key that are due by now_ms.
    void repeat(int64_t now_ms);
    // Forgets the held key: the window lost the keyboard.
    void release();
    // When the next repeat is due; empty when no key repeats.
    std::optional<int64_t> next_repeat_ms() const;
    // The keys typed since the last call, in order.
    std::vector<PcKey> take_typed();

  private:
    struct Held {
        SDL_Scancode scancode;
        std::optional<PcKey> key;  // what it types; empty until its text has come
        int64_t next_ms;
    };

    void press(const SDL_KeyboardEvent& event, int64_t now_ms);
    void type_text(const char* text);

    std::optional<Held> held_;
    SDL_Scancode text_key_ = SDL_SCANCODE_UNKNOWN;  // the key whose text is awaited
    // The key just pressed typed by itself, or was the desktop's repeat: its text is not typed.
    bool swallow_text_ = false;
    TypedKeys typed_;
};
