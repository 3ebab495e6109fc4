// SPDX-License-Identifier: GPL-2.0-or-later
// Golden pictures, tests/data/golden/NAME.png. One that vorka-script makes has its script beside
// it, NAME.script, ending with `snap NAME.png`; one that a test draws on its own backend is made by
// the test's code. Each comparison keeps the picture made in the build folder
// (tests/golden-made/NAME.png), and a failure names it. With VORKA_REMAKE_GOLDEN=NAME in the
// environment the picture made replaces the golden instead: tools/remake-golden.sh NAME.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/script_tool.h"

// Runs the golden's script through vorka-script in the current folder, which must hold vorka.img.
ToolRun run_golden_script(const std::string& name);

// Whether NAME.png, made by the script in the current folder, equals the golden pixel for pixel.
::testing::AssertionResult matches_golden(const std::string& name);

// Whether a page of the test's own backend equals the golden pixel for pixel.
::testing::AssertionResult page_matches_golden(const std::string& name, int page);
