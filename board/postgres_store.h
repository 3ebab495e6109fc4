// SPDX-License-Identifier: GPL-2.0-or-later
// The board's storage in PostgreSQL: several boards share its queue and board. A submission is
// committed synchronously before it is acknowledged; the queue's claims and the verdicts are
// not waited for on the server's disk: a crash of the server may undo them, and the submission is
// then verified again.
#pragma once

#include <memory>
#include <string>

#include "board/store.h"

std::unique_ptr<Store> open_postgres_store(const std::string& connection_string, int connections);
