// SPDX-License-Identifier: GPL-2.0-or-later
#include "board/board_server.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "board/board_page.h"
#include "board/connection_limit.h"
#include "board/recording_check.h"

namespace {

using nlohmann::json;

// Serves the board over HTTP: it takes in recordings, answers with their verdicts, and shows the
// ranking as JSON or HTML. Each request first passes the pre-routing handler, which can turn it
// away for overload or rate, and then reaches a route. A submission is checked, stored and left to
// the verifier pool, and the store is the meeting point: the request thread reads the verdict back
// from there. Failures come together in two handlers, one for refusals without a body and one for
// exceptions. The constructor registers all of this, so listen() comes after it and blocks until
// stop().
constexpr int64_t MAX_PER_PAGE = 100;
constexpr int LISTEN_BACKLOG = 1024;

// dump() throws on text that is not valid UTF-8, so strings placed in a body must be valid by
// then.
void send_json(httplib::Response& response, int status, const json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

void send_error(httplib::Response& response, int status, const std::string& message) {
    send_json(response, status, {{"error", message}});
}

void send_retry_later(httplib::Response& response, int status, int seconds,
                      const std::string& message) {
    // At least 1, so that a client is never told to come back at once.
    response.set_header("Retry-After", std::to_string(std::max(1, seconds)));
    send_error(response, status, message);
}

// Carries the address of the recording, not its text. The rank is left out because it depends on
// the other entries; callers that know it add it.
json entry_json(const Entry& entry) {
    const GameSettings& s = entry.game.settings;
    return {{"id", entry.id},
            {"name", entry.name},
            {"score", entry.game.score},
            {"cubes_used", entry.game.cubes_used},
            {"blocks_used", entry.game.blocks_used},
            {"settings",
             {{"pit_depth", s.pit_depth},
              {"skill_level", s.skill_level},
              {"start_speed", s.start_speed},
              {"block_set", s.block_set},
              {"quick_moves", s.quick_moves}}},
            {"submitted_at", entry.submitted_at},
            {"verified_at", entry.verified_at},
            {"recording", "/api/entries/" + std::to_string(entry.id) + "/recording"}};
}

// A whole number of the query within its bounds, the default when absent; false if malformed.
bool query_number(const httplib::Request& request, const char* name, int64_t low, int64_t high,
                  int64_t& value) {
    if (!request.has_param(name)) {
        return true;
    }
    const std::string text = request.get_param_value(name);
    // Nine digits at most keep stoll from overflowing, and digits alone rule out a sign. A name
    // given with an empty value is malformed, not absent.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    // Written before the range is tested, so after a false the caller must not use it.
    value = std::stoll(text);
    return value >= low && value <= high;
}

bool read_settings(const httplib::Request& request, GameSettings& s) {
    // The values s comes in with serve as the defaults. Work is done on copies, so s changes only
    // when the whole query is good.
    int64_t depth = s.pit_depth, skill = s.skill_level, speed = s.start_speed, blocks = s.block_set,
            quick = s.quick_moves;
    if (!query_number(request, "depth", 9, 16, depth) ||
        (depth != 9 && depth != 12 && depth != 16) ||
        !query_number(request, "skill", 1, 5, skill) ||
        !query_number(request, "speed", 1, 10, speed) ||
        !query_number(request, "blocks", 0, 4, blocks) ||
        !query_number(request, "quick", 0, 2, quick)) {
        return false;
    }
    // Filled by position: the order must follow the fields of GameSettings.
    s = {static_cast<int>(depth), static_cast<int>(skill), static_cast<int>(speed),
         static_cast<int>(blocks), static_cast<int>(quick)};
    return true;
}

int64_t path_id(const httplib::Request& request) {
    // The routes match \d+ here, so the text is never empty and has only digits. Over 15 of them
    // give -1, where stoll could throw on a number too large.
    const std::string text = request.matches[1];
    return text.size() > 15 ? -1 : std::stoll(text);
}

// Equal texts, in a time that does not depend on where they differ.
bool same_secret(const std::string& given, const std::string& secret) {
    // secret must not be empty, as its size is a divisor below. A difference in length is noted
    // instead of returned early, and it is needed: "abcabc" against "abc" matches at each position
    // because the index wraps, and only this bit refuses it.
    unsigned difference = given.size() == secret.size() ? 0 : 1;
    for (size_t i = 0; i < given.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i]) ^
                      static_cast<unsigned char>(secret[i % secret.size()]);
    }
    return difference == 0;
}

