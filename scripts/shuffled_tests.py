"""The shuffled run of scripts/run-shuffled-tests.sh, which describes it.

    python3 scripts/shuffled_tests.py TREE SEED JOBS COSTS

COSTS gives, a line each, a program and the seconds its tests took in one
process in a shuffled run of the checked tree; only their proportions
count. Each run writes what it measured in the same form (and the
processor seconds beside) to TREE/shuffled-test-costs.txt, to be copied
over COSTS when programs have grown or new ones came.
"""

import concurrent.futures
import json
import math
import os
import random
import re
import shlex
import subprocess
import sys
import tempfile
import time

# Pieces are cut to about a third of a processor's share of the run, so the
# costliest, started first, leave room for the rest to fill in around them;
# but the whole run is never cut finer than into this many such shares, lest
# the processes' start and leak check outweigh what the splitting gains on
# many processors.
PIECES_PER_PROCESSOR = 3
MOST_SHARES = 60


class Program:
    def __init__(self, name, folder, environment, command):
        self.name = name
        self.folder = folder
        self.environment = environment  # "NAME=value" strings, as ctest gives them
        self.command = command
        self.tests = None  # listed only when the program is split

    def env(self, extra=()):
        merged = dict(os.environ)
        for item in list(self.environment) + list(extra):
            key, _, value = item.partition("=")
            merged[key] = value
        return merged

    def base_command(self):
        """The shard's command without its filter: a piece names its tests."""
        return [word for word in self.command if not word.startswith("--gtest_filter=")]


class Piece:
    def __init__(self, program, index, count, tests, cost):
        self.program = program
        self.index = index
        self.count = count
        self.tests = tests  # None: the program whole, with its own filter
        self.cost = cost

    def label(self):
        if self.count == 1:
            return self.program.name
        return f"{self.program.name} piece {self.index + 1} of {self.count}"

    def command(self, seed, report=None):
        if self.tests is None:
            words = list(self.program.command)
        else:
            words = self.program.base_command() + ["--gtest_filter=" + ":".join(self.tests)]
        words += ["--gtest_shuffle", f"--gtest_random_seed={seed}"]
        return words + ([f"--gtest_output=json:{report}"] if report else [])

    def repeat_line(self, seed):
        return (f"cd {shlex.quote(self.program.folder)} && env {shlex.join(self.program.environment)} "
                f"{shlex.join(self.command(seed))}")


def programs_of(tree):
    """Every GoogleTest program ctest runs in shards, from its first shard."""
    shown = subprocess.run(["ctest", "--show-only=json-v1"], cwd=tree, check=True, capture_output=True, text=True)
    programs = []
    for test in json.loads(shown.stdout)["tests"]:
        match = re.fullmatch(r"(.*)\.shard_1_of_(\d+)", test["name"])
        if not match:
            continue
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        environment = [v for v in properties.get("ENVIRONMENT", []) if not v.startswith("GTEST_")]
        programs.append(Program(match.group(1), properties.get("WORKING_DIRECTORY", tree), environment,
                                test["command"]))
    return programs


def read_costs(path):
    costs = {}
    with open(path) as lines:
        for line in lines:
            words = line.split("#", 1)[0].split()
            if len(words) >= 2:
                costs[words[0]] = float(words[1])
    return costs


