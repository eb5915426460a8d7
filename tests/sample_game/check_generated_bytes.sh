#!/bin/bash
# Runs the sample game's generator into a fresh folder and compares the
# result with the checked-in game byte for byte, both ways: a changed,
# missing or extra file fails. When a change to the game is meant, run
# scripts/make-sample-game.sh and check the new files in.
#
#   check_generated_bytes.sh GENERATOR CHECKED_IN_FOLDER [GENERATOR_OPTION]
#
# GENERATOR_OPTION (--small-screen) checks the files of a variant instead.
set -euo pipefail
generator=$1
checked_in=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generator" ${3:+"$3"} "$work/game"
# What the player writes when it runs in the folder (its settings, logs and
# saves) and the list that keeps those out of the repository are not part of
# the generated game.
if ! diff -r --exclude=Game.ini --exclude=.gitignore --exclude=Save --exclude=Log.txt \
    --exclude=Game_ErrorLog.txt --exclude=DebugLog.txt "$work/game" "$checked_in"; then
  echo "The checked-in sample game differs from what the generator writes." >&2
  exit 1
fi
