// SPDX-License-Identifier: GPL-2.0-or-later
// The workers that take submissions from the store's queue, replay each in its sandbox and store
// the verdict. The queue is the store's, so that a board started again (or another board on the
// same PostgreSQL database) goes on with what was left.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "board/board_metrics.h"
#include "board/replay_sandbox.h"
#include "board/store.h"

struct VerifierSettings {
    std::string tool;         // vorka-script
    std::string image_bytes;  // vorka.img
    std::string temp_root;
    ReplayLimits limits;
    int workers = 1;
    std::string owner;  // this board's name; its workers' leases are owner/N
};

class VerifierPool {
  public:
    VerifierPool(Store& store, BoardMetrics& metrics, VerifierSettings settings);
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    // A submission was stored: a worker takes it at once.
    void wake();
    // Waits until the verdict on submission id is stored here, or the time is up. Only its own
    // verdict wakes a waiter: the others' cost it nothing.
    void wait_for_verdict(int64_t id, std::chrono::milliseconds longest);
    int workers() const { return settings_.workers; }

  private:
    // One worker, named owner in the store's leases.
    void work(const std::string& owner);
    void release_lost_claims(const std::string& owner);
    Outcome verify(const Claim& claim);
    void store_verdict(const Claim& claim, const std::string& owner, const Outcome& outcome);

    Store& store_;
    BoardMetrics& metrics_;
    const VerifierSettings settings_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable work_arrived_;
    uint64_t wakes_ = 0;
    struct Awaited {
        std::condition_variable decided_here;
        bool decided = false;
    };
    std::unordered_map<int64_t, Awaited*> awaited_;  // the submissions waited for
    std::vector<std::thread> threads_;
};
