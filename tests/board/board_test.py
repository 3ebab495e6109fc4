#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""vorka-board end to end: games submitted, verified, shown, fetched back and replayed to the same
end; refusals; kill -9 during a burst; against SQLite, and against a PostgreSQL 15 started here
(with a PostgreSQL restart under load and two boards sharing its queue).

usage: board_test.py BOARD VORKA_SCRIPT VORKA_BOT VORKA_IMG (sqlite | postgresql) PG_BIN
                     [--no-address-limit]
A missing PostgreSQL, or no way to run it unprivileged, is a skip (exit code 77)."""

import concurrent.futures
import http.client
import json
import os
import re
import select
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.parse
import urllib.request
from html import unescape as html_unescape

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from postgres_cluster import PostgresCluster, free_port

BOARD, SCRIPT, BOT, IMAGE, ENGINE, PG_BIN = sys.argv[1:7]
ADDRESS_LIMIT = ["--replay-memory-mb", "0" if "--no-address-limit" in sys.argv else "512"]
ADMIN_TOKEN = "test-admin-token-0123456789"
PAGE = "http://127.0.0.1:8000/vorka/?clock=x&y=1"  # the game page the replay links open
SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
WORK = tempfile.mkdtemp(prefix="vorka-board-test-")
failures = []
started_boards = []  # stopped at the end whatever happened


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)


# --- recordings --------------------------------------------------------------------------------

def replay(text, final_state=False, link=None):
    """Runs vorka-script on text (or on a link to the page) in a fresh folder holding only
    vorka.img."""
    folder = tempfile.mkdtemp(dir=WORK)
    shutil.copy(IMAGE, folder)
    with open(os.path.join(folder, "r.vorka"), "w") as f:
        f.write(text)
    args = [SCRIPT] + (["--final-state", "final.json"] if final_state else []) + [link or "r.vorka"]
    run = subprocess.run(args, cwd=folder, capture_output=True, text=True, timeout=60)
    state = None
    if final_state and os.path.exists(os.path.join(folder, "final.json")):
        with open(os.path.join(folder, "final.json")) as f:
            state = json.load(f)
    shutil.rmtree(folder)
    return run, state


def with_expect(body):
    """The recording of body: its expect line is the end the replay reaches."""
    run, _ = replay(body + "expect ?\n")
    found = [l for l in run.stderr.splitlines() if l.startswith("  found    ")]
    assert found, run.stderr
    return body + "expect " + found[0][len("  found    "):] + "\n"


def bot_games(count, seed):
    """Games of vorka-bot, short ones (capped at 100 cubes), each ending at its "Exit Vorka?"."""
    folder = tempfile.mkdtemp(dir=WORK)
    shutil.copy(IMAGE, folder)
    subprocess.run([BOT, "--games", str(count), "--seed", str(seed), "--cap", "100", "--out", folder],
                   cwd=folder, check=True, capture_output=True, timeout=300)
    games = []
    for i in range(count):
        with open(os.path.join(folder, "bot-%d.vorka" % (seed + i))) as f:
            games.append(f.read())
    shutil.rmtree(folder)
    return games


def planned_game(n):
    """A game at the default settings, its blocks slid and dropped; clock n deals other blocks."""
    lines = ["# a planned game", "clock 2026-03-%02dT10:%02d:%02d" % (1 + n % 28, n // 60 % 60, n % 60),
             "wait 6", "key Enter"]
    moves = ["Left", "Right", "Up", "Down", "Home", "End"]
    for i in range(30):
        lines += ["wait 1.5", "key " + moves[(n + i) % len(moves)], "wait 0.5", "key Space"]
    lines += ["wait 40"]
    return with_expect("\n".join(lines) + "\n")


# --- the board ---------------------------------------------------------------------------------

class Board:
    def __init__(self, database, *extra, port=None):
        self.port = port or free_port()
        self.database = database
        self.extra = list(extra)
        started_boards.append(self)
        self.start()

    def start(self):
        env = dict(os.environ, VORKA_BOARD_ADMIN_TOKEN=ADMIN_TOKEN)
        # Under LeakSanitizer: the leak of libpq's that a broken connection leaves.
        env["LSAN_OPTIONS"] = ":".join(filter(None, [
            env.get("LSAN_OPTIONS"), "suppressions=" + os.path.join(HERE, "lsan.supp"),
            "print_suppressions=0"]))
        self.log = open(os.path.join(WORK, "board-%d.log" % self.port), "a")
        self.process = subprocess.Popen(
            [BOARD, "--port", str(self.port), "--database", self.database, "--vorka-script",
             SCRIPT, "--image", IMAGE, "--temp", WORK, "--workers", "2",
             "--submits-per-minute", "0", "--reads-per-minute", "0"] + ADDRESS_LIMIT + self.extra,
            env=env, stdout=self.log, stderr=self.log)
        deadline = time.time() + 20
        while time.time() < deadline:
            try:
                if self.get("/health")[0] == 200:
                    return
            except OSError:
                pass
            time.sleep(0.05)
        raise RuntimeError("the board did not start: see " + self.log.name)

    def stop(self, kill=False):
        self.process.send_signal(signal.SIGKILL if kill else signal.SIGTERM)
        self.process.wait(timeout=30)
        self.log.close()

    def request(self, method, path, body=None, headers=None):
        req = urllib.request.Request("http://127.0.0.1:%d%s" % (self.port, path), data=body,
                                     method=method, headers=headers or {})
        try:
            with urllib.request.urlopen(req, timeout=60) as r:
                return r.status, r.read(), dict(r.headers)
        except urllib.error.HTTPError as e:
            return e.code, e.read(), dict(e.headers)

    def get(self, path):
        return self.request("GET", path)

    def get_json(self, path):
        status, body, _ = self.get(path)
        return status, json.loads(body)

    def submit(self, name, recording):
        body = recording if isinstance(recording, bytes) else recording.encode()
        status, answer, headers = self.request(
            "POST", "/api/submissions?name=" + urllib.parse.quote(name), body,
            {"Content-Type": "text/plain"})
        try:
            return status, json.loads(answer), headers
        except ValueError:
            return status, {}, headers

    def board(self, query=""):
        return self.get_json("/api/board" + query)[1]

    def settle(self, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            status, metrics = self.get_json("/metrics")
            if status == 200 and metrics["queue_length"] == 0:
                return True  # (503 while the database is away)
            time.sleep(0.1)
        return False


def whole_path(board, recording, other):
    """A bot game submitted, verified, shown, fetched back and replayed by vorka-script to the same
    end; another one ranked beside it."""
    status, answer, _ = board.submit("Ada Lovelace", recording)
    check(status == 201 and answer.get("status") == "verified", "a bot game is verified: %s %s"
          % (status, answer))
    if status != 201:
        return
    entry = answer["entry"]
    _, state = replay(recording, final_state=True)
    check(entry["score"] == state["score"] and entry["score"] > 0,
          "the entry's score is the replayed one: %s %s" % (entry["score"], state["score"]))
    check(entry["settings"] == {"pit_depth": state["pit_depth"], "skill_level": state["skill_level"],
                                "start_speed": 11 - state["start_interval"],
                                "block_set": state["block_set"], "quick_moves": state["quick_moves"]},
          "the entry's settings are the replayed ones")
    shown = board.board()
    check([e["id"] for e in shown["entries"]] == [entry["id"]] and shown["total"] == 1,
          "the board shows the entry: %s" % shown)
    html = board.get("/board")[1].decode()
    check("Ada Lovelace" in html and "<script" not in html and str(entry["score"]) in html,
          "the HTML board shows the entry without a script")
    links = [html_unescape(l) for l in re.findall(r'<a href="([^"]*)">watch</a>', html)]
    check(len(links) == 1 and links[0].startswith(PAGE + "#replay=1."),
          "the HTML board links the entry to the page's replay link: %s" % links)
    if links:
        run, state = replay("", final_state=True, link=links[0])
        check(run.returncode in (0, 1) and state and state["score"] == entry["score"],
              "the entry's replay link plays to its end: %s %s" % (run.returncode, run.stderr))
    status, fetched, _ = board.get(entry["recording"])
    check(status == 200 and fetched.decode() == recording, "the recording comes back as sent")
    run, state = replay(fetched.decode(), final_state=True)
    check(run.returncode in (0, 1) and state["score"] == entry["score"],
          "the fetched recording replays to its end: %s %s" % (run.returncode, run.stderr))
    status, answer, _ = board.submit("Again", "# another comment\n" + recording)
    check(status == 409 and answer.get("id") == entry["id"],
          "a duplicate (other comments) is refused: %s %s" % (status, answer))
    status, answer, _ = board.submit("Grace", other)
    check(status == 201, "a second game is verified")
    scores = [e["score"] for e in board.board()["entries"]]
    check(scores == sorted(scores, reverse=True) and len(scores) == 2, "best first: %s" % scores)
    check(board.board("?per_page=1&page=2")["entries"][0]["score"] == min(scores), "paged")


def before_first_wait(recording, line):
    lines = recording.splitlines(keepends=True)
    at = next(i for i, l in enumerate(lines) if l.startswith("wait"))
    return "".join(lines[:at] + [line + "\n"] + lines[at:])


def refusals(board, recording):
    """Each is refused with its reason and never on the board."""
    before = board.board()["total"]
    body = recording[:recording.index("expect ")]
    expect = recording[recording.index("expect "):]
    score = int(expect.split()[1][len("score="):])
    key_lines = [i for i, l in enumerate(body.splitlines()) if l.startswith("key")]
    cut = "\n".join(body.splitlines()[:key_lines[len(key_lines) // 2]]) + "\n" + expect
    cases = [
        ("a higher score claimed", recording.replace("score=%d" % score, "score=%d" % (score * 10)),
         422, "does not end at the recording's expect line"),
        ("cut short", cut, 422, "does not end at the recording's expect line"),
        ("no expect line", body, 422, "no expect line"),
        # vorka-script's own parser refuses them first: a script writes only into its folder.
        ("a state line with an absolute path", before_first_wait(recording, "state /tmp/x.json"), 422,
         "file name of the output folder"),
        ("a snap line leaving its folder", before_first_wait(recording, "snap ../x.png"), 422,
         "file name of the output folder"),
        ("an unreadable line with escapes", "wait 1\n\x1b[2Jboom\nexpect x\n", 422, "line 2"),
        ("bytes that are no text", b"\x00\xff\xfe" * 1000, 422, "line 1"),
        ("waits that overflow the clock", "wait 999999999999\n" * 20 + "expect x\n", 422, ""),
        ("never ends", "wait 999999\n" * 900 + "expect x\n", 422, "stopped at its limit"),
        ("waits past the clock's bound", "wait 999999\n" * 2000 + "expect x\n", 422,
         "the waits add up to more than"),
        ("over 1 MB", "# " + "x" * (1024 * 1024) + "\n" + recording, 413, ""),
    ]
    for what, text, want_status, want_reason in cases:
        status, answer, _ = board.submit("Mallory", text)
        check(status == want_status and want_reason in answer.get("reason", ""),
              "%s: %s %s" % (what, status, answer))
        if "reason" in answer:
            check(all(32 <= ord(c) < 127 for c in answer["reason"]),
                  "%s: the reason is printable" % what)
    for name in ["", "x" * 17, "tab\there", " lead"]:
        check(board.submit(name, recording)[0] == 400, "the name %r is refused" % name)
    check(board.board()["total"] == before, "no refused recording is on the board")
    left = [f for f in os.listdir(WORK) if f.startswith("vorka-board-")]
    check(left == [], "the replays' private folders are gone: %s" % left)


def same_recording_at_once(board, recording):
    """The same recording sent by eight clients at once is stored once: one is taken, the others
    are told it is a duplicate of it."""
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        answers = list(pool.map(lambda i: board.submit("Twin %d" % i, recording), range(8)))
    taken = [a for a in answers if a[0] in (201, 202)]
    duplicates = [a for a in answers if a[0] == 409]
    check(len(taken) == 1 and len(duplicates) == 7 and
          {a[1].get("id") for a in duplicates} == {taken[0][1].get("id")},
          "the same recording at once is stored once: %s" % [(a[0], a[1].get("id")) for a in answers])


def admin(board):
    entry = board.board()["entries"][0]
    path = "/api/entries/%d" % entry["id"]
    check(board.request("DELETE", path)[0] == 401, "no removal without the token")
    check(board.request("DELETE", path, headers={"Authorization": "Bearer " + ADMIN_TOKEN[:-1] + "x"})[0]
          == 401, "no removal with a wrong token")
    check(board.request("DELETE", path, headers={"Authorization": "Bearer " + ADMIN_TOKEN})[0] == 204,
          "the admin removes an entry")
    check(board.get(path)[0] == 404, "a removed entry is gone")


def burst(board, recordings, name, interrupt=None, after=5):
    """Submits concurrently, interrupt() once `after` are acknowledged; the acknowledged ones (an
    id given) by index."""
    acknowledged = {}
    lock = threading.Lock()
    interrupter = threading.Thread(target=interrupt) if interrupt else None

    def send(i):
        try:
            status, answer, _ = board.submit("%s %d" % (name, i), recordings[i])
        except (OSError, http.client.HTTPException):
            return  # the board was down, or went down while answering: not acknowledged
        if "id" in answer and status in (201, 202, 422):
            with lock:
                acknowledged[i] = answer["id"]
                if interrupter and len(acknowledged) == after:
                    interrupter.start()

    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        for f in [pool.submit(send, i) for i in range(len(recordings))]:
            f.result()
    if interrupter:
        interrupter.join()
    print("%s: %d of %d acknowledged" % (name, len(acknowledged), len(recordings)), flush=True)
    return acknowledged


def resend_the_rest(board, recordings, acknowledged, what):
    """What was stored but not acknowledged counts once too: sent again, it is a duplicate."""
    for i in range(len(recordings)):
        if i not in acknowledged:
            status, answer, _ = board.submit("Again %d" % i, recordings[i])
            check(status in (201, 202, 409), "%s: a resent submission: %s" % (what, status))
    check(board.settle(60), "%s: the resent ones are verified" % what)
    entries = board.board("?per_page=100")["entries"]
    check(len({e["id"] for e in entries}) == len(entries), "%s: no entry twice after resending" % what)


def nothing_lost(board, acknowledged, what):
    check(board.settle(90), "%s: the queue empties" % what)
    statuses = {}
    for i, id in acknowledged.items():
        statuses[i] = board.get_json("/api/submissions/%d" % id)[1].get("status")
    check(all(s in ("verified", "refused") for s in statuses.values()),
          "%s: every acknowledged submission is decided: %s" % (what, statuses))
    check(all(s == "verified" for s in statuses.values()),
          "%s: every acknowledged game is verified: %s" % (what, statuses))
    entries = board.board("?per_page=100")["entries"]
    ids = [e["id"] for e in entries]
    check(len(ids) == len(set(ids)), "%s: no entry twice" % what)
    check(set(acknowledged.values()) <= set(ids), "%s: every acknowledged game is on the board" % what)


def kill_during_burst(database, recordings):
    board = Board(database, "--answer-wait", "0")
    acknowledged = burst(board, recordings, "Burst", interrupt=lambda: board.stop(kill=True))
    check(len(acknowledged) < len(recordings), "the kill came during the burst")
    if not database.startswith("postgresql:"):
        with sqlite3.connect(database) as db:
            waiting = db.execute("SELECT count(*) FROM submissions WHERE status IN "
                                 "('pending', 'verifying')").fetchone()[0]
        check(waiting > 0, "the kill left verifications to resume")
    board.start()
    nothing_lost(board, acknowledged, "kill -9 during a burst")
    resend_the_rest(board, recordings, acknowledged, "kill -9")
    board.stop()


def rate_limited(database, recording):
    board = Board(database, "--submits-per-minute", "2")
    answers = [board.submit("Rate", recording) for _ in range(3)]
    check(answers[2][0] == 429 and int(answers[2][2].get("Retry-After", "0")) > 0,
          "a third submission within a minute waits: %s" % [a[0] for a in answers])
    origin = {"Origin": "https://page.example"}
    check("Access-Control-Allow-Origin" not in board.request("GET", "/api/board", headers=origin)[2],
          "no CORS for an origin not configured")
    board.stop()
    board = Board(database, "--page-origin", "https://page.example")
    check(board.request("GET", "/api/board", headers=origin)[2].get("Access-Control-Allow-Origin")
          == "https://page.example", "CORS for the configured page origin")
    board.stop()


# --- at the door --------------------------------------------------------------------------------

# A replay that outlasts every test: its board is killed at the end, and its replay with it.
ENDLESS = "wait 999999\n" * 900 + "expect x\n"
ENDLESS_LIMITS = ["--replay-cpu-seconds", "3600", "--replay-seconds", "7200"]


def stored(database, name):
    with sqlite3.connect(database) as db:
        return db.execute("SELECT count(*) FROM submissions WHERE display_name = ?",
                          (name,)).fetchone()[0] > 0


def in_background(call):
    """call() on a thread of its own, whose failure (its board killed) is of no interest."""
    def quietly():
        try:
            call()
        except (OSError, http.client.HTTPException):
            pass
    thread = threading.Thread(target=quietly, daemon=True)
    thread.start()
    return thread


def full_queue(recordings):
    """One worker busy with an endless replay and one submission waiting fill a queue of two."""
    board = Board(os.path.join(WORK, "queue.sqlite"), "--workers", "1", "--queue", "2",
                  "--answer-wait", "0", *ENDLESS_LIMITS)
    answers = [board.submit("Queued %d" % i, text)
               for i, text in enumerate([ENDLESS, recordings[0], recordings[1]])]
    check([a[0] for a in answers] == [202, 202, 429], "a full queue answers 429: %s"
          % [a[0] for a in answers])
    status, answer, headers = answers[2]
    check(int(headers.get("Retry-After", "0")) >= 1 and "queue is full" in answer.get("error", ""),
          "a full queue says when to come back: %s %s" % (headers.get("Retry-After"), answer))
    board.stop(kill=True)


def too_many_connections():
    """With one connection served (a submission waiting for its verdict) and one waiting, the
    next is refused with 503 before it is read."""
    database = os.path.join(WORK, "connections.sqlite")
    board = Board(database, "--workers", "1", "--connections", "1", "--answer-wait", "600",
                  *ENDLESS_LIMITS)
    in_background(lambda: board.submit("Holder", ENDLESS))
    deadline = time.time() + 30
    while not stored(database, "Holder") and time.time() < deadline:
        time.sleep(0.05)
    waiting = socket.create_connection(("127.0.0.1", board.port))
    status, answer, headers = board.get("/health")
    check(status == 503 and int(headers.get("Retry-After", "0")) >= 1 and
          "too many connections" in answer.decode(),
          "a connection beyond the limit answers 503: %s %s %s" % (status, answer, headers))
    waiting.close()
    board.stop(kill=True)


def exchange(port, start, trickle=b"", count=0):
    """Sends start, then the trickle byte count times a fifth of a second apart, until the board
    answers; the answer, read to the end of the connection."""
    with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
        s.sendall(start)
        for _ in range(count):
            if select.select([s], [], [], 0.2)[0]:
                break
            try:
                s.sendall(trickle)
            except OSError:
                break  # cut off: the answer may wait in the socket
        answer = b""
        try:
            while chunk := s.recv(65536):
                answer += chunk
        except ConnectionResetError:
            pass
        return answer


def slow_and_heaped_requests():
    """A request that trickles in is cut off at the whole request's limit, however often its
    bytes come; header lines are bounded each and together."""
    board = Board(os.path.join(WORK, "door.sqlite"), "--request-seconds", "1")
    header = b"GET /health HTTP/1.1\r\nHost: board\r\n"
    post = (b"POST /api/submissions?name=Slow HTTP/1.1\r\nHost: board\r\n"
            b"Content-Length: 100000\r\n\r\n")
    cases = [
        # (what, sent at once, byte trickled, times, the answer's start)
        ("headers trickled", header, b"X", 100, b"HTTP/1.1 408"),
        ("a body trickled", post, b"w", 100, b"HTTP/1.1 408"),
        ("100 header lines of 1 KB", header + b"".join(
            b"X-%d: %s\r\n" % (i, b"y" * 1000) for i in range(100)) + b"\r\n", b"", 0,
         b"HTTP/1.1 431"),
        ("a header line of 9 KB", header + b"X-long: " + b"y" * 9000 + b"\r\n\r\n", b"", 0,
         b"HTTP/1.1 400"),
        ("a request in time", header + b"Connection: close\r\n\r\n", b"", 0, b"HTTP/1.1 200"),
    ]
    for what, start, trickle, count, want in cases:
        answer = exchange(board.port, start, trickle, count)
        check(answer.startswith(want) and (want == b"HTTP/1.1 200" or b'"error"' in answer),
              "%s: %r" % (what, answer[:120]))
    board.stop()


# --- PostgreSQL --------------------------------------------------------------------------------

def postgres_restart_under_load(database, recordings, pg):
    board = Board(database, "--answer-wait", "0")
    acknowledged = burst(board, recordings, "Restart", interrupt=pg.restart, after=3)
    nothing_lost(board, acknowledged, "a PostgreSQL restart under load")
    check(board.get("/health")[0] == 200, "the board reconnected")
    resend_the_rest(board, recordings, acknowledged, "a PostgreSQL restart")
    board.stop()


def two_boards_share_the_queue(database, recordings):
    boards = [Board(database, "--answer-wait", "0"), Board(database, "--answer-wait", "0")]
    acknowledged = {}
    for i, recording in enumerate(recordings):
        status, answer, _ = boards[i % 2].submit("Shared %d" % i, recording)
        check(status == 202, "stored by board %d: %s" % (i % 2, status))
        acknowledged[i] = answer.get("id")
    nothing_lost(boards[1], acknowledged, "two boards on one database")
    check(boards[0].board("?per_page=100") == boards[1].board("?per_page=100"),
          "both boards show the same board")
    for board in boards:
        board.stop()


def main():
    recordings = [planned_game(n) for n in range(40)]
    pg = None
    if ENGINE == "postgresql":
        if not os.path.exists(os.path.join(PG_BIN, "initdb")):
            print("SKIP: no PostgreSQL 15 here")
            return SKIP
        if os.getuid() == 0 and shutil.which("setpriv") is None:
            print("SKIP: running as root without setpriv to run PostgreSQL unprivileged")
            return SKIP
        pg = PostgresCluster(PG_BIN, "vorka-board-pg-", {"fsync": "on"})
        database = "postgresql://vorka@127.0.0.1:%d/postgres" % pg.port
    else:
        database = os.path.join(WORK, "board.sqlite")
    try:
        board = Board(database, "--replay-cpu-seconds", "2", "--replay-seconds", "10",
                      "--page", PAGE)
        games = bot_games(3, 11)
        whole_path(board, games[0], games[1])
        refusals(board, games[2])
        same_recording_at_once(board, recordings[0])
        admin(board)
        board.stop()
        kill_during_burst(database, recordings[10:30])
        if pg:
            postgres_restart_under_load(database, recordings[30:40], pg)
            two_boards_share_the_queue(database, recordings[1:7])
        else:
            rate_limited(database, recordings[1])
            full_queue(recordings[2:4])
            too_many_connections()
            slow_and_heaped_requests()
    finally:
        for board in started_boards:
            if board.process.poll() is None:
                board.stop(kill=True)
        if pg:
            pg.stop()
    if not failures:
        shutil.rmtree(WORK)
    print("%d failures" % len(failures))
    return 1 if failures else 0


sys.exit(main())
