// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/headless/headless_backend.h"

#include <algorithm>

#include "platform/emulated_clock.h"
#include "platform/keyboard_ring.h"

// Runs scheduled events and observers in order of their moments as emulated time reaches them:
// time_passed does so while the program works, idle while it waits. idle also cuts the wait short
// at the next event or typed input, so neither is passed over. Events of the same moment go by
// their order number. Speaker writes are gathered into tones, and ProgramExit carries the exit
// code out.
void HeadlessBackend::insert(std::vector<Scheduled>& list, Scheduled entry) {
    auto later = std::upper_bound(
        list.begin(), list.end(), entry, [](const Scheduled& a, const Scheduled& b) {
            return a.at_us != b.at_us ? a.at_us < b.at_us : a.order < b.order;
        });
    list.insert(later, std::move(entry));
}

void HeadlessBackend::run_due(std::vector<Scheduled>& list, int64_t now_us) {
    while (!list.empty() && list.front().at_us <= now_us) {
        // Taken off the list before it runs, since the event may schedule another; one due by
        // now_us then runs in this same loop.
        Event event = std::move(list.front().event);
        list.erase(list.begin());
        event();
    }
}

void HeadlessBackend::schedule(int64_t at_us, Event event) {
    insert(events_, Scheduled{at_us, next_order_++, std::move(event)});
}

void HeadlessBackend::observe(int64_t at_us, Observer observer) {
    const auto later =
        std::upper_bound(observers_.begin(), observers_.end(), at_us,
                         [](int64_t at, const Observing& entry) { return at < entry.at_us; });
    observers_.insert(later, Observing{at_us, std::move(observer)});
}

void HeadlessBackend::run_observers(int64_t now_us, bool idling) {
    while (!observers_.empty() && observers_.front().at_us <= now_us) {
        Observing due = std::move(observers_.front());
        observers_.pop_front();
        // While idling, an observer due at 3000 is told 3000 even if the idle ends at 5000, unless
        // the clock already stands later.
        due.observer(idling ? std::max(due.at_us, emulated_now_us()) : now_us);
    }
}

bool HeadlessBackend::events_pending() const {
    return !events_.empty() || !observers_.empty() || typed_.pending();
}

int64_t HeadlessBackend::now_us() const {
    return emulated_now_us();
}

void HeadlessBackend::spend_us(int64_t us) {
    emulated_spend_us(us);
}

void HeadlessBackend::time_passed(int64_t now_us) {
    // Asked after every drawing call: most of the time nothing is due.
    if (!events_.empty() && events_.front().at_us <= now_us) {
        run_due(events_, now_us);
    }
    if (!observers_.empty() && observers_.front().at_us <= now_us) {
        run_observers(now_us, false);
    }
}

void HeadlessBackend::take_input(int64_t now_us, BackendInput& input) {
    typed_.take(now_us, input);
}

int64_t HeadlessBackend::idle(int64_t now_us, int64_t until_us) {
    time_passed(now_us);
    if (keyboard_ring_count() > 0) {
        return now_us;  // an event typed into the ring
    }
    if (!events_pending() && stop_when_events_done_) {
        throw ProgramExit{0};
    }
    int64_t ends = until_us;
    if (!events_.empty()) {
        ends = std::min(ends, events_.front().at_us);
    }
    if (const auto next = typed_.next_us()) {
        ends = std::min(ends, *next);
    }
    // With now_us 1000, until_us 5000, an event at 3000 and typed input at 2000, the idle ends at
    // 2000; input already due at 800 gives 1000, so time does not run back.
    ends = std::max(ends, now_us);
    run_observers(ends, true);
    return ends;
}

void HeadlessBackend::speaker_port_written(uint16_t port, uint8_t value, int64_t at_us) {
    speaker_timer_.write(port, value, static_cast<double>(at_us), speaker_edges_);
    speaker_edges_.clear();
    const bool on = speaker_timer_.speaker_enabled();
    const uint32_t divisor = speaker_timer_.divisor();
    // The last tone is looked at only when the speaker was on and stays on, so there is one to
    // compare with.
    if (on == speaker_on_ && (!on || divisor == tones_.back().divisor)) {
        return;
    }
    if (speaker_on_) {
        tones_.back().end_us = at_us;
    }
    if (on) {
        tones_.push_back(Tone{at_us, -1, divisor});
        // A change of divisor while the speaker is on closes one tone and opens the next at the
        // same moment, but stays in the same sweep.
        if (!speaker_on_) {
            ++sweeps_;
        }
    }
    speaker_on_ = on;
}

void HeadlessBackend::exit_program(int code) {
    throw ProgramExit{code};
}
