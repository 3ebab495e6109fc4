// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/replay_sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <vector>

namespace {

constexpr size_t MAX_ERROR_BYTES = 4096;
constexpr off_t MAX_STATE_BYTES = 64 * 1024;

using Clock = std::chrono::steady_clock;

bool write_new_file(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return close(fd) == 0;
}

// The tool's final state: a regular file of bounded size, never through a link.
std::string read_state_file(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    struct stat info {};
    std::string text;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= MAX_STATE_BYTES) {
        text.resize(static_cast<size_t>(info.st_size));
        const ssize_t n = read(fd, text.data(), text.size());
        text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    }
    close(fd);
    return text;
}

struct FolderRemoval {
    std::string folder;
    ~FolderRemoval() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

int remaining_ms(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Whether the child ends before the deadline, watched through a process descriptor so that its
// end is seen at once; it is reaped after.
bool ended_in_time(pid_t child, Clock::time_point deadline) {
    const int watch_fd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (watch_fd >= 0) {
        pollfd watch{watch_fd, POLLIN, 0};
        int ready = 0;
        while ((ready = poll(&watch, 1, remaining_ms(deadline))) < 0 && errno == EINTR) {
        }
        close(watch_fd);
        return ready > 0;
    }
    // No descriptor to be had (none left): a look every millisecond.
    for (;;) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == child) {
            return true;
        }
        if (remaining_ms(deadline) == 0) {
            return false;
        }
        usleep(1000);
    }
}

constexpr size_t CHILD_STACK_BYTES = 64 * 1024;

struct ChildStart {
    const char* tool;
    char** argv;
    char** envp;
    const char* folder;
    int error_fd;
    rlimit cpu;
    rlimit address;
    rlimit file_size;
    bool limit_address;
};

// The child, from its start to the tool: its own process group, killed with its parent, in the
// private folder, standard error to the pipe, under its limits, no other descriptor.
int start_child(void* argument) {
    const ChildStart& start = *static_cast<const ChildStart*>(argument);
    const rlimit files{16, 16};
    const rlimit no_core{0, 0};
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null_fd = open("/dev/null", O_RDWR);
    if (chdir(start.folder) != 0 || null_fd < 0 || dup2(null_fd, 0) < 0 || dup2(null_fd, 1) < 0 ||
        dup2(start.error_fd, 2) < 0 || setrlimit(RLIMIT_CPU, &start.cpu) != 0 ||
        setrlimit(RLIMIT_FSIZE, &start.file_size) != 0 || setrlimit(RLIMIT_NOFILE, &files) != 0 ||
        setrlimit(RLIMIT_CORE, &no_core) != 0 ||
        (start.limit_address && setrlimit(RLIMIT_AS, &start.address) != 0)) {
        _exit(126);
    }
    close_range(3, ~0U, 0);
    execve(start.tool, start.argv, start.envp);
    _exit(127);
}

}  // namespace

ReplayRun replay_in_sandbox(const std::string& tool, const std::string& image_bytes,
                            const std::string& recording, const ReplayLimits& limits,
                            const std::string& temp_root) {
    ReplayRun run;
    std::string pattern = temp_root + "/vorka-board-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        run.errors = "cannot make a private folder";
        return run;
    }
    const FolderRemoval removal{pattern};
    const std::string& folder = removal.folder;
    int error_pipe[2];
    if (!write_new_file(folder + "/vorka.img", image_bytes) ||
        !write_new_file(folder + "/recording.vorka", recording) ||
        pipe2(error_pipe, O_CLOEXEC) != 0) {
        run.errors = "cannot fill the private folder";
        return run;
    }

    // Everything the child needs is made before it starts: it shares this memory until it
    // executes the tool, and makes only system calls.
    std::string program = "vorka-script", option = "--final-state", state = "final.json",
                script = "recording.vorka", locale = "LC_ALL=C", temporary = "TMPDIR=" + folder;
    char* argv[] = {program.data(), option.data(), state.data(), script.data(), nullptr};
    // The tool's own temporary folders (a recorded score table's copy) go inside the private one.
    char* envp[] = {locale.data(), temporary.data(), nullptr};
    ChildStart start{
        tool.c_str(),
        argv,
        envp,
        folder.c_str(),
        error_pipe[1],
        {static_cast<rlim_t>(limits.cpu_seconds), static_cast<rlim_t>(limits.cpu_seconds + 1)},
        {static_cast<rlim_t>(limits.address_space_bytes),
         static_cast<rlim_t>(limits.address_space_bytes)},
        {static_cast<rlim_t>(limits.file_bytes), static_cast<rlim_t>(limits.file_bytes)},
        limits.address_space_bytes > 0};
    std::vector<char> child_stack(CHILD_STACK_BYTES);
    const auto started = Clock::now();

    // As posix_spawn does: the child borrows this memory instead of a copy of it, and this thread
    // waits until the tool runs. A copy (fork) of a board of many threads costs each replay its
    // page tables and every thread the faults of copy-on-write.
    const pid_t child = clone(start_child, child_stack.data() + child_stack.size(),
                              CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    if (child < 0) {
        close(error_pipe[0]);
        close(error_pipe[1]);
        run.errors = "cannot start the replay";
        return run;
    }
    setpgid(child, child);
    close(error_pipe[1]);

    const auto deadline =
        started + std::chrono::milliseconds(static_cast<int64_t>(limits.wall_seconds * 1000));
    bool timed_out = false;
    char buffer[4096];
    for (;;) {
        pollfd watch{error_pipe[0], POLLIN, 0};
        const int ready = poll(&watch, 1, remaining_ms(deadline));
        if (ready == 0) {
            timed_out = true;
            break;
        }
        if (ready < 0) {
            continue;  // interrupted
        }
        const ssize_t n = read(error_pipe[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;  // the child closed its standard error: it has ended
        }
        const size_t room = MAX_ERROR_BYTES - std::min(MAX_ERROR_BYTES, run.errors.size());
        run.errors.append(buffer, std::min(room, static_cast<size_t>(n)));
    }
    close(error_pipe[0]);

    // The child has closed its standard error: it ends now, unless it holds on past the deadline.
    if (!timed_out && !ended_in_time(child, deadline)) {
        timed_out = true;
    }
    if (timed_out) {
        kill(-child, SIGKILL);
        kill(child, SIGKILL);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.wall_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();

    if (timed_out) {
        run.end = ReplayRun::End::wall_limit;
    } else if (WIFEXITED(status)) {
        run.end = ReplayRun::End::exited;
        run.exit_code = WEXITSTATUS(status);
        run.final_state = read_state_file(folder + "/final.json");
    } else if (WIFSIGNALED(status) &&
               (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
        run.end = ReplayRun::End::cpu_limit;  // the soft limit's signal, or the hard limit's kill
    } else {
        run.end = ReplayRun::End::signalled;
        run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return run;
}
