// SPDX-License-Identifier: GPL-2.0-or-later
// Game controllers typed into the BIOS ring as the keys of the keyboard, so that the game needs
// to know nothing of them. Each button, stick direction and trigger gives one fixed key, whatever
// the screen: the mapping knows no rule of the game.
//
//   D-pad, left stick       arrows; two directions at once give Home, Page Up, End, Page Down
//   Y A / X B / RB LB       q a / w s / e d, the six turns
//   right trigger           Space, drop
//   left trigger            Backspace, pause
//   Start                   Enter: starts a game in the menus, ends a pause in a game
//   Back                    Esc
//   right stick             up p (speed), down k (skill), right y, left n (the exit prompt)
//
// What is held repeats as a held key of the keyboard does: the input pressed last, after half a
// second, then at the BIOS rate; a key pressed on the keyboard ends it, as a control pressed ends
// the keyboard's. Controllers may come and go during play.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/sdl/key_table.h"
#include "platform/sdl/typed_keys.h"

// A direction of a stick or the D-pad: each of dx (right +1), dy (down +1) -1, 0 or 1.
struct PadDirection {
    int dx = 0;
    int dy = 0;
    bool operator==(const PadDirection&) const = default;
};

// The key of a button; empty for the buttons that give none.
std::optional<PcKey> pad_button_key(SDL_GameControllerButton button);
// The key of the left stick or the D-pad in that direction; empty in the middle.
std::optional<PcKey> pad_direction_key(PadDirection direction);
// The key of the right stick in that direction (never diagonal); empty in the middle.
std::optional<PcKey> pad_menu_key(PadDirection direction);

// Where a stick points: one of eight directions (four with diagonals false), or the middle while
// it is within the dead zone. Far enough out to count, it keeps counting down to a smaller
// distance (was_out), so that a stick held at the edge does not chatter.
PadDirection stick_direction(int x, int y, bool diagonals, bool was_out);

class GamepadInput {
  public:
    GamepadInput() = default;
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;
    ~GamepadInput() { stop(); }

    // Starts SDL's game-controller subsystem; the controllers plugged in then arrive as events.
    bool start();
    void stop();

    // A controller event at real time now_ms; other events are left alone. True when it typed a
    // key, which then is the one that repeats, not a key of the keyboard held before it.
    bool handle(const SDL_Event& event, int64_t now_ms);
    // Types the repeats of the held input that are due by now_ms.
    void repeat(int64_t now_ms);
    // Forgets the held input: the window lost the keyboard.
    void release();
    std::optional<int64_t> next_repeat_ms() const;
    // The keys typed since the last call, in order, for the backend to hand to the ring.
    std::vector<PcKey> take_typed();

  private:
    // The inputs of one controller that are not buttons.
    enum Source : int {
        DIRECTION = SDL_CONTROLLER_BUTTON_MAX,
        MENU_STICK,
        LEFT_TRIGGER,
        RIGHT_TRIGGER,
    };
    struct Pad {
        SDL_GameController* controller = nullptr;
        int dpad = 0;  // bits of the D-pad buttons held
        PadDirection stick, right_stick, direction;
        bool left_trigger = false;
        bool right_trigger = false;
    };
    struct Held {
        SDL_JoystickID pad;
        int source;
        PcKey key;
        int64_t next_ms;
    };

    void add(int device_index);
    void remove(SDL_JoystickID id);
    void button(SDL_JoystickID id, Pad& pad, uint8_t button, bool down, int64_t now_ms);
    void axis(SDL_JoystickID id, Pad& pad, uint8_t axis, int value, int64_t now_ms);
    // The left stick or the D-pad changed: the direction they give together may be new.
    void steer(SDL_JoystickID id, Pad& pad, int64_t now_ms);
    void press(SDL_JoystickID id, int source, PcKey key, int64_t now_ms, bool typed = true);
    void lift(SDL_JoystickID id, int source);

    bool started_ = false;
    bool typed_ = false;  // by the event being handled
    std::map<SDL_JoystickID, Pad> pads_;
    std::optional<Held> held_;
    TypedKeys keys_;
};
