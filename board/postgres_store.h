// SPDX-License-Identifier: GPL-2.0-or-later
// The board's storage in PostgreSQL: several boards share its queue and board.
#pragma once

#include <memory>
#include <string>

#include "board/store.h"

std::unique_ptr<Store> open_postgres_store(const std::string& connection_string, int connections);