int64_t unix_now() {
    return static_cast<int64_t>(std::time(nullptr));
}

RequestBounds request_bounds(const BoardOptions& options) {
    RequestBounds bounds;
    // Converted to milliseconds before truncation, so 1.5 seconds becomes 1500 and not 1000.
    bounds.whole_request =
        std::chrono::milliseconds(static_cast<int64_t>(options.request_seconds * 1000));
    return bounds;
}

// The answer to a request the library refused before any route saw it.
std::pair<int, std::string> refusal(int status, const BoardOptions& options) {
    // Asked before the status, because the reason for a cut is kept for the thread that serves the
    // connection and says more than the library's status does.
    switch (BoundedServer::cut_on_this_thread()) {
        case RequestCut::too_slow:
            char seconds[32];
            // %g writes 30 as "30" and 1.5 as "1.5", without trailing zeros.
            std::snprintf(seconds, sizeof seconds, "%g", options.request_seconds);
            return {408,
                    "the request did not arrive whole within " + std::string(seconds) + " seconds"};
        case RequestCut::headers_too_large:
            // A default RequestBounds gives the right figure because request_bounds() changes only
            // the time. If the header limit became an option, this would have to follow.
            return {431, "the request's line and headers are over " +
                             std::to_string(RequestBounds{}.header_bytes) + " bytes"};
        case RequestCut::none:
            break;
    }
    switch (status) {
        case 404:
            return {404, "no such page"};
        case 413:
            return {413, "the body is over " + std::to_string(MAX_RECORDING_BYTES) + " bytes"};
        case 414:
            return {414, "the address is too long"};
        default:
            return {status, "the request cannot be read"};
    }
}

}  // namespace

// The second figure for each limiter is derived from the rate: the defaults of 6 and 1200 a minute
// give 6 and 120. It never falls below 1, even for a rate of 0 or a fraction.
BoardServer::BoardServer(const BoardOptions& options, Store& store, VerifierPool& pool,
                         BoardMetrics& metrics, std::string admin_token)
    : options_(options),
      store_(store),
      pool_(pool),
      metrics_(metrics),
      admin_token_(std::move(admin_token)),
      submits_(options.submits_per_minute, std::max(1.0, options.submits_per_minute)),
      reads_(options.reads_per_minute, std::max(1.0, options.reads_per_minute / 10)),
      replay_links_(options.page),
      server_(request_bounds(options)) {
    const int connections = options.max_connections;
    // The library calls this when it starts listening and owns the object it gets. The number is
    // captured by value, so the lambda does not depend on the options.
    server_.new_task_queue = [connections] { return new ConnectionLimit(connections); };
    // Not the library's SO_REUSEPORT, with which a second server could share the port unseen.
    server_.set_socket_options([this](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Kept so that listen() can set the backlog, since the library does not hand out the
        // descriptor otherwise.
        listening_socket_ = sock;
    });
    // A larger body is refused by the library with 413 before submit() runs; refusal() words the
    // answer.
    server_.set_payload_max_length(MAX_RECORDING_BYTES);
    // After 100 requests a kept connection is closed, so one client cannot hold its place for good
    // by staying busy.
    server_.set_keep_alive_max_count(100);
    routes();
}

bool BoardServer::listen() {
    // Binding is separate from serving for two reasons: a port in use is reported as false at
    // once, and the backlog can be changed in between.
    if (!server_.bind_to_port(options_.listen, options_.port)) {
        return false;
    }
    // The library listens with a backlog of 5; a burst of clients needs a longer one.
    if (listening_socket_ >= 0) {
        ::listen(listening_socket_, LISTEN_BACKLOG);
    }
    // Blocks while the server runs.
    return server_.listen_after_bind();
}

// Makes a blocked listen() return, so it has to come from another thread than the one serving.
void BoardServer::stop() {
    server_.stop();
}

