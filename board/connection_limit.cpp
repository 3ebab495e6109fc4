// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/connection_limit.h"

namespace {

// Connections go through two queues under one mutex: enqueue() chooses the queue by how many
// connections already wait, and a thread started by the constructor runs serve() on one of the two
// until shutdown. This flag, set as serve() begins, belongs to the thread, so code running inside
// a connection can ask overloaded() without a lock.
thread_local bool overflow_thread = false;

}  // namespace

ConnectionLimit::ConnectionLimit(int threads) : queue_limit_(static_cast<size_t>(threads)) {
    for (int i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { serve(false); });
    }
    threads_.emplace_back([this] { serve(true); });
}

ConnectionLimit::~ConnectionLimit() {
    shutdown();
}

bool ConnectionLimit::overloaded() {
    return overflow_thread;
}

void ConnectionLimit::enqueue(std::function<void()> connection) {
    bool overflowing = false;
    {
        std::lock_guard lock(mutex_);
        // Counts connections still waiting, not those being served: with 4 threads, the fifth to
        // wait goes to the overflow queue.
        overflowing = waiting_.size() >= queue_limit_;
        (overflowing ? overflow_ : waiting_).push_back(std::move(connection));
    }
    (overflowing ? overflow_arrived_ : arrived_).notify_one();
}

void ConnectionLimit::shutdown() {
    {
        std::lock_guard lock(mutex_);
        // The destructor calls this again after an explicit shutdown(), and a thread must not be
        // joined twice.
        if (stopping_) {
            return;
        }
        stopping_ = true;
    }
    arrived_.notify_all();
    overflow_arrived_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void ConnectionLimit::serve(bool overflow) {
    overflow_thread = overflow;
    std::deque<std::function<void()>>& queue = overflow ? overflow_ : waiting_;
    for (;;) {
        std::function<void()> connection;
        {
            std::unique_lock lock(mutex_);
            (overflow ? overflow_arrived_ : arrived_).wait(lock, [&] {
                return stopping_ || !queue.empty();
            });
            // The wait ends with an empty queue only when stopping, so connections already queued
            // are still run first.
            if (queue.empty()) {
                return;
            }
            connection = std::move(queue.front());
            queue.pop_front();
        }
        connection();
    }
}