def listed_tests(program):
    """The tests the shard's command runs, as Suite.Test, in the program's order."""
    # The listing needs no leak check.
    extra = ["ASAN_OPTIONS=" + ":".join(filter(None, [program.env().get("ASAN_OPTIONS", ""), "detect_leaks=0"]))]
    listing = subprocess.run(program.command + ["--gtest_list_tests"], cwd=program.folder, env=program.env(extra),
                             stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if listing.returncode != 0:
        raise RuntimeError(f"{program.name} could not list its tests:\n{listing.stdout}{listing.stderr}")
    tests = []
    suite = None
    for line in listing.stdout.splitlines():
        name = line.split("#", 1)[0].rstrip()
        if not name:
            continue
        if not line.startswith(" "):
            suite = name  # "Suite." or "Prefix/Suite."
        elif suite is not None:
            tests.append(suite + name.strip())
    return tests


def is_disabled(test):
    suite, _, name = test.partition(".")
    return suite.split("/")[-1].startswith("DISABLED_") or name.startswith("DISABLED_")


def cut(programs, costs, seed, jobs):
    """Every program as one piece or a few; the listings of those cut are taken here."""
    known = sorted(costs.values())
    # A program not measured yet counts as a middling one.
    default = known[len(known) // 2] if known else 1.0
    cost_of = {p.name: costs.get(p.name, default) for p in programs}
    total = sum(cost_of.values())
    target = total / min(jobs * PIECES_PER_PROCESSOR, MOST_SHARES)
    counts = {p.name: max(1, math.floor(cost_of[p.name] / target + 0.5)) for p in programs}
    split = [p for p in programs if counts[p.name] > 1]
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for program, tests in zip(split, pool.map(listed_tests, split)):
            program.tests = tests
    pieces = []
    for program in programs:
        count = counts[program.name]
        if count == 1:
            pieces.append(Piece(program, 0, 1, None, cost_of[program.name]))
            continue
        tests = list(program.tests)
        # The split is the seed's and the processors': SHUFFLE_SEED repeats it.
        random.Random(f"{seed} {jobs} {program.name}").shuffle(tests)
        count = min(count, len(tests))
        for index in range(count):
            share = tests[index::count]
            pieces.append(Piece(program, index, count, share, cost_of[program.name] * len(share) / len(tests)))
    # The costliest first, so that none is left to run alone at the end.
    pieces.sort(key=lambda piece: (-piece.cost, piece.label()))
    return pieces


def tests_reported(report_path):
    """The tests a piece's own process ran, from its report (a process it
    starts itself writes none)."""
    try:
        with open(report_path) as report:
            suites = json.load(report)["testsuites"]
    except (OSError, ValueError, KeyError):
        return None
    return [f"{suite['name']}.{test['name']}" for suite in suites for test in suite.get("testsuite", [])
            if test.get("result") != "SUPPRESSED"]


def run_piece(piece, seed, logs):
    log_path = os.path.join(logs, f"{piece.program.name}.{piece.index}.log")
    report_path = os.path.join(logs, f"{piece.program.name}.{piece.index}.json")
    started = time.monotonic()
    with open(log_path, "w") as log:
        process = subprocess.Popen(piece.command(seed, report_path), cwd=piece.program.folder,
                                   env=piece.program.env(), stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
    with open(log_path, errors="replace") as log:
        output = log.read()
    return (process.returncode, output, tests_reported(report_path), usage.ru_utime + usage.ru_stime,
            time.monotonic() - started)


def main():
    tree, seed, jobs, costs_path = sys.argv[1], int(sys.argv[2]), max(1, int(sys.argv[3])), sys.argv[4]
    programs = programs_of(tree)
    pieces = cut(programs, read_costs(costs_path), seed, jobs)
    print(f"shuffled: {len(programs)} test programs in {len(pieces)} processes, {jobs} at a time, seed {seed} "
          f"(SHUFFLE_SEED={seed} repeats the split and the orders)", flush=True)
    failed = []
    ran = {}  # program: its tests run, over all its pieces
    processor = {}
    seconds = {}
    with tempfile.TemporaryDirectory() as logs, concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        runs = {pool.submit(run_piece, piece, seed, logs): piece for piece in pieces}
        for done in concurrent.futures.as_completed(runs):
            piece = runs[done]
            code, output, tests, used, wall = done.result()
            name = piece.program.name
            processor[name] = processor.get(name, 0.0) + used
            seconds[name] = seconds.get(name, 0.0) + wall
            ran.setdefault(name, []).extend(tests or [])
            if code == 0 and tests is None:
                code = "none: no report"
            if code == 0:
                print(f"shuffled: {piece.label()} passed ({wall:.0f} s)", flush=True)
                continue
            failed.append(piece)
            print(f"shuffled: {piece.label()} FAILED (exit code {code}) with seed {seed}; its output:\n{output}"
                  f"shuffled: to repeat it: {piece.repeat_line(seed)}", file=sys.stderr, flush=True)
    with open(os.path.join(tree, "shuffled-test-costs.txt"), "w") as measured:
        measured.write(f"# program, seconds of its tests in one process, processor seconds ({jobs} at a time)\n")
        for name in sorted(processor):
            measured.write(f"{name} {seconds[name]:.0f} {processor[name]:.0f}\n")
    if failed:
        print(f"shuffled: {len(pieces) - len(failed)} of {len(pieces)} processes passed with seed {seed}")
        return 1
    # Every test exactly once: each piece names its tests, and a program
    # run whole runs each of its own once.
    wrong = []
    for program in programs:
        names = ran.get(program.name, [])
        expected = None if program.tests is None else sorted(t for t in program.tests if not is_disabled(t))
        if (expected is not None and sorted(names) != expected) or len(set(names)) != len(names):
            wrong.append(program.name)
    if wrong:
        print(f"shuffled: not every test ran exactly once in {', '.join(wrong)}", file=sys.stderr)
        return 1
    tests = sum(len(names) for names in ran.values())
    print(f"shuffled: {len(pieces)} of {len(pieces)} processes passed with seed {seed}, "
          f"{tests} tests each run once")
    return 0


if __name__ == "__main__":
    sys.exit(main())
