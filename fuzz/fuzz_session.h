// SPDX-License-Identifier: GPL-2.0-or-later
// What the harnesses share: the kit on a headless backend in a folder of their own, files in it,
// and a check that stops the run with a message, so that the fuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/headless/headless_backend.h"

#define FUZZ_CHECK(condition)                                  \
    do {                                                       \
        if (!(condition)) {                                    \
            fuzz_check_failed(#condition, __FILE__, __LINE__); \
        }                                                      \
    } while (false)

[[noreturn]] void fuzz_check_failed(const char* condition, const char* file, int line);

// Before each input: a new headless backend, the kit and every game global at their start-up
// values, the screen in the two-page mode with page 1 drawn on. The first call also makes a fresh
// folder the current directory, removed when the process ends.
HeadlessBackend& fresh_fuzz_kit();

void write_fuzz_file(const char* name, const uint8_t* data, size_t size);
std::string read_fuzz_file(const char* name);