void BoardServer::routes() {
    // Before any route: overload, CORS and the rate limits.
    server_.set_pre_routing_handler([this](const httplib::Request& request,
                                           httplib::Response& response) {
        // Comes first so that an overloaded board spends as little as possible on a request, and
        // so that the refusal does not count against the client's rate. The connection is closed
        // to free its place.
        if (ConnectionLimit::overloaded()) {
            response.set_header("Connection", "close");
            BoundedServer::close_after_answer();
            send_retry_later(response, 503, 2, "the board serves too many connections now");
            return httplib::Server::HandlerResponse::Handled;
        }
        const std::string origin = request.get_header_value("Origin");
        // The origin must match a configured one to the letter, scheme and port included. Any
        // other origin is still served, but without the header a browser keeps the answer from the
        // page.
        if (!origin.empty() && std::find(options_.page_origins.begin(), options_.page_origins.end(),
                                         origin) != options_.page_origins.end()) {
            response.set_header("Access-Control-Allow-Origin", origin);
            // The answer differs by origin, so a cache must not give one origin's copy to another.
            response.set_header("Vary", "Origin");
            // A browser's preflight is answered here, ahead of the limiter, so it uses up none of
            // the client's reads.
            if (request.method == "OPTIONS") {
                response.set_header("Access-Control-Allow-Methods", "GET, POST");
                response.set_header("Access-Control-Allow-Headers", "Content-Type");
                response.set_header("Access-Control-Max-Age", "600");
                response.status = 204;
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        // Only POST draws on the submission allowance; everything else, DELETE included, counts as
        // a read.
        const bool submitting = request.method == "POST";
        const int wait = (submitting ? submits_ : reads_).take(request.remote_addr);
        if (wait > 0) {
            send_retry_later(response, 429, wait, "too many requests from this address");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request&, httplib::Response& response) {
            // The library calls this for every error status, also those set by a route, by the
            // handler above or by the exception handler. They have a body already and must keep
            // it.
            if (!response.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;  // a route's own answer
            }
            const auto [status, message] = refusal(response.status, options_);
            // The request may have been given up halfway. On a kept connection its unread bytes
            // would be taken for the start of the next request.
            response.set_header("Connection", "close");
            BoundedServer::close_after_answer();
            send_error(response, status, message);
            return httplib::Server::HandlerResponse::Handled;
        }));
    server_.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr failure) {
            // Stays as it is when something other than a std::exception was thrown.
            std::string what = "unknown";
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                what = error.what();
            } catch (...) {
            }
            // The detail goes to the log alone, cut to 300 and made printable; the client gets a
            // fixed text. Any exception that leaves a route ends here, so each is answered as a
            // passing failure to retry after 5 seconds.
            std::fprintf(stderr, "vorka-board: %s\n", printable_excerpt(what, 300).c_str());
            send_retry_later(response, 503, 5, "the board's database is unavailable");
        });
    server_.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        // The path is logged without its query, so the names of submitters stay out of this line.
        std::fprintf(stderr, "vorka-board: %s %s %s %d\n", request.remote_addr.c_str(),
                     request.method.c_str(), printable_excerpt(request.path, 120).c_str(),
                     response.status);
    });

    server_.Post("/api/submissions",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     submit(request, response);
                 });
    server_.Get(R"(/api/submissions/(\d+))",
                [this](const httplib::Request& request, httplib::Response& response) {
                    const std::optional<Submission> found = store_.submission(path_id(request));
                    if (!found) {
                        send_error(response, 404, "no such submission");
                        return;
                    }
                    // A submission still waiting gets just its id and status; a verdict adds
                    // either the entry or the reason.
                    json body = {{"id", found->entry.id}, {"status", status_name(found->status)}};
                    if (found->status == SubmissionStatus::verified) {
                        body["entry"] = entry_json(found->entry);
                    } else if (found->status == SubmissionStatus::refused) {
                        body["reason"] = found->reason;
                    }
                    send_json(response, 200, body);
                });
    server_.Get("/api/board", [this](const httplib::Request& request, httplib::Response& response) {
        show_board(request, response, false);
    });
    server_.Get("/board", [this](const httplib::Request& request, httplib::Response& response) {
        show_board(request, response, true);
    });
    server_.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/board");
    });
    server_.Get(R"(/api/entries/(\d+))",
                [this](const httplib::Request& request, httplib::Response& response) {
                    const std::optional<Submission> found = store_.submission(path_id(request));
                    // Entries and submissions share their ids: an entry is a submission that was
                    // verified. A waiting or refused one is answered as if it did not exist.
                    if (!found || found->status != SubmissionStatus::verified) {
                        send_error(response, 404, "no such entry");
                        return;
                    }
                    json body = entry_json(found->entry);
                    body["rank"] = store_.rank(found->entry.id);
                    send_json(response, 200, body);
                });
    server_.Get(R"(/api/entries/(\d+)/recording)", [this](const httplib::Request& request,
                                                          httplib::Response& response) {
        const int64_t id = path_id(request);
        const std::optional<std::string> recording = store_.recording(id);
        if (!recording) {
            send_error(response, 404, "no such entry");
            return;
        }
        // Offered as a download, and with nosniff below, so that a browser does not interpret text
        // sent in by a stranger as a page.
        response.set_header("Content-Disposition", "attachment; filename=\"vorka-board-" +
                                                       std::to_string(id) + ".vorka\"");
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_content(*recording, "text/plain; charset=us-ascii");
    });
    server_.Delete(R"(/api/entries/(\d+))",
                   [this](const httplib::Request& request, httplib::Response& response) {
                       remove_entry(request, response);
                   });
    server_.Get("/health", [this](const httplib::Request&, httplib::Response& response) {
        // Caught here instead of in the common handler, so that a probe gets a plain status and a
        // failing database does not add an error line at each probe.
        try {
            store_.check();
            send_json(response, 200, {{"status", "ok"}});
        } catch (const std::exception&) {
            send_json(response, 503, {{"status", "the database is unavailable"}});
        }
    });
    server_.Get("/metrics", [this](const httplib::Request&, httplib::Response& response) {
        // The queue length is read from the store at each call, so this route fails with 503 when
        // the database does.
        send_json(response, 200, metrics_.snapshot(store_.queue_length(), pool_.workers()));
    });
}

