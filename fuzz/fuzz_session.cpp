// SPDX-License-Identifier: GPL-2.0-or-later
#include "fuzz/fuzz_session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/kit.h"
#include "platform/kit_reset.h"
#include "shell/main_loop.h"

namespace {

// The folder the harness works in; removed at exit, also when the fuzzer stops at its time limit.
class WorkFolder {
  public:
    WorkFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vorka-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so path_ can be set only after
        // it succeeds.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("vorka-fuzz: cannot make a work folder");
            std::abort();
        }
        path_ = pattern;
        // Relative file names, as the harnesses use, now land in this folder.
        std::filesystem::current_path(path_);
    }
    // Leaves the folder before removing it, and uses the error_code forms because an exception
    // from a destructor would end the process.
    ~WorkFolder() {
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time.
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

  private:
    std::filesystem::path path_;
};

}  // namespace

void fuzz_check_failed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    // Abort raises a signal that the fuzzer catches to save the current input.
    std::abort();
}

HeadlessBackend& fresh_fuzz_kit() {
    // Static, so the folder is made once and lasts across inputs.
    static WorkFolder folder;
    static std::optional<HeadlessBackend> headless;
    // Destroys the previous backend, so a reference returned by an earlier call must not be used
    // after this one.
    headless.emplace();
    install_backend(&*headless);
    kit_reset();
    shell::reset_game_state();
    gfx_set_mode(GFX_MODE_EGA_16);
    gfx_set_visual_page(0);
    gfx_set_hidden_page(1);
    gfx_set_active_page(1);
    return *headless;
}

void write_fuzz_file(const char* name, const uint8_t* data, size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_CHECK(out.good());
}

// A file that cannot be opened reads as an empty string.
std::string read_fuzz_file(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
