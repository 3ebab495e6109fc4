#include "platform/keyboard.h"

#include <array>

#include "platform/backend.h"
#include "platform/keyboard_ring.h"

namespace {

struct TypedKey {
    uint8_t character;
    uint8_t scan;
};

std::array<TypedKey, KEYBOARD_RING_KEYS + 1> ring{};
int head = 0;  // next key to read
int tail = 0;  // next free slot
// The scan code still to be given by console input after it gave the 0 of an extended key.
int console_pending_scan = -1;

int next_slot(int slot) {
    return (slot + 1) % static_cast<int>(ring.size());
}

bool ring_empty() {
    return head == tail;
}

TypedKey ring_pop() {
    TypedKey key = ring[head];
    head = next_slot(head);
    return key;
}

void deliver(const TypedKey& typed, uint8_t* key, uint8_t* aux) {
    *key = typed.character;
    *aux = typed.character == 0 ? typed.scan : 0;
}

TypedKey wait_and_pop() {
    for (;;) {
        backend().pump_events();
        if (!ring_empty()) {
            return ring_pop();
        }
        backend().wait_for_key();
    }
}

}  // namespace

bool keyboard_ring_push(uint8_t character, uint8_t scan) {
    // Kept: 15 keys, as the BIOS ring held; a key typed into a full ring is lost.
    if (next_slot(tail) == head) {
        return false;
    }
    ring[tail] = TypedKey{character, scan};
    tail = next_slot(tail);
    return true;
}

int keyboard_ring_count() {
    return (tail - head + static_cast<int>(ring.size())) % static_cast<int>(ring.size());
}

void keyboard_ring_reset() {
    head = tail = 0;
    console_pending_scan = -1;
}

void kbd_get_key(uint8_t* key, uint8_t* aux) {
    deliver(wait_and_pop(), key, aux);
}

// A poll that finds the ring empty lets a moment pass and looks once more, so that a key typed
// in that moment is the poll's own and not lost to a flush that follows it.
void kbd_poll_key(uint8_t* key, uint8_t* aux) {
    backend().pump_events();
    if (ring_empty()) {
        backend().keyboard_idle();
        backend().pump_events();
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
    backend().pump_events();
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
    TypedKey typed = wait_and_pop();
    if (typed.character == 0) {
        console_pending_scan = typed.scan;
    }
    return typed.character;
}
