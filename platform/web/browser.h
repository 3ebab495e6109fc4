// SPDX-License-Identifier: GPL-2.0-or-later
// What the page's script offers the game's backend (platform/web/browser_imports.js). Only
// browser_wait suspends the program: the page runs on while it waits.
#pragma once

#include <cstdint>

extern "C" {

// Milliseconds of the page's clock, which never runs back.
double browser_now_ms();
// Suspends the program for up to ms milliseconds; an event of the page ends the wait early.
void browser_wait(int ms);

// Event kinds of browser_take_event.
enum BrowserEvent : int {
    BROWSER_NO_EVENT = 0,
    BROWSER_KEY_DOWN = 1,  // a key pressed, not a repeat of the browser's own
    BROWSER_KEY_UP = 2,
    BROWSER_FOCUS_LOST = 3,
    BROWSER_HIDDEN = 4,  // the page went into the background
    BROWSER_SHOWN = 5,
};
// Takes the oldest event of the page: its kind, and for a key its place (the DOM's `code`), its
// meaning on the player's layout (`key`), both as UTF-8 ending in 0, and its DomModifier bits.
int browser_take_event(char* code, char* key, int text_size, int* modifiers);

// Shows the visual page, 640 x 350 pixels of red, green, blue and alpha; 0 shows nothing (the
// screen is off).
void browser_present(const uint8_t* rgba);
// Queues samples of the speaker at 48 kHz; answers how many milliseconds are queued unplayed
// before them (0 while the page has no sound).
double browser_audio_play(const float* samples, int count);
// A line of the session's recording, with its line feed; the page keeps the lines for its
// "Save replay" link.
void browser_record_line(const char* line);
// What the replay viewer says of its pace or pause, for the line beside its buttons; empty at
// the normal pace.
void browser_viewer_status(const char* text);
// The program has ended with this exit code.
void browser_ended(int code);
}
