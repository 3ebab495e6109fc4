// SPDX-License-Identifier: GPL-2.0-or-later
// An HTTP server whose every request must arrive whole within a bound of time, with its request
// line and headers within a bound of bytes, and whose every answer must be taken by the client
// within the same time. The library bounds only each read and each write: a client trickling a
// byte at a time, or heaping up header lines, would otherwise hold a connection for as long as it
// likes.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>

struct RequestBounds {
    std::chrono::milliseconds whole_request{30000};  // from its first byte to its last
    std::chrono::milliseconds each_read{5000};
    std::chrono::milliseconds each_write{5000};
    std::chrono::milliseconds idle{5000};  // between the requests of one connection
    size_t header_bytes = 32 * 1024;       // the request line and the headers together
};

// Why the request last read on this thread was cut off.
enum class RequestCut { none, too_slow, headers_too_large };

class BoundedServer : public httplib::Server {
  public:
    explicit BoundedServer(const RequestBounds& bounds) : bounds_(bounds) {}
    // For the error handler, which answers a request the library could not read.
    static RequestCut cut_on_this_thread();
    // The connection of the request being answered on this thread ends after the answer.
    static void close_after_answer();

  private:
    bool process_and_close_socket(socket_t sock) override;

    const RequestBounds bounds_;
};
