// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/bounded_server.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

thread_local RequestCut cut = RequestCut::none;
thread_local bool closing = false;

constexpr char HEADERS_END[] = "\r\n\r\n";

// Whether the socket becomes ready for events within wait, and before the deadline.
bool ready(socket_t sock, short events, std::chrono::milliseconds wait,
           Clock::time_point deadline) {
    const Clock::time_point until = std::min(Clock::now() + wait, deadline);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd watch{sock, events, 0};
        const int result = poll(&watch, 1, static_cast<int>(std::max<int64_t>(0, left)));
        if (result > 0) {
            return true;
        }
        if (result == 0 || errno != EINTR) {
            return false;
        }
    }
}

void address_of(socket_t sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if ((peer ? getpeername(sock, generic, &length) : getsockname(sock, generic, &length)) != 0) {
        return;
    }
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (getnameinfo(generic, length, host, sizeof host, service, sizeof service,
                    NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

// The bytes received on a connection and not yet read: they may begin its next request.
struct Received {
    std::array<char, 4096> bytes{};
    size_t offset = 0;
    size_t filled = 0;
    bool empty() const { return offset == filled; }
};

// One request and its answer on a connection: the request must arrive whole before one deadline,
// the answer be taken before another that starts with its first byte.
class BoundedStream : public httplib::Stream {
  public:
    BoundedStream(socket_t sock, const RequestBounds& bounds, Received& received)
        : sock_(sock),
          bounds_(bounds),
          received_(received),
          deadline_(Clock::now() + bounds.whole_request) {
        cut = RequestCut::none;
        closing = false;
    }

    bool is_readable() const override {
        if (ready(sock_, POLLIN, bounds_.each_read, deadline_)) {
            return true;
        }
        cut = RequestCut::too_slow;
        return false;
    }

    bool is_writable() const override {
        begin_answer();
        return ready(sock_, POLLOUT, bounds_.each_write, deadline_);
    }

    ssize_t read(char* ptr, size_t size) override {
        Received& in = received_;
        if (in.empty()) {
            if (!is_readable()) {
                return -1;
            }
            const ssize_t got = recv(sock_, in.bytes.data(), in.bytes.size(), 0);
            if (got <= 0) {
                return got;
            }
            in.offset = 0;
            in.filled = static_cast<size_t>(got);
        }
        const size_t given = std::min(size, in.filled - in.offset);
        if (!count_header_bytes(in.bytes.data() + in.offset, given)) {
            cut = RequestCut::headers_too_large;
            return -1;
        }
        std::copy_n(in.bytes.data() + in.offset, given, ptr);
        in.offset += given;
        return static_cast<ssize_t>(given);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) {
            return -1;
        }
        return send(sock_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address_of(sock_, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address_of(sock_, false, ip, port);
    }
    socket_t socket() const override { return sock_; }

  private:
    void begin_answer() const {
        if (!answering_) {
            answering_ = true;
            deadline_ = Clock::now() + bounds_.whole_request;
        }
    }

    // Counts the bytes given before the blank line that ends the headers; false past the bound.
    bool count_header_bytes(const char* bytes, size_t size) {
        for (size_t i = 0; i < size && matched_ < 4; ++i) {
            if (++header_bytes_ > bounds_.header_bytes) {
                return false;
            }
            matched_ = bytes[i] == HEADERS_END[matched_] ? matched_ + 1 : bytes[i] == '\r' ? 1 : 0;
        }
        return true;
    }

    const socket_t sock_;
    const RequestBounds& bounds_;
    Received& received_;
    mutable Clock::time_point deadline_;
    mutable bool answering_ = false;
    size_t header_bytes_ = 0;
    int matched_ = 0;  // characters of HEADERS_END seen last
};

}  // namespace

RequestCut BoundedServer::cut_on_this_thread() {
    return cut;
}

void BoundedServer::close_after_answer() {
    closing = true;
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
    bool served = true;
    Received received;
    // The requests of one connection, each after at most the idle time (keep-alive).
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        if (received.empty() && !ready(sock, POLLIN, bounds_.idle, Clock::time_point::max())) {
            break;
        }
        BoundedStream stream(sock, bounds_, received);
        bool closed = false;
        served = process_request(stream, left == 1, closed, nullptr);
        // A request cut off or refused may leave bytes unread: nothing after it can be read.
        if (!served || closed || closing || cut != RequestCut::none) {
            break;
        }
    }
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return served;
}
