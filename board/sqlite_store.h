// SPDX-License-Identifier: GPL-2.0-or-later
// The board's storage in one SQLite file (write-ahead log, synced at each commit).
#pragma once

#include <memory>
#include <string>

#include "board/store.h"

std::unique_ptr<Store> open_sqlite_store(const std::string& path, int connections);
