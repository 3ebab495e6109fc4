// SPDX-License-Identifier: GPL-2.0-or-later
// The board's storage in one SQLite file (write-ahead log). A submission is synced to the disk
// before it is acknowledged; the queue's claims and the verdicts are not waited for: a power loss
// may undo them, and the submission is then verified again.
#pragma once

#include <memory>
#include <string>

#include "board/store.h"

std::unique_ptr<Store> open_sqlite_store(const std::string& path, int connections);
