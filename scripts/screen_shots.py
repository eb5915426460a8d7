#!/usr/bin/env python3
"""Screen shots of a virtual X display and their brightness, for
movie-flash-check.sh.

  screen_shots.py shoot FOLDER [--seconds S] [--period-ms P] [--wait-seconds W]
      Dumps the root window (xwd -root) into FOLDER every P milliseconds
      (25 by default), from the first shot that is not black for S seconds
      (4), the 8 shots before it kept too; gives up after W seconds (60)
      without such a shot. Each file is named by its number and the
      milliseconds since the first shot.

  screen_shots.py judge FOLDER [--fade-step F] [--window N] [--movie-fps R] [--prune]
      Prints the brightness of every shot (the sum of its red, green and
      blue means, 0-765) and judges them: a shot brighter than both the
      darkest of the N shots before it and the darkest of the N after it
      (8 by default) by more than F (19 by default) is a flash. The last
      line is "shots S flashes N largest-excess E median-period-ms P";
      the exit status is 1 when there is a flash. The fade step holds for
      N shots that span at most N frames of the movie (R frames a second,
      15 by default): when any N + 1 shots in a row span more, the shots
      are not judged, the last line is "not judged: ..." with the widest
      span, the median period and the largest gap, and the exit status is
      3. --prune then removes every dump but the first 10 flashes (a
      play's dumps take 200 MB).

Only the standard library: an X window dump is a header of big-endian
32-bit words, a colour table and the rows of pixels.
"""

import argparse
import os
import statistics
import struct
import subprocess
import sys
import time

HEADER_WORDS = 25


def read_dump(path):
    """The dump's width, height and its red, green and blue bytes."""
    with open(path, "rb") as f:
        data = f.read()
    header = struct.unpack(">%dI" % HEADER_WORDS, data[: 4 * HEADER_WORDS])
    header_size, width, height = header[0], header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line, colours = header[7], header[11], header[12], header[19]
    step = bits_per_pixel // 8
    if step < 3:
        raise ValueError("%s: %d bits per pixel, not a true-colour dump" % (path, bits_per_pixel))
    start = header_size + 12 * colours
    pixels = b"".join(
        data[start + y * bytes_per_line : start + y * bytes_per_line + width * step] for y in range(height)
    )
    if len(pixels) != width * height * step:
        raise ValueError("%s: cut short" % path)
    # Least significant byte first: blue, green, red.
    if byte_order == 0:
        return width, height, pixels[2::step], pixels[1::step], pixels[0::step]
    return width, height, pixels[step - 3 :: step], pixels[step - 2 :: step], pixels[step - 1 :: step]


def brightness(path):
    width, height, red, green, blue = read_dump(path)
    return (sum(red) + sum(green) + sum(blue)) / (width * height)


def looks_black(path):
    """Whether a few rows across the middle are all black (cheap enough to
    run between two shots)."""
    width, height, red, green, blue = read_dump(path)
    middle = height // 2 * width
    return not any(red[middle : middle + width]) and not any(green[middle : middle + width]) and not any(
        blue[middle : middle + width]
    )


def shot_time_ms(name):
    return int(name.split("-")[1].split(".")[0])


def shoot(args):
    os.makedirs(args.folder, exist_ok=True)
    period = args.period_ms / 1000.0
    started = time.monotonic()
    first_lit = None
    number = 0
    names = []
    failures = 0
    next_shot = started
    while True:
        now = time.monotonic()
        if first_lit is None and now - started > args.wait_seconds:
            print("no picture within %d seconds" % args.wait_seconds, file=sys.stderr)
            return 1
        if first_lit is not None and now - first_lit >= args.seconds:
            break
        if now < next_shot:
            time.sleep(next_shot - now)
        taken = time.monotonic()
        name = "%05d-%d.xwd" % (number, round((taken - started) * 1000))
        path = os.path.join(args.folder, name)
        next_shot = taken + period
        if subprocess.run(["xwd", "-root", "-silent", "-out", path], check=False).returncode != 0:
            # A dump the server refused (as while the game's window comes
            # up) is left out; only a server that keeps refusing ends it.
            failures += 1
            if os.path.exists(path):
                os.remove(path)
            if failures >= 20:
                print("the X server refused %d dumps in a row" % failures, file=sys.stderr)
                return 1
            continue
        failures = 0
        number += 1
        names.append(name)
        if first_lit is None:
            if looks_black(path):
                # Only the 8 black shots before the picture are kept.
                while len(names) > 8:
                    os.remove(os.path.join(args.folder, names.pop(0)))
            else:
                first_lit = taken
    return 0


def widest_span_ms(times, gaps):
    """The longest time that `gaps` consecutive periods between shots take
    (all of them when there are fewer)."""
    if len(times) < 2:
        return 0
    gaps = min(gaps, len(times) - 1)
    return max(b - a for a, b in zip(times, times[gaps:]))


def judge(args):
    names = sorted(n for n in os.listdir(args.folder) if n.endswith(".xwd"))
    values = [brightness(os.path.join(args.folder, n)) for n in names]
    times = [shot_time_ms(n) for n in names]
    periods = [b - a for a, b in zip(times, times[1:])]
    median = "%g" % statistics.median(periods) if periods else "-"
    # A shot is set against shots up to `window` shots away, which must see
    # no more of the movie's own fade than `window` movie frames do.
    span = widest_span_ms(times, args.window)
    span_limit = args.window * 1000.0 / args.movie_fps
    if span > span_limit:
        for time_ms, value in zip(times, values):
            print("%6d ms %6.1f" % (time_ms, value))
        print(
            "not judged: shots %d, %d shots in a row spanned up to %d ms, more than %d movie frames (%.0f ms);"
            " median period %s ms, largest gap %d ms"
            % (len(values), args.window + 1, span, args.window, span_limit, median, max(periods))
        )
        if args.prune:
            for name in names:
                os.remove(os.path.join(args.folder, name))
        return 3
    flashes = 0
    largest = None
    kept = []
    for i, value in enumerate(values):
        before = values[max(0, i - args.window) : i]
        after = values[i + 1 : i + 1 + args.window]
        note = ""
        if before and after:
            excess = value - max(min(before), min(after))
            largest = excess if largest is None else max(largest, excess)
            if excess > args.fade_step:
                flashes += 1
                if len(kept) < 10:
                    kept.append(names[i])
                note = " flash, %.1f over" % excess
        print("%6d ms %6.1f%s" % (times[i], value, note))
    print(
        "shots %d flashes %d largest-excess %s median-period-ms %s"
        % (len(values), flashes, "%.1f" % largest if largest is not None else "-", median)
    )
    if args.prune:
        for name in names:
            if name not in kept:
                os.remove(os.path.join(args.folder, name))
    return 1 if flashes else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    s = commands.add_parser("shoot")
    s.add_argument("folder")
    s.add_argument("--seconds", type=float, default=4.0)
    s.add_argument("--period-ms", type=float, default=25.0)
    s.add_argument("--wait-seconds", type=float, default=60.0)
    j = commands.add_parser("judge")
    j.add_argument("folder")
    j.add_argument("--fade-step", type=float, default=19.0)
    j.add_argument("--window", type=int, default=8)
    j.add_argument("--movie-fps", type=float, default=15.0)
    j.add_argument("--prune", action="store_true")
    args = parser.parse_args()
    return shoot(args) if args.command == "shoot" else judge(args)


if __name__ == "__main__":
    sys.exit(main())
