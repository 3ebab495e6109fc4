// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/keyboard.h"

#include <array>
#include <vector>

#include "platform/backend.h"
#include "platform/emulated_clock.h"
#include "platform/keyboard_ring.h"
#include "platform/pacing.h"
#include "platform/session_recorder.h"

namespace {

std::array<PcKey, KEYBOARD_RING_KEYS + 1> ring{};
int head = 0;  // next key to read
int tail = 0;  // next free slot
// The scan code still to be given by console input after it gave the 0 of an extended key.
int console_pending_scan = -1;
// The window was closed; the program ends at the next look at the keyboard outside console input.
bool close_pending = false;
bool console_reading = false;
BackendInput arrived;

int next_slot(int slot) {
    return (slot + 1) % static_cast<int>(ring.size());
}

bool ring_empty() {
    return head == tail;
}

PcKey ring_pop() {
    PcKey key = ring[head];
    head = next_slot(head);
    return key;
}

void deliver(const PcKey& typed, uint8_t* key, uint8_t* aux) {
    *key = typed.character;
    *aux = typed.character == 0 ? typed.scan : 0;
}

// Every look at the ring starts here: the keys that have arrived by this moment are typed, a close
// is taken, and the look costs its moment.
void pump() {
    const int64_t now = emulated_now_us();
    arrived.keys.clear();
    arrived.close = false;
    backend().take_input(now, arrived);
    if (!arrived.keys.empty()) {
        recording_keys(now, arrived.keys);
        for (const PcKey& typed : arrived.keys) {
            keyboard_ring_push(typed.character, typed.scan);
        }
    }
    if (arrived.close && !close_pending) {
        close_pending = true;
        recording_close(now);
    }
    if (close_pending && !console_reading) {
        backend_close_requested();
    }
    emulated_spend_us(pacing::PUMP_US);
}

PcKey wait_and_pop() {
    for (;;) {
        pump();
        if (!ring_empty()) {
            return ring_pop();
        }
        if (close_pending) {
            // Console input ends as by Enter; the way out follows at the next look.
            return KEY_ENTER;
        }
        emulated_idle();
    }
}

}  // namespace

bool keyboard_ring_push(uint8_t character, uint8_t scan) {
    // Kept: 15 keys, as the BIOS ring held; a key typed into a full ring is lost.
    if (next_slot(tail) == head) {
        return false;
    }
    ring[tail] = PcKey{character, scan};
    tail = next_slot(tail);
    return true;
}

int keyboard_ring_count() {
    return (tail - head + static_cast<int>(ring.size())) % static_cast<int>(ring.size());
}

void keyboard_ring_reset() {
    head = tail = 0;
    console_pending_scan = -1;
    close_pending = false;
    console_reading = false;
}

void kbd_get_key(uint8_t* key, uint8_t* aux) {
    deliver(wait_and_pop(), key, aux);
}

// A poll that finds the ring empty lets time run on to the next key or calendar second and looks
// once more, so that a key typed in that time is the poll's own and not lost to a flush after it.
void kbd_poll_key(uint8_t* key, uint8_t* aux) {
    pump();
    if (ring_empty()) {
        emulated_idle();
        pump();
    }
    if (ring_empty()) {
        *key = 0;
        *aux = 0;
        return;
    }
    deliver(ring_pop(), key, aux);
}

void kbd_wait_key() {
    kbd_flush();
    wait_and_pop();
}

// Mended: the second code of an extended key half read by console input goes too, so that it
// cannot become the first character of the next name entry.
void kbd_flush() {
    pump();
    head = tail;
    console_pending_scan = -1;
}

// Port: console input without echo, from the keyboard ring one code at a time.
uint8_t kbd_read_console_code() {
    if (console_pending_scan >= 0) {
        uint8_t scan = static_cast<uint8_t>(console_pending_scan);
        console_pending_scan = -1;
        return scan;
    }
    console_reading = true;
    const PcKey typed = wait_and_pop();
    console_reading = false;
    if (typed.character == 0) {
        console_pending_scan = typed.scan;
    }
    return typed.character;
}