void BoardServer::submit(const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.get_param_value("name");
    // The checks run from cheap to costly: the name and the recording need no database, and
    // nothing is stored until all have passed.
    if (const auto problem = name_problem(name)) {
        send_error(response, 400, *problem);
        return;
    }
    const std::string& recording = request.body;
    if (const auto problem = recording_problem(recording)) {
        send_json(response, 422, {{"status", "refused"}, {"reason", *problem}});
        return;
    }
    const std::string hash = recording_hash(recording);
    // Looked up before the queue is measured, so a recording already known gets its 409 and its id
    // even when the queue is full.
    if (const auto known = store_.find(hash)) {
        send_json(response, 409,
                  {{"status", "duplicate"},
                   {"id", *known},
                   {"reason", "this recording was submitted before"},
                   {"location", "/api/submissions/" + std::to_string(*known)}});
        return;
    }
    const int64_t waiting = store_.queue_length();
    if (waiting >= options_.queue_limit) {
        // A rough guess of one second for each replay, shared among the workers: 1000 waiting and
        // 4 workers give 251 seconds. workers() is a divisor and must be at least 1.
        send_retry_later(response, 429, static_cast<int>(waiting / pool_.workers() + 1),
                         "the board's queue is full");
        return;
    }
    const std::optional<int64_t> id = store_.add(hash, name, recording, unix_now());
    // The same recording can arrive twice at once, and both requests can pass the find() above;
    // the one that gets no id from add() is told it is a duplicate. The id falls back to 0 if the
    // other has been removed again by now.
    if (!id) {
        const std::optional<int64_t> known = store_.find(hash);
        send_json(response, 409,
                  {{"status", "duplicate"},
                   {"id", known.value_or(0)},
                   {"reason", "this recording was submitted before"}});
        return;
    }
    std::fprintf(stderr, "vorka-board: submission %lld stored (%zu bytes, hash %.12s)\n",
                 static_cast<long long>(*id), recording.size(), hash.c_str());
    // After add(), so that a worker roused by this finds the submission in the store.
    pool_.wake();
    // The answer waits a while for the verdict; a slow queue answers 202 with where to look.
    const auto until =
        std::chrono::steady_clock::now() +
        std::chrono::milliseconds(static_cast<int64_t>(options_.answer_wait_seconds * 1000));
    std::optional<Submission> found;
    for (;;) {
        // The store is read before the clock is tested, so even a wait of 0 looks once, and a
        // verdict that came during the last pause is still reported.
        found = store_.submission(*id);
        const bool decided = found && (found->status == SubmissionStatus::verified ||
                                       found->status == SubmissionStatus::refused);
        if (decided || std::chrono::steady_clock::now() >= until) {
            break;
        }
        // Another board on the same database may decide it: looked at now and then too.
        pool_.wait_for_verdict(*id, std::chrono::milliseconds(200));
    }
    const std::string location = "/api/submissions/" + std::to_string(*id);
    // Set for all three outcomes, so a client can follow the submission the same way whatever the
    // status.
    response.set_header("Location", location);
    // found is tested again because the submission can be removed while this request waits.
    if (found && found->status == SubmissionStatus::verified) {
        send_json(response, 201,
                  {{"status", "verified"},
                   {"id", *id},
                   {"rank", store_.rank(*id)},
                   {"entry", entry_json(found->entry)}});
    } else if (found && found->status == SubmissionStatus::refused) {
        send_json(response, 422, {{"status", "refused"}, {"id", *id}, {"reason", found->reason}});
    } else {
        send_json(response, 202, {{"status", "pending"}, {"id", *id}, {"location", location}});
    }
}

