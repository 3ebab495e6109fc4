// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/gamepad_input.h"

#include <SDL.h>

#include <cmath>

#include "platform/sdl/keyboard_input.h"

namespace {

// The letter keys as the PC's BIOS gives them: the character and the scan code of the key's
// place (the named keys are in platform/pc_keys.h).
constexpr PcKey KEY_Q{'q', 0x10};
constexpr PcKey KEY_A{'a', 0x1E};
constexpr PcKey KEY_W{'w', 0x11};
constexpr PcKey KEY_S{'s', 0x1F};
constexpr PcKey KEY_E{'e', 0x12};
constexpr PcKey KEY_D{'d', 0x20};
constexpr PcKey KEY_P{'p', 0x19};
constexpr PcKey KEY_K{'k', 0x25};
constexpr PcKey KEY_Y{'y', 0x15};
constexpr PcKey KEY_N{'n', 0x31};

// A stick counts as pointing once this far out (of 32767), and until it is back within the
// smaller distance; a trigger likewise.
constexpr double STICK_OUT = 16000.0;
constexpr double STICK_BACK = 12000.0;
constexpr int TRIGGER_DOWN = 16000;
constexpr int TRIGGER_UP = 8000;

// One bit a button, so that one int holds whichever of the four are down together.
constexpr int DPAD_UP = 1, DPAD_DOWN = 2, DPAD_LEFT = 4, DPAD_RIGHT = 8;

// The bit of a D-pad button. 0 means that the button is not on the D-pad, and button() relies on
// that to pass it on to the key mapping.
int dpad_bit(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return DPAD_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return DPAD_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return DPAD_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return DPAD_RIGHT;
        default:
            return 0;
    }
}

// Opposite buttons cancel out: left and right together are bits 4 + 8 = 12 and give dx 0. Up and
// right are 1 + 8 = 9 and give dx 1, dy -1.
PadDirection dpad_direction(int bits) {
    return PadDirection{((bits & DPAD_RIGHT) != 0) - ((bits & DPAD_LEFT) != 0),
                        ((bits & DPAD_DOWN) != 0) - ((bits & DPAD_UP) != 0)};
}

// A diagonal's one-axis part: letting go of one of two directions is not a new slide.
bool is_part_of(PadDirection part, PadDirection whole) {
    // For the whole (1, -1) the parts are (1, 0) and (0, -1). The middle is no part of a diagonal,
    // and a whole that lies on one axis has no parts.
    return whole.dx != 0 && whole.dy != 0 &&
           ((part.dx == whole.dx && part.dy == 0) || (part.dy == whole.dy && part.dx == 0));
}

}  // namespace

// The D-pad buttons are empty here too, since button() steers with them before it asks for a key.
std::optional<PcKey> pad_button_key(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_Y:
            return KEY_Q;
        case SDL_CONTROLLER_BUTTON_A:
            return KEY_A;
        case SDL_CONTROLLER_BUTTON_X:
            return KEY_W;
        case SDL_CONTROLLER_BUTTON_B:
            return KEY_S;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return KEY_E;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return KEY_D;
        case SDL_CONTROLLER_BUTTON_START:
            return KEY_ENTER;
        case SDL_CONTROLLER_BUTTON_BACK:
            return KEY_ESC;
        default:
            return std::nullopt;
    }
}

std::optional<PcKey> pad_direction_key(PadDirection d) {
    constexpr std::optional<PcKey> KEYS[3][3] = {
        {KEY_HOME, KEY_UP, KEY_PAGE_UP},
        {KEY_LEFT, std::nullopt, KEY_RIGHT},
        {KEY_END, KEY_DOWN, KEY_PAGE_DOWN},
    };
    // Rows go by dy and columns by dx, each moved from -1..1 to 0..2: up and right, (1, -1), reads
    // KEYS[0][2], Page Up. A component outside -1..1 would read outside the table.
    return KEYS[d.dy + 1][d.dx + 1];
}

std::optional<PcKey> pad_menu_key(PadDirection d) {
    if (d.dx != 0 && d.dy != 0) {
        return std::nullopt;
    }
    constexpr std::optional<PcKey> KEYS[3][3] = {
        {std::nullopt, KEY_P, std::nullopt},
        {KEY_N, std::nullopt, KEY_Y},
        {std::nullopt, KEY_K, std::nullopt},
    };
    return KEYS[d.dy + 1][d.dx + 1];
}

