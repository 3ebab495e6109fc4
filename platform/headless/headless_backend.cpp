#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar, and back.
CalendarDate civil_from_days(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t day_of_era = days - era * 146097;
    const int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t mp = (5 * day_of_year + 2) / 153;
    const int day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
    return CalendarDate{month, day, year};
}

}  // namespace

void HeadlessBackend::schedule(int64_t at_us, Event event) {
    Scheduled entry{at_us, next_order_++, std::move(event)};
    auto later = std::upper_bound(
        events_.begin(), events_.end(), entry, [](const Scheduled& a, const Scheduled& b) {
            return a.at_us != b.at_us ? a.at_us < b.at_us : a.order < b.order;
        });
    events_.insert(later, std::move(entry));
}

void HeadlessBackend::run_due_events() {
    while (!events_.empty() && events_.front().at_us <= now_us_) {
        Event event = std::move(events_.front().event);
        events_.erase(events_.begin());
        event();
    }
}

void HeadlessBackend::spend_us(int64_t us) {
    now_us_ += std::max<int64_t>(us, 0);
    run_due_events();
}

int64_t HeadlessBackend::calendar_seconds() {
    return calendar_start_ + now_us_ / 1000000;
}

CalendarDate HeadlessBackend::calendar_date() {
    const int64_t seconds = calendar_seconds();
    const int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    return civil_from_days(days);
}

void HeadlessBackend::keyboard_idle() {
    if (events_.empty() && stop_when_events_done_) {
        stop_for_lack_of_input();
    }
    spend_us(IDLE_POLL_US);
}

void HeadlessBackend::wait_for_key() {
    if (events_.empty()) {
        if (stop_when_events_done_) {
            stop_for_lack_of_input();
        }
        throw std::logic_error("the program waits for a key and none will come");
    }
    now_us_ = std::max(now_us_, events_.front().at_us);
    run_due_events();
}

void HeadlessBackend::speaker_port_written(uint16_t port, uint8_t value) {
    speaker_timer_.write(port, value, static_cast<double>(now_us_), speaker_edges_);
    speaker_edges_.clear();
    const bool on = speaker_timer_.speaker_enabled();
    const uint32_t divisor = speaker_timer_.divisor();
    if (on == speaker_on_ && (!on || divisor == tones_.back().divisor)) {
        return;
    }
    if (speaker_on_) {
        tones_.back().end_us = now_us_;
    }
    if (on) {
        tones_.push_back(Tone{now_us_, -1, divisor});
        if (!speaker_on_) {
            ++sweeps_;
        }
    }
    speaker_on_ = on;
}

void HeadlessBackend::stop_for_lack_of_input() {
    throw ProgramExit{0};
}

void HeadlessBackend::exit_program(int code) {
    throw ProgramExit{code};
}