void BoardServer::show_board(const httplib::Request& request, httplib::Response& response,
                             bool html) {
    GameSettings settings;
    int64_t page = 1, per_page = 20;
    // The bound on page keeps the offset small: at most 999999 * 100.
    if (!read_settings(request, settings) || !query_number(request, "page", 1, 1000000, page) ||
        !query_number(request, "per_page", 1, MAX_PER_PAGE, per_page)) {
        send_error(response, 400,
                   "the board takes depth (16, 12, 9), skill (1-5), speed (1-10), blocks (0-4), "
                   "quick (0-2), page and per_page (1-100)");
        return;
    }
    // Filled by position, in the order of BoardView's fields. Page 3 with 20 a page skips 40
    // entries.
    BoardView view{settings,
                   page,
                   per_page,
                   store_.board_size(settings),
                   store_.board(settings, (page - 1) * per_page, per_page),
                   {}};
    if (html) {
        for (const Entry& entry : view.entries) {
            // One link is pushed for each entry, in the same order, because the page pairs the two
            // lists by index.
            view.replay_links.push_back(replay_links_.link(entry.id, store_));
        }
        response.set_content(board_page_html(view), "text/html; charset=utf-8");
        // The page carries its own style and no script, and this policy holds the browser to that:
        // a script or outside resource would not load even if one got into the HTML.
        response.set_header("Content-Security-Policy",
                            "default-src 'none'; style-src 'unsafe-inline'");
        return;
    }
    json entries = json::array();
    int64_t rank = (page - 1) * per_page;
    for (const Entry& entry : view.entries) {
        json item = entry_json(entry);
        // Counted on from the entries skipped, so the first on page 3 with 20 a page is 41.
        item["rank"] = ++rank;
        entries.push_back(item);
    }
    send_json(response, 200,
              {{"settings", entry_json(Entry{0, "", {settings}, 0, 0})["settings"]},
               {"page", page},
               {"per_page", per_page},
               {"total", view.total},
               {"entries", entries}});
}

void BoardServer::remove_entry(const httplib::Request& request, httplib::Response& response) {
    // Without a token removal is switched off altogether. This test must stay ahead of
    // same_secret(), which divides by the token's length.
    if (admin_token_.empty()) {
        send_error(response, 403, "no admin token is configured on this board");
        return;
    }
    const std::string header = request.get_header_value("Authorization");
    const std::string bearer = "Bearer ";
    // The scheme is matched exactly, capital and space included; what follows is compared whole.
    if (header.rfind(bearer, 0) != 0 || !same_secret(header.substr(bearer.size()), admin_token_)) {
        response.set_header("WWW-Authenticate", "Bearer");
        send_error(response, 401, "the admin token is wanted");
        return;
    }
    const int64_t id = path_id(request);
    // The token has been checked by now, so only the admin learns from the 404 whether an id
    // exists.
    if (!store_.remove(id)) {
        send_error(response, 404, "no such entry");
        return;
    }
    std::fprintf(stderr, "vorka-board: submission %lld removed by the admin\n",
                 static_cast<long long>(id));
    // Success has no body to send, hence 204.
    response.status = 204;
}
