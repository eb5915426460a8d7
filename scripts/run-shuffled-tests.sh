#!/usr/bin/env bash
# Runs every test of every GoogleTest program of a built tree once more, in
# a shuffled order, so that a test that leans on what an earlier one left
# behind (a global, a cache, the current folder) shows. ctest runs the same
# programs in shards, each shard in its fixed order.
#
#   bash scripts/run-shuffled-tests.sh [TREE]      (default build/checked)
#
# A program runs whole in one process, or, when it would take much longer
# than its share of the processors, in a few pieces: its tests are dealt
# out at random over them, each piece one process that runs its tests
# shuffled. So every test runs once, the longest processes are short, and
# the pieces, the costliest first, keep every processor busy to the end.
# Each process of the checked tree pays about half a second of sanitizer
# start-up and leak check, so a piece is cut no smaller than a few tens of
# seconds of tests: on fewer processors there are fewer, larger pieces.
# What a program costs is taken from scripts/shuffled-test-costs.txt.
#
# The seed changes from run to run and is printed; SHUFFLE_SEED=N repeats
# a run's split and orders (on as many processors). The pieces run side by
# side, as many as there are processors (SHUFFLE_JOBS=N sets another
# count), with the environment ctest gives the programs' shards. Exits with
# 1 when a piece fails, after printing its output and the command that
# repeats it, or when a test did not run exactly once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=$(cd "${1:-$root/build/checked}" && pwd)
seed=${SHUFFLE_SEED:-$(( $(od -An -N4 -tu4 /dev/urandom) % 99999 + 1 ))}
jobs=${SHUFFLE_JOBS:-$(nproc)}
exec python3 "$root/scripts/shuffled_tests.py" "$tree" "$seed" "$jobs" "$root/scripts/shuffled-test-costs.txt"
