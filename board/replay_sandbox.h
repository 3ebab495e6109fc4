// SPDX-License-Identifier: GPL-2.0-or-later
// Replays a recording with vorka-script in a child process of its own: a private folder holding
// only the image library and the recording, hard limits on CPU seconds, address space, file size
// and open files, and a wall-clock timeout after which the child is killed. No shell: the tool is
// started with execve and an argument vector.
#pragma once

#include <cstdint>
#include <string>

struct ReplayLimits {
    int cpu_seconds = 20;
    int64_t address_space_bytes = 512LL << 20;  // 0: none (a sanitizer's shadow memory needs it)
    int64_t file_bytes = 4 << 20;
    double wall_seconds = 60;
};

struct ReplayRun {
    enum class End { exited, cpu_limit, wall_limit, signalled, not_started };
    End end = End::not_started;
    int exit_code = -1;       // exited
    int signal = 0;           // signalled
    std::string errors;       // the start of the tool's standard error
    std::string final_state;  // the tool's final-state JSON, if it wrote one
    int64_t wall_ms = 0;
};

// tool: the path of vorka-script; image: the bytes of vorka.img; temp_root: where the private
// folder is made (and removed again).
ReplayRun replay_in_sandbox(const std::string& tool, const std::string& image_bytes,
                            const std::string& recording, const ReplayLimits& limits,
                            const std::string& temp_root);
