#!/usr/bin/env bash
# Runs every GoogleTest program of a built tree once more, each whole in one
# process and in a shuffled order, so that a test that leans on what an
# earlier one left behind (a global, a cache, the current folder) shows.
# ctest runs the same programs in shards, each shard in its fixed order.
#
#   bash scripts/run-shuffled-tests.sh [TREE]      (default build/checked)
#
# The seed changes from run to run and is printed; SHUFFLE_SEED=N repeats
# a run's order. The programs run side by side, as many as there are
# processors (SHUFFLE_JOBS=N sets another count), with the environment
# ctest gives their shards. Exits with 1 when a program fails, after
# printing its output and the command that repeats it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=$(cd "${1:-$root/build/checked}" && pwd)
seed=${SHUFFLE_SEED:-$(( $(od -An -N4 -tu4 /dev/urandom) % 99999 + 1 ))}
jobs=${SHUFFLE_JOBS:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One line per program, the most sharded (the longest) first: its working
# folder, its environment and its command, each as a shell-quoted word
# list, from the first shard ctest knows of it.
(cd "$tree" && ctest --show-only=json-v1) > "$work/tests.json"
python3 - "$work/tests.json" "$work/programs" <<'PYTHON'
import json, re, shlex, sys
tests = json.load(open(sys.argv[1]))["tests"]
programs = []
for test in tests:
    match = re.fullmatch(r"(.*)\.shard_1_of_(\d+)", test["name"])
    if not match:
        continue
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    environment = [v for v in properties.get("ENVIRONMENT", []) if not v.startswith("GTEST_")]
    folder = properties.get("WORKING_DIRECTORY", ".")
    programs.append((int(match.group(2)), match.group(1), folder, environment, test["command"]))
programs.sort(key=lambda p: (-p[0], p[1]))
with open(sys.argv[2], "w") as out:
    for _, name, folder, environment, command in programs:
        out.write("\t".join([name, shlex.quote(folder), shlex.join(environment), shlex.join(command)]) + "\n")
PYTHON

run_one() {
  local name=$1 folder=$2 environment=$3 command=$4
  local repeat="cd $folder && env $environment $command --gtest_shuffle --gtest_random_seed=$seed"
  if (eval "cd $folder && exec env $environment $command --gtest_shuffle --gtest_random_seed=$seed") \
      > "$work/$name.log" 2>&1; then
    echo "shuffled: $name passed"
  else
    {
      echo "shuffled: $name FAILED with seed $seed; its output:"
      tail -n 200 "$work/$name.log"
      echo "shuffled: to repeat it: $repeat"
    } >&2
    touch "$work/$name.failed"
  fi
}

count=$(wc -l < "$work/programs")
echo "shuffled: $count test programs, each whole in one process, seed $seed (SHUFFLE_SEED=$seed repeats the order)"
running=0
while IFS=$'\t' read -r name folder environment command; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$(( running - 1 ))
  fi
  run_one "$name" "$folder" "$environment" "$command" &
  running=$(( running + 1 ))
done < "$work/programs"
wait
failed=$(find "$work" -name '*.failed' | wc -l)
echo "shuffled: $(( count - failed )) of $count programs passed with seed $seed"
[ "$failed" -eq 0 ]
