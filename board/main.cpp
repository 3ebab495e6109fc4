// SPDX-License-Identifier: GPL-2.0-or-later
// vorka-board: a board of best scores on which every entry was replayed to its recorded end.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "board/board_server.h"
#include "board/verifier_pool.h"

namespace {

// Sets the board up in order and keeps it running until a signal: options, admin token, tool and
// image are checked before the store is opened, and the store must exist before the verifier pool
// and the server that refer to it. The main thread then stays in listen() while a second one waits
// for a signal and calls stop(). The exit status is 2 when a check before the store fails, 1 when
// the store or the address cannot be opened, and 0 after a normal stop.
constexpr size_t MIN_ADMIN_TOKEN_CHARACTERS = 16;
constexpr std::streamsize MAX_IMAGE_BYTES = 64 << 20;

bool read_image(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // The size is known only once the whole file is copied; exactly 64 MiB still passes. An empty
    // file is refused too, as inserting no characters sets the stream's failbit.
    if (!file || !(text << file.rdbuf()) || text.tellp() > MAX_IMAGE_BYTES) {
        return false;
    }
    bytes = text.str();
    return true;
}

std::string host_name() {
    // The last byte is not offered to gethostname(), so a name cut short still ends in a zero.
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<BoardOptions> parsed = parse_board_options(argc, argv);
    if (!parsed) {
        return 2;
    }
    BoardOptions& options = *parsed;
    const char* token = std::getenv("VORKA_BOARD_ADMIN_TOKEN");
    const std::string admin_token = token ? token : "";
    if (!admin_token.empty() && admin_token.size() < MIN_ADMIN_TOKEN_CHARACTERS) {
        std::fputs("vorka-board: VORKA_BOARD_ADMIN_TOKEN is at least 16 characters\n", stderr);
        return 2;
    }
    VerifierSettings verifier;
    verifier.tool = options.tool;
    verifier.temp_root = options.temp_root;
    verifier.limits = options.limits;
    // hardware_concurrency() may return 0 when the count is unknown; at least one worker is kept.
    verifier.workers = options.workers > 0
                           ? options.workers
                           : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    // The default, such as "alpha:8080", comes out the same after a restart, so release_claims()
    // below is given the name the earlier run used.
    verifier.owner =
        options.owner.empty() ? host_name() + ":" + std::to_string(options.port) : options.owner;
    if (access(options.tool.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "vorka-board: cannot run %s\n", options.tool.c_str());
        return 2;
    }
    if (!read_image(options.image, verifier.image_bytes)) {
        std::fprintf(stderr, "vorka-board: cannot read %s\n", options.image.c_str());
        return 2;
    }

    // The signals that stop the board are taken by one thread; the others never see them.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGHUP);
    // A thread inherits the mask of the one that creates it, so this must come before the pool,
    // the server and the stopper are made.
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    // Writing to a connection the client has closed then returns an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<Store> store;
    try {
        store = open_store(options.database, verifier.workers + 8);
        store->release_claims(verifier.owner);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vorka-board: %s\n", error.what());
        return 1;
    }
    BoardMetrics metrics;
    VerifierPool pool(*store, metrics, verifier);
    BoardServer server(options, *store, pool, metrics, admin_token);
    std::thread stopper([&] {
        int taken = 0;
        sigwait(&stopping, &taken);
        server.stop();
    });
    std::fprintf(stderr, "vorka-board: serving on http://%s:%d/ with %d workers\n",
                 options.listen.c_str(), options.port, verifier.workers);
    const bool served = server.listen();
    if (!served) {
        std::fprintf(stderr, "vorka-board: cannot listen on %s:%d\n", options.listen.c_str(),
                     options.port);
        kill(getpid(), SIGTERM);  // ends the stopper
    }
    // A blocked SIGTERM stays pending until sigwait() takes it, so this join ends even if the
    // signal was sent before the stopper began to wait.
    stopper.join();
    return served ? 0 : 1;
}
