// SPDX-License-Identifier: GPL-2.0-or-later
// The version of this build: the project's version, with the git commit it was built from when it
// was built from a git checkout ("1.0+g5ad0073"). `vorka --version` prints it, and the heading of
// every recording names it.
#pragma once

const char* program_version();
