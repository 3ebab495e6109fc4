// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/session_recorder.h"

#include <cinttypes>
#include <cstdio>

#include "platform/emulated_clock.h"
#include "platform/program_version.h"
#include "platform/screen_pages.h"

namespace {

// Turns a session into lines of text and hands each to a sink. recording_start writes the heading
// and the clock line; recording_keys and recording_close then go through reach, which first writes
// a wait line when emulated time has moved on. recording_finish adds the check line and drops the
// sink, and without a sink keys, closes and notes are passed over.
constexpr int64_t US_PER_SECOND = 1000000;

// Empty when nothing is being recorded; write_line calls it untested, so its callers check it or
// set it first.
RecordingSink sink;
RecordingCheck check;
int64_t written_us = 0;  // the moment the lines so far have reached
bool picture_kept = false;
uint64_t kept_picture_hash = 0;

void write_line(const std::string& line) {
    sink(line + "\n");
}

// A wait line up to at_us, when it is later than the lines so far.
void reach(int64_t at_us) {
    // Waits are differences: with lines up to 1000000, a key at 1500000 gives "wait 0.500000". A
    // moment already reached gives no line.
    if (at_us > written_us) {
        write_line("wait " + seconds_text(at_us - written_us));
        written_us = at_us;
    }
}

}  // namespace

std::string seconds_text(int64_t us) {
    char text[32];
    // The padding to six digits matters: 1000005 has to read 1.000005, not 1.5.
    std::snprintf(text, sizeof text, "%" PRId64 ".%06" PRId64, us / US_PER_SECOND,
                  us % US_PER_SECOND);
    return text;
}

std::string calendar_text(int64_t calendar_us) {
    // Rounding down keeps the fraction in 0 to 999999 for negative times too: -1 is second -1 and
    // fraction 999999.
    const int64_t seconds = floor_div(calendar_us, US_PER_SECOND);
    const int64_t fraction = calendar_us - seconds * US_PER_SECOND;
    const CalendarDate date = calendar_date_of(seconds);
    // The second within the day, 0 to 86399: 90061 leaves 3661, which prints as 01:01:01.
    const int64_t of_day = seconds - floor_div(seconds, 86400) * 86400;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date.year, date.month,
                  date.day, static_cast<int>(of_day / 3600), static_cast<int>(of_day / 60 % 60),
                  static_cast<int>(of_day % 60));
    std::string result = text;
    if (fraction != 0) {
        std::snprintf(text, sizeof text, ".%06" PRId64, fraction);
        result += text;
    }
    return result;
}

uint64_t fnv1a_64(const uint8_t* bytes, size_t count, uint64_t hash) {
    for (size_t i = 0; i < count; ++i) {
        // The product wraps modulo 2^64, as the hash requires; the xor comes before the
        // multiplication.
        hash = (hash ^ bytes[i]) * 0x100000001b3u;
    }
    return hash;
}

std::string recording_heading() {
    return std::string("# vorka ") + program_version() + ", recording format " +
           std::to_string(RECORDING_FORMAT_VERSION) +
           ": replay with vorka-script or vorka --replay";
}

void recording_start(RecordingSink new_sink, RecordingCheck new_check,
                     const std::vector<std::string>& start_lines) {
    sink = std::move(new_sink);
    check = std::move(new_check);
    // Back to 0, so that the first wait counts from the start of emulated time.
    written_us = 0;
    write_line(recording_heading());
    write_line("clock " + calendar_text(backend().calendar_start_us()));
    for (const std::string& line : start_lines) {
        write_line(line);
    }
}

void recording_keys(int64_t at_us, const std::vector<PcKey>& keys) {
    if (!sink || keys.empty()) {
        return;
    }
    reach(at_us);
    std::string line = "key";
    for (const PcKey& key : keys) {
        line += " " + pc_key_name(key);
    }
    write_line(line);
}

void recording_close(int64_t at_us) {
    if (sink) {
        reach(at_us);
        write_line("close");
    }
}

void recording_note(const std::string& text) {
    if (sink) {
        write_line("# " + text);
    }
}

uint64_t visual_page_hash() {
    const PagePixels& page = page_pixels(visual_page());
    return fnv1a_64(&page[0][0], sizeof(PagePixels));
}

void recording_keep_picture() {
    picture_kept = true;
    // Hashed now, since the pages may have changed by the time the check line is written.
    kept_picture_hash = visual_page_hash();
}

std::string final_state_words(const RecordingCheck& program_words) {
    char words[64];
    std::snprintf(words, sizeof words, "page=%016" PRIx64,
                  picture_kept ? kept_picture_hash : visual_page_hash());
    return (program_words ? program_words() + " " : std::string()) + words +
           " time=" + seconds_text(emulated_now_us());
}

void recording_finish() {
    if (!sink) {
        return;
    }
    write_line("expect " + final_state_words(check));
    // Dropped only after the check line is out; a second finish then writes nothing.
    sink = nullptr;
    check = nullptr;
}

void recording_reset() {
    sink = nullptr;
    check = nullptr;
    written_us = 0;
    picture_kept = false;
}
