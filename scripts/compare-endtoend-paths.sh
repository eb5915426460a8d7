#!/usr/bin/env bash
# Sets every end-to-end picture of a hardware back end
# (tests/endtoend/golden-BACK_END/NAME/) beside the software path's picture of
# the same frame (tests/endtoend/golden/NAME/) and prints a Markdown table of
# the shares of pixels equal and within 2 per colour channel, then the
# frames below the end-to-end check's floor (ENDTOEND_PATHS_FLOOR, 90 per
# cent within 2) with the floor their floors.txt gives them, and the frames
# whose lower floor in floors.txt is no longer needed. A frame that its
# scenario names in MOVIE_FRAMES is instead set beside the movie's picture
# that the software path's frame shows, converted again at full range
# (compare_movie_frame), as the end-to-end check holds it: the list after
# the table gives the largest difference of each.
#
#   compare-endtoend-paths.sh [BACK_END]      (d3d11 by default, or d3d9)
#
# Uses build/checked's compare_capture and compare_movie_frame
# (scripts/update-endtoend-golden.sh builds them).
set -euo pipefail
cd "$(dirname "$0")/.."
back_end=${1:-d3d11}
compare=build/checked/tests/endtoend/compare_capture
compare_movie=build/checked/tests/endtoend/compare_movie_frame
default_floor=${ENDTOEND_PATHS_FLOOR:-90}
for tool in "$compare" "$compare_movie"; do
  if [ ! -x "$tool" ]; then
    echo "$tool is not built: cmake --build --preset checked --target $(basename "$tool")" >&2
    exit 2
  fi
done
echo "| scenario | frame | equal | within 2 | beyond 2 (pixels) |"
echo "|---|---|---:|---:|---:|"
below=()
unneeded=()
movies=()
for folder in "tests/endtoend/golden-$back_end"/*/; do
  name=$(basename "$folder")
  # shellcheck disable=SC1090  # the folder's scenario
  movie_frames=$(MOVIE_FRAMES="" && source "tests/endtoend/scenarios/$name.sh" && echo "$MOVIE_FRAMES")
  for picture in "$folder"frame-*.png; do
    [ -f "$picture" ] || continue
    file=$(basename "$picture")
    frame=$((10#$(echo "$file" | tr -dc 0-9)))
    movie=""
    for pair in $movie_frames; do
      if [ "${pair%%:*}" = "$frame" ]; then movie="sample-game/Data/${pair#*:}"; fi
    done
    if [ -n "$movie" ]; then
      # "PICTURE: within D of that picture converted at full range"
      line=$("$compare_movie" "$movie" "tests/endtoend/golden/$name/$file" --within 0 "$picture" 2>&1) || true
      within=$(echo "$line" | sed -n 's/.*: within \([0-9]*\) of that picture.*/\1/p')
      echo "| $name | $frame | (movie) | | |"
      if [ -n "$within" ]; then
        movies+=("$name frame $frame: within $within of it")
      else
        movies+=("$name frame $frame: $line")
      fi
      continue
    fi
    # "NAME: E % equal, W % within 2 (B of N pixels beyond)"
    line=$("$compare" --share 0 "$picture" "tests/endtoend/golden/$name/$file") || true
    read -r equal within beyond <<<"$(echo "$line" |
      sed -n 's/.*: \([0-9.]*\) % equal, \([0-9.]*\) % within 2 (\([0-9]*\) of .*/\1 \2 \3/p')"
    if [ -z "${within:-}" ]; then
      echo "| $name | $frame | $line | | |"
      continue
    fi
    echo "| $name | $frame | $equal % | $within % | $beyond |"
    floor=""
    if [ -f "$folder/floors.txt" ]; then floor=$(awk -v frame="$frame" '$1 == frame { print $2 }' "$folder/floors.txt"); fi
    if awk -v w="$within" -v f="$default_floor" 'BEGIN { exit !(w < f) }'; then
      below+=("$name frame $frame: $within % within 2 (its floor: ${floor:-$default_floor} %)")
    elif [ -n "$floor" ]; then
      unneeded+=("$name frame $frame: $within % within 2 (its floor: $floor %)")
    fi
  done
done
echo
if [ ${#below[@]} -eq 0 ]; then
  echo "Every frame has at least $default_floor % of its pixels within 2 of the software path's."
else
  echo "Frames below $default_floor % within 2:"
  for entry in "${below[@]}"; do echo "- $entry"; done
fi
if [ ${#movies[@]} -gt 0 ]; then
  echo
  echo "Frames showing a movie, against the software path's picture of it converted again at full range (the check holds them to it exactly):"
  for entry in "${movies[@]}"; do echo "- $entry"; done
fi
if [ ${#unneeded[@]} -gt 0 ]; then
  echo
  echo "Lower floors no longer needed (take their lines out of floors.txt):"
  for entry in "${unneeded[@]}"; do echo "- $entry"; done
fi