PadDirection stick_direction(int x, int y, bool diagonals, bool was_out) {
    const double distance = std::hypot(static_cast<double>(x), static_cast<double>(y));
    // Two thresholds keep the state steady between them: at a distance of 14000 a stick that was
    // in the middle stays there, while one that was out still points.
    if (distance < (was_out ? STICK_BACK : STICK_OUT)) {
        return {};
    }
    // Sectors of 45 degrees centred on the eight directions, or of 90 on the four.
    const int sectors = diagonals ? 8 : 4;
    const double turn = std::atan2(static_cast<double>(y), static_cast<double>(x)) / (2 * M_PI);
    // The turn lies in -0.5..0.5, so with 8 sectors the rounding gives -4..4. Adding the sectors
    // before the remainder keeps the result from being negative, and -4 and 4 both become 4, left.
    // For x 20000, y -20000 the turn is -0.125, the sector -1 + 8 = 7.
    const int sector = static_cast<int>(std::lround(turn * sectors) + sectors) % sectors;
    const double angle = 2 * M_PI * sector / sectors;
    // Rounding turns the sector's angle back into steps: sector 7 of 8 is 315 degrees, with cosine
    // 0.707 and sine -0.707, which gives (1, -1), up and right.
    return PadDirection{static_cast<int>(std::lround(std::cos(angle))),
                        static_cast<int>(std::lround(std::sin(angle)))};
}

// started_ pairs one start of the subsystem with one quit in stop(). A second call does nothing
// once it has started, and after a failure the next call tries again.
bool GamepadInput::start() {
    if (!started_) {
        started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    return started_;
}

// The controllers are closed while the subsystem is still up. A second call, such as the
// destructor's after an explicit stop, finds no pads and started_ false. Keys typed already stay
// for take_typed().
void GamepadInput::stop() {
    for (auto& [id, pad] : pads_) {
        SDL_GameControllerClose(pad.controller);
    }
    pads_.clear();
    held_.reset();
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        started_ = false;
    }
}

bool GamepadInput::handle(const SDL_Event& event, int64_t now_ms) {
    // Cleared for each event, so that the result tells of this event alone; press() sets it.
    typed_ = false;
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // SDL gives a device index when a controller is added, but an instance id when one is
            // removed, hence the different parameters.
            add(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            remove(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Only pads that add() opened are heard; an event that comes after its pad was removed
            // finds none and is dropped.
            if (const auto pad = pads_.find(event.cbutton.which); pad != pads_.end()) {
                button(pad->first, pad->second, event.cbutton.button,
                       event.type == SDL_CONTROLLERBUTTONDOWN, now_ms);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (const auto pad = pads_.find(event.caxis.which); pad != pads_.end()) {
                axis(pad->first, pad->second, event.caxis.axis, event.caxis.value, now_ms);
            }
            break;
        default:
            break;
    }
    return typed_;
}

void GamepadInput::add(int device_index) {
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (controller == nullptr) {
        return;
    }
    // The pads are keyed by instance id, which the later events carry; a device index can shift as
    // controllers come and go.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (pads_.contains(id)) {
        SDL_GameControllerClose(controller);  // opened already: SDL counts the openings
        return;
    }
    pads_[id].controller = controller;
}

void GamepadInput::remove(SDL_JoystickID id) {
    const auto pad = pads_.find(id);
    if (pad == pads_.end()) {
        return;
    }
    SDL_GameControllerClose(pad->second.controller);
    pads_.erase(pad);
    // With the pad gone from pads_, no event can reach lift() for it any more, so its key would
    // repeat without end.
    if (held_ && held_->pad == id) {
        held_.reset();
    }
}

void GamepadInput::button(SDL_JoystickID id, Pad& pad, uint8_t button, bool down, int64_t now_ms) {
    if (const int bit = dpad_bit(button)) {
        // Each button changes its own bit only, so letting go of one direction leaves the other
        // held.
        pad.dpad = down ? pad.dpad | bit : pad.dpad & ~bit;
        steer(id, pad, now_ms);
        return;
    }
    const auto key = pad_button_key(static_cast<SDL_GameControllerButton>(button));
    // A button without a key leaves the held input repeating.
    if (!key) {
        return;
    }
    if (down) {
        press(id, button, *key, now_ms);
    } else {
        lift(id, button);
    }
}

// An event brings one axis only, so for a stick both are read from SDL; a trigger needs just the
// event's value.
void GamepadInput::axis(SDL_JoystickID id, Pad& pad, uint8_t axis, int value, int64_t now_ms) {
    SDL_GameController* c = pad.controller;
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
        case SDL_CONTROLLER_AXIS_LEFTY:
            pad.stick = stick_direction(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                                        SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY),
                                        true, pad.stick != PadDirection{});
            steer(id, pad, now_ms);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
        case SDL_CONTROLLER_AXIS_RIGHTY: {
            const PadDirection before = pad.right_stick;
            pad.right_stick =
                stick_direction(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX),
                                SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY), false,
                                before != PadDirection{});
            // Only a new direction acts, as motion events come for the smallest move. Lifting
            // first ends the repeat when the stick returns to the middle, where there is no key to
            // press.
            if (pad.right_stick != before) {
                lift(id, MENU_STICK);
                if (const auto key = pad_menu_key(pad.right_stick)) {
                    press(id, MENU_STICK, *key, now_ms);
                }
            }
            break;
        }
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            const bool left = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
            bool& pulled = left ? pad.left_trigger : pad.right_trigger;
            const int source = left ? LEFT_TRIGGER : RIGHT_TRIGGER;
            // Between the two limits nothing changes: a trigger at 12000 stays pulled if it was,
            // and stays up if it was not, so one pull types one key.
            if (!pulled && value > TRIGGER_DOWN) {
                pulled = true;
                press(id, source, left ? KEY_BACKSPACE : KEY_SPACE, now_ms);
            } else if (pulled && value < TRIGGER_UP) {
                pulled = false;
                lift(id, source);
            }
            break;
        }
        default:
            break;
    }
}

