// SPDX-License-Identifier: GPL-2.0-or-later
// The connections the board serves at once: a fixed set of threads and a queue as long again.
// A connection beyond both is answered on an overflow thread, where the request is refused with
// 503 before its body is read (overloaded() is true there).
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ConnectionLimit : public httplib::TaskQueue {
  public:
    explicit ConnectionLimit(int threads);
    ~ConnectionLimit() override;

    void enqueue(std::function<void()> connection) override;
    void shutdown() override;
    // True on the thread that refuses connections beyond the limit.
    static bool overloaded();

  private:
    void serve(bool overflow);

    const size_t queue_limit_;
    std::mutex mutex_;
    std::condition_variable arrived_;           // at the served threads
    std::condition_variable overflow_arrived_;  // at the overflow thread
    std::deque<std::function<void()>> waiting_;
    std::deque<std::function<void()>> overflow_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
