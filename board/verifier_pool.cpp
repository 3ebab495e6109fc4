// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/verifier_pool.h"

#include <cstdio>
#include <ctime>

#include "board/verification.h"

namespace {

// A replay tried this often (each time its worker or board died) is refused.
constexpr int MAX_ATTEMPTS = 3;
constexpr auto IDLE_LOOK = std::chrono::seconds(1);

int64_t unix_now() {
    return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace

VerifierPool::VerifierPool(Store& store, BoardMetrics& metrics, VerifierSettings settings)
    : store_(store), metrics_(metrics), settings_(std::move(settings)) {
    for (int i = 0; i < settings_.workers; ++i) {
        threads_.emplace_back([this, i] { work(settings_.owner + "/" + std::to_string(i)); });
    }
}

VerifierPool::~VerifierPool() {
    stopping_ = true;
    work_arrived_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void VerifierPool::wake() {
    {
        std::lock_guard lock(mutex_);
        ++wakes_;
    }
    work_arrived_.notify_one();
}

void VerifierPool::wait_for_verdict(int64_t id, std::chrono::milliseconds longest) {
    Awaited mine;
    std::unique_lock lock(mutex_);
    awaited_[id] = &mine;  // one waiter for each submission: its submitter
    mine.decided_here.wait_for(lock, longest, [&] { return mine.decided; });
    awaited_.erase(id);
}

void VerifierPool::work(const std::string& owner) {
    // A lease outlasts the longest replay, so that only a dead worker's claim is taken over.
    const int64_t lease_seconds = static_cast<int64_t>(settings_.limits.wall_seconds) + 30;
    uint64_t seen_wakes = 0;
    while (!stopping_) {
        std::optional<Claim> claim;
        try {
            const int64_t now = unix_now();
            claim = store_.claim(owner, now, now + lease_seconds);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "vorka-board: cannot take from the queue: %s\n", error.what());
            // The claim may have been made before the connection broke: this worker holds
            // nothing else, so whatever it holds goes back.
            release_lost_claims(owner);
            continue;
        }
        if (!claim) {
            std::unique_lock lock(mutex_);
            work_arrived_.wait_for(lock, IDLE_LOOK,
                                   [&] { return stopping_ || wakes_ != seen_wakes; });
            seen_wakes = wakes_;
            continue;
        }
        const Outcome outcome = verify(*claim);
        store_verdict(*claim, owner, outcome);
    }
}

void VerifierPool::release_lost_claims(const std::string& owner) {
    while (!stopping_) {
        try {
            store_.release_claims(owner);
            return;
        } catch (const std::exception&) {
            std::this_thread::sleep_for(IDLE_LOOK);
        }
    }
}

Outcome VerifierPool::verify(const Claim& claim) {
    if (claim.attempts > MAX_ATTEMPTS) {
        Outcome outcome;
        outcome.reason =
            "the replay could not be completed in " + std::to_string(MAX_ATTEMPTS) + " attempts";
        return outcome;
    }
    const ReplayRun run = replay_in_sandbox(settings_.tool, settings_.image_bytes, claim.recording,
                                            settings_.limits, settings_.temp_root);
    Outcome outcome = judge_replay(run, settings_.limits);
    outcome.verify_ms = run.wall_ms;
    return outcome;
}

void VerifierPool::store_verdict(const Claim& claim, const std::string& owner,
                                 const Outcome& outcome) {
    // The database may be away for a while (a restart): the verdict waits for it.
    for (;;) {
        try {
            if (!store_.finish(claim.id, owner, outcome, unix_now())) {
                std::fprintf(stderr, "vorka-board: submission %lld: its claim was taken over\n",
                             static_cast<long long>(claim.id));
            }
            break;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "vorka-board: cannot store a verdict: %s\n", error.what());
            if (stopping_) {
                return;  // the claim's lease runs out and another worker verifies it again
            }
            std::this_thread::sleep_for(IDLE_LOOK);
        }
    }
    {
        std::lock_guard lock(mutex_);
        const auto waiter = awaited_.find(claim.id);
        if (waiter != awaited_.end()) {
            waiter->second->decided = true;
            waiter->second->decided_here.notify_one();
        }
    }
    metrics_.verification_done(outcome.verified, outcome.verify_ms);
    std::fprintf(stderr, "vorka-board: submission %lld %s in %lld ms%s%s\n",
                 static_cast<long long>(claim.id), outcome.verified ? "verified" : "refused",
                 static_cast<long long>(outcome.verify_ms), outcome.verified ? "" : ": ",
                 outcome.reason.c_str());
}