void GamepadInput::steer(SDL_JoystickID id, Pad& pad, int64_t now_ms) {
    const PadDirection before = pad.direction;
    // The D-pad goes before the stick while any of its buttons is down, even when two opposite
    // ones cancel out to the middle.
    pad.direction = pad.dpad != 0 ? dpad_direction(pad.dpad) : pad.stick;
    // Without this, each small move of the stick would type the key again and restart its delay.
    if (pad.direction == before) {
        return;
    }
    const auto key = pad_direction_key(pad.direction);
    if (!key) {
        lift(id, DIRECTION);
    } else {
        // From up and right to right alone, the key changes from Page Up to Right without being
        // typed at once; it waits for the repeat. The other way round, Page Up is typed straight
        // away.
        press(id, DIRECTION, *key, now_ms, !is_part_of(pad.direction, before));
    }
}

void GamepadInput::press(SDL_JoystickID id, int source, PcKey key, int64_t now_ms, bool typed) {
    if (typed) {
        keys_.type(key);
        typed_ = true;
    } else if (!held_ || held_->pad != id || held_->source != source) {
        return;  // what is left of a diagonal repeats only if the diagonal did
    }
    // There is one held input for all the pads, so a new press takes the place of the last one and
    // starts with the full delay.
    held_ = Held{id, source, key, now_ms + PC_REPEAT_DELAY_MS};
}

void GamepadInput::lift(SDL_JoystickID id, int source) {
    // Letting go of an older control does not stop the newer one. When the newer one is let go,
    // the older does not take up its repeat again.
    if (held_ && held_->pad == id && held_->source == source) {
        held_.reset();
    }
}

void GamepadInput::repeat(int64_t now_ms) {
    if (!held_) {
        return;
    }
    // A late call types every repeat missed since the last one, as the due time moves on by one
    // interval a key.
    while (held_->next_ms <= now_ms) {
        held_->next_ms += PC_REPEAT_INTERVAL_MS;
        if (!keys_.type(held_->key)) {
            // Counting from now gives up the repeats still due, so they do not burst out once
            // there is room.
            held_->next_ms = now_ms + PC_REPEAT_INTERVAL_MS;  // a ring's worth waiting
            break;
        }
    }
}

std::vector<PcKey> GamepadInput::take_typed() {
    return keys_.take();
}

void GamepadInput::release() {
    // The pads' own state stays: a stick still held out types nothing more until its direction
    // changes.
    held_.reset();
}

std::optional<int64_t> GamepadInput::next_repeat_ms() const {
    if (!held_) {
        return std::nullopt;
    }
    return held_->next_ms;
}
