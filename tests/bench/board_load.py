#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The board under load (a benchmark, not a test): bot recordings submitted by concurrent clients
on loopback while other clients read the board. Prints verifications a second against the
workers, the headless speed of one replay alone, and the p50 and p99 of board reads; and, to tell
the board's own cost from the machine's, as many replays run at once without a board and the
share of the workers' time spent in replays.

usage: board_load.py BUILD_DIR [--games 1000] [--clients 50] [--workers N ...]
                     [--database URL | --postgres PG_BIN] [--boards N] [--board VORKA_BOARD]
--postgres starts a PostgreSQL cluster of its own (initdb and pg_ctl, unprivileged, on a loopback
port) with a fresh database for each run. The recordings are made once with vorka-bot into
BUILD_DIR/board-load/ and kept."""

import argparse
import concurrent.futures
import json
import multiprocessing
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "board"))
from postgres_cluster import PostgresCluster, free_port

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("--games", type=int, default=1000)
parser.add_argument("--clients", type=int, default=50)
parser.add_argument("--workers", type=int, nargs="+", default=[1, 2, 4])
parser.add_argument("--cap", type=int, default=100)
parser.add_argument("--database", default="")
parser.add_argument("--postgres", default="", help="PostgreSQL's programs, to start a cluster")
parser.add_argument("--board", default="", help="another vorka-board to measure, to compare")
parser.add_argument("--boards", type=int, default=1,
                    help="boards sharing the database (PostgreSQL), the workers split among them")
args = parser.parse_args()
BUILD = os.path.abspath(args.build)
SCRIPT = os.path.join(BUILD, "tools/vorka-script")
BOT = os.path.join(BUILD, "tools/vorka-bot")
BOARD = os.path.abspath(args.board) if args.board else os.path.join(BUILD, "board/vorka-board")
IMAGE = os.path.join(BUILD, "vorka.img")
STORE = os.path.join(BUILD, "board-load")


def make_recordings():
    os.makedirs(STORE, exist_ok=True)
    shutil.copy(IMAGE, STORE)
    have = [f for f in os.listdir(STORE) if f.endswith(".vorka")]
    if len(have) < args.games:
        shards = 4
        per = (args.games + shards - 1) // shards
        runs = [subprocess.Popen([BOT, "--games", str(per), "--seed", str(1000 + i * per),
                                  "--cap", str(args.cap), "--out", STORE], cwd=STORE,
                                 stdout=subprocess.DEVNULL) for i in range(shards)]
        for run in runs:
            run.wait()
    names = sorted(f for f in os.listdir(STORE) if f.endswith(".vorka"))[:args.games]
    return [open(os.path.join(STORE, n)).read() for n in names]


def one_replay_seconds(recordings, sample=50):
    folder = tempfile.mkdtemp()
    shutil.copy(IMAGE, folder)
    start = time.perf_counter()
    for text in recordings[:sample]:
        with open(os.path.join(folder, "r.vorka"), "w") as f:
            f.write(text)
        if os.path.exists(os.path.join(folder, "vorka.dat")):
            os.remove(os.path.join(folder, "vorka.dat"))
        subprocess.run([SCRIPT, "--final-state", "s.json", "r.vorka"], cwd=folder, check=False)
    shutil.rmtree(folder)
    return (time.perf_counter() - start) / sample


def parallel_replays(recordings, workers):
    """Replays a second with `workers` vorka-script runs at once and no board: the machine's own
    ceiling at this moment."""
    sample = recordings[:max(100, 25 * workers)]
    folders = [tempfile.mkdtemp() for _ in range(workers)]
    for folder in folders:
        shutil.copy(IMAGE, folder)

    def run(w):
        for text in sample[w::workers]:
            with open(os.path.join(folders[w], "r.vorka"), "w") as f:
                f.write(text)
            subprocess.run([SCRIPT, "--final-state", "s.json", "r.vorka"], cwd=folders[w],
                           check=False)

    start = time.perf_counter()
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        list(pool.map(run, range(workers)))
    elapsed = time.perf_counter() - start
    for folder in folders:
        shutil.rmtree(folder)
    return len(sample) / elapsed


class Postgres(PostgresCluster):
    """A cluster with a fresh database for each run."""

    def __init__(self, bin_dir):
        super().__init__(bin_dir, "vorka-bench-pg-", {"max_connections": "200"})
        self.databases = 0

    def fresh_database(self):
        self.databases += 1
        name = "board%d" % self.databases
        self.run("createdb", "-h", "127.0.0.1", "-p", str(self.port), "-U", "vorka", name)
        return "postgresql://vorka@127.0.0.1:%d/%s" % (self.port, name)


def request(port, method, path, body=None):
    req = urllib.request.Request("http://127.0.0.1:%d%s" % (port, path), data=body, method=method,
                                 headers={"Content-Type": "text/plain"})
    try:
        with urllib.request.urlopen(req, timeout=120) as r:
            return r.status, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.read()


def percentile(values, fraction):
    values = sorted(values)
    return values[int(fraction * (len(values) - 1))] if values else 0


def reader(port, done, out):
    """Reads the board every 10 ms until done; the times of the reads, to out."""
    times = []
    while not done.is_set():
        start = time.perf_counter()
        request(port, "GET", "/api/board?per_page=20")
        times.append(time.perf_counter() - start)
        time.sleep(0.01)
    out.put(times)


def start_board(database, workers, folder, log, queue):
    port = free_port()
    board = subprocess.Popen([BOARD, "--port", str(port), "--database", database,
                              "--vorka-script", SCRIPT, "--image", IMAGE, "--temp", folder,
                              "--workers", str(workers), "--submits-per-minute", "0",
                              "--reads-per-minute", "0", "--queue", str(queue),
                              "--connections", "128", "--name", "bench-%d" % port],
                             stderr=open(log, "w"))
    while True:
        try:
            if request(port, "GET", "/health")[0] == 200:
                return board, port
        except OSError:
            time.sleep(0.05)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run_load(recordings, workers, postgres):
    """One run: the boards (sharing one database) with `workers` workers in all."""
    folder = tempfile.mkdtemp()
    database = (postgres.fresh_database() if postgres else
                args.database or os.path.join(folder, "board.sqlite"))
    logs = [os.path.join(BUILD, "board-load%s.log" % ("-%d" % b if b else ""))
            for b in range(args.boards)]
    boards = [start_board(database, workers // args.boards, folder, log, len(recordings) + 10)
              for log in logs]
    ports = [port for _, port in boards]
    done = multiprocessing.Event()
    reads = multiprocessing.Queue()
    statuses = []

    def submit(i):
        status, _ = request(ports[i % len(ports)], "POST", "/api/submissions?name=load%d" % i,
                            recordings[i].encode())
        statuses.append(status)

    # The readers in processes of their own: the submitters' threads never delay their timing.
    readers = [multiprocessing.Process(target=reader, args=(ports[r % len(ports)], done, reads))
               for r in range(4)]
    for r in readers:
        r.start()
    start = time.perf_counter()
    with concurrent.futures.ThreadPoolExecutor(args.clients) as pool:
        list(pool.map(submit, range(len(recordings))))
    while json.loads(request(ports[0], "GET", "/metrics")[1])["queue_length"] > 0:
        time.sleep(0.05)
    elapsed = time.perf_counter() - start
    done.set()
    reads = [seconds for _ in readers for seconds in reads.get()]
    for r in readers:
        r.join()
    board_cpu = sum(cpu_seconds(board.pid) for board, _ in boards)
    for board, _ in boards:
        board.terminate()
        board.wait()
    shutil.rmtree(folder)
    replay_ms = 0
    for log in logs:
        with open(log) as f:
            replay_ms += sum(int(m) for m in re.findall(r" verified in (\d+) ms", f.read()))
    verified = statuses.count(201) + statuses.count(202)
    return {"workers": workers, "verifications_per_s": len(recordings) / elapsed,
            "in_replays": replay_ms / 1000 / (elapsed * workers), "board_cpu": board_cpu / elapsed,
            "verified": verified, "other": len(statuses) - verified,
            "read_p50_ms": 1000 * percentile(reads, 0.5), "read_p99_ms": 1000 * percentile(reads, 0.99),
            "reads": len(reads)}


def main():
    recordings = make_recordings()
    postgres = Postgres(args.postgres) if args.postgres else None
    try:
        single = one_replay_seconds(recordings)
        print("one replay alone: %.1f ms (vorka-script, %d cubes a game at most); load average %s"
              % (1000 * single, args.cap, " ".join(open("/proc/loadavg").read().split()[:3])))
        for workers in args.workers:
            alone = parallel_replays(recordings, workers)
            result = run_load(recordings, workers, postgres)
            target = 0.8 * workers / single
            print("workers %(workers)d: %(verifications_per_s).1f verifications/s" % result +
                  " (target %.1f; %.1f replays/s at once without a board; %.0f%% of the workers' "
                  "time in replays; the boards' own threads %.2f cores), %d verified, %d other; board "
                  "reads p50 %.1f ms, p99 %.1f ms over %d; load average %s"
                  % (target, alone, 100 * result["in_replays"], result["board_cpu"],
                     result["verified"], result["other"],
                     result["read_p50_ms"], result["read_p99_ms"], result["reads"],
                     " ".join(open("/proc/loadavg").read().split()[:3])), flush=True)
    finally:
        if postgres:
            postgres.stop()


sys.exit(main())
