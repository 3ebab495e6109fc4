#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The board under load (a benchmark, not a test): bot recordings submitted by concurrent clients
on loopback while other clients read the board. Prints verifications a second against the
workers, the headless speed of one replay alone, and the p50 and p99 of board reads.

usage: board_load.py BUILD_DIR [--games 1000] [--clients 50] [--workers N ...] [--database URL]
The recordings are made once with vorka-bot into BUILD_DIR/board-load/ and kept."""

import argparse
import concurrent.futures
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("--games", type=int, default=1000)
parser.add_argument("--clients", type=int, default=50)
parser.add_argument("--workers", type=int, nargs="+", default=[1, 2, 4])
parser.add_argument("--cap", type=int, default=100)
parser.add_argument("--database", default="")
args = parser.parse_args()
BUILD = os.path.abspath(args.build)
SCRIPT = os.path.join(BUILD, "tools/vorka-script")
BOT = os.path.join(BUILD, "tools/vorka-bot")
BOARD = os.path.join(BUILD, "board/vorka-board")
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


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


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


def run_load(recordings, workers):
    folder = tempfile.mkdtemp()
    database = args.database or os.path.join(folder, "board.sqlite")
    port = free_port()
    board = subprocess.Popen([BOARD, "--port", str(port), "--database", database,
                              "--vorka-script", SCRIPT, "--image", IMAGE, "--temp", folder,
                              "--workers", str(workers), "--submits-per-minute", "0",
                              "--reads-per-minute", "0", "--queue", str(len(recordings) + 10),
                              "--connections", "128"],
                             stderr=open(os.path.join(BUILD, "board-load.log"), "w"))
    while True:
        try:
            if request(port, "GET", "/health")[0] == 200:
                break
        except OSError:
            time.sleep(0.05)
    reads = []
    done = threading.Event()

    def reader():
        while not done.is_set():
            start = time.perf_counter()
            request(port, "GET", "/api/board?per_page=20")
            reads.append(time.perf_counter() - start)
            time.sleep(0.01)

    statuses = []

    def submit(i):
        status, _ = request(port, "POST", "/api/submissions?name=load%d" % i,
                            recordings[i].encode())
        statuses.append(status)

    readers = [threading.Thread(target=reader) for _ in range(4)]
    for r in readers:
        r.start()
    start = time.perf_counter()
    with concurrent.futures.ThreadPoolExecutor(args.clients) as pool:
        list(pool.map(submit, range(len(recordings))))
    while json.loads(request(port, "GET", "/metrics")[1])["queue_length"] > 0:
        time.sleep(0.05)
    elapsed = time.perf_counter() - start
    done.set()
    for r in readers:
        r.join()
    board.terminate()
    board.wait()
    shutil.rmtree(folder)
    verified = statuses.count(201) + statuses.count(202)
    return {"workers": workers, "verifications_per_s": len(recordings) / elapsed,
            "verified": verified, "other": len(statuses) - verified,
            "read_p50_ms": 1000 * percentile(reads, 0.5), "read_p99_ms": 1000 * percentile(reads, 0.99),
            "reads": len(reads)}


def main():
    recordings = make_recordings()
    single = one_replay_seconds(recordings)
    print("one replay alone: %.1f ms (vorka-script, %d cubes a game at most)" % (1000 * single, args.cap))
    for workers in args.workers:
        result = run_load(recordings, workers)
        target = 0.8 * workers / single
        print("workers %(workers)d: %(verifications_per_s).1f verifications/s" % result +
              " (target %.1f), %d verified, %d other; board reads p50 %.1f ms, p99 %.1f ms over %d"
              % (target, result["verified"], result["other"], result["read_p50_ms"],
                 result["read_p99_ms"], result["reads"]), flush=True)


sys.exit(main())
