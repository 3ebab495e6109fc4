// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/golden.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "tools/script/png_snapshot.h"

namespace {

namespace fs = std::filesystem;

// A golden picture and the script that draws it share one folder and one name and differ only in
// the extension.
fs::path golden_path(const std::string& name, const char* extension) {
    return fs::path(VORKA_TEST_DATA) / "golden" / (name + extension);
}

// Pictures made by a run are kept in a folder of their own, so a failed comparison leaves the new
// picture there to look at.
fs::path made_path(const std::string& name) {
    return fs::path(VORKA_GOLDEN_MADE) / (name + ".png");
}

// Compares the picture made, kept at made_path(name), with the golden, or remakes the golden.
::testing::AssertionResult compare_made(const std::string& name) {
    const fs::path golden_file = golden_path(name, ".png");
    const fs::path made_file = made_path(name);
    const char* remake = std::getenv("VORKA_REMAKE_GOLDEN");
    // The variable must hold exactly this picture's name, so one run remakes a single golden and
    // every other picture is still compared. The made picture is copied over the golden without a
    // comparison.
    if (remake != nullptr && name == remake) {
        std::error_code error;
        fs::copy_file(made_file, golden_file, fs::copy_options::overwrite_existing, error);
        if (error) {
            return ::testing::AssertionFailure()
                   << "cannot remake " << golden_file.string() << ": " << error.message();
        }
        std::cout << "remade " << golden_file.string() << "\n";
        return ::testing::AssertionSuccess();
    }
    const std::vector<uint8_t> made = read_snapshot(made_file.string());
    const std::vector<uint8_t> golden = read_snapshot(golden_file.string());
    if (golden.empty()) {
        return ::testing::AssertionFailure() << "no golden picture " << golden_file.string();
    }
    // Besides a missing or wrongly sized picture, this protects the loop below, which indexes both
    // pictures by the golden's size.
    if (made.size() != golden.size()) {
        return ::testing::AssertionFailure()
               << "no 640 x 350 picture made at " << made_file.string();
    }
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < golden.size(); ++i) {
        // The count goes up only when the pixels differ, because && skips its right side
        // otherwise. The value before the increment is 0 just once, so first keeps the earliest
        // difference.
        if (made[i] != golden[i] && differing++ == 0) {
            first = i;
        }
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    // Pixels are stored row by row, 640 to a row: index 1290 is reported as x 10, y 2.
    return ::testing::AssertionFailure()
           << differing << " pixels unlike " << golden_file.string() << ", the first at x "
           << first % 640 << ", y " << first / 640 << " (colour " << int{made[first]} << " for "
           << int{golden[first]} << "); the picture made is " << made_file.string()
           << "; tools/remake-golden.sh " << name << " makes it the golden";
}

// The folder for the pictures made; false with the message when it cannot be made.
::testing::AssertionResult made_folder() {
    std::error_code error;
    // A folder that already exists is no error here, so each comparison can call this again.
    fs::create_directories(VORKA_GOLDEN_MADE, error);
    if (error) {
        return ::testing::AssertionFailure()
               << "cannot make " << VORKA_GOLDEN_MADE << ": " << error.message();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

ToolRun run_golden_script(const std::string& name) {
    const std::string script = read_file(golden_path(name, ".script").string());
    // A missing script and an empty one both end here, with -1 as the exit status and the path in
    // the output, and no tool is run.
    if (script.empty()) {
        return ToolRun{-1, "no script " + golden_path(name, ".script").string()};
    }
    return run_tool(script);
}

::testing::AssertionResult matches_golden(const std::string& name) {
    if (::testing::AssertionResult folder = made_folder(); !folder) {
        return folder;
    }
    std::error_code error;
    // The picture is expected in the current directory under the golden's name, so the script has
    // to run before this call. The copy in the made folder is what compare_made() reads.
    fs::copy_file(name + ".png", made_path(name), fs::copy_options::overwrite_existing, error);
    if (error) {
        return ::testing::AssertionFailure()
               << "the script made no " << name << ".png: " << error.message();
    }
    return compare_made(name);
}

::testing::AssertionResult page_matches_golden(const std::string& name, int page) {
    if (::testing::AssertionResult folder = made_folder(); !folder) {
        return folder;
    }
    // Here the picture comes straight from a screen page and goes directly to the made folder,
    // with no script and no copy in the current directory.
    if (!write_page_png(page, made_path(name).string())) {
        return ::testing::AssertionFailure() << "cannot write " << made_path(name).string();
    }
    return compare_made(name);
}
