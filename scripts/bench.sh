#!/bin/sh
# Builds and runs the performance benches (the cross-hair, memory and opening figures, and the
# magnifier's cost) three times on Qt's offscreen platform and three times on xcb in a private
# Xvfb of 1920 x 1200 (when one can be started), then prints the minimum, median and maximum of
# every figure. On xcb the window bench runs too: the real main window under pointer motion
# sent through the X server, against a bare Qt widget under the same motion.
#
# Then, once, the memory of opening 20000 x 15000 pictures and the cost of saves to large data
# files (each prints its own min / median / max or skips with a reason).
#
# Usage: scripts/bench.sh [RUNS]   (default 3; LINEALIS_BUILD_DIR chooses the build folder)
set -eu

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${LINEALIS_BUILD_DIR:-$ROOT/build}"
RUNS="${1:-3}"
case "$RUNS" in
'' | *[!0-9]*) echo "usage: scripts/bench.sh [RUNS]" >&2; exit 2 ;;
esac

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD" --target linealis_bench magnifier_bench window_bench large_picture_bench \
    save_bench -j2
BENCH="$BUILD/bench/linealis_bench"
MAGNIFIER="$BUILD/bench/magnifier_bench"
WINDOW="$BUILD/bench/window_bench"

OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT

run=1
while [ "$run" -le "$RUNS" ]; do
    echo "offscreen, run $run of $RUNS"
    QT_QPA_PLATFORM=offscreen "$BENCH" >"$OUT/offscreen.$run" 2>/dev/null
    QT_QPA_PLATFORM=offscreen "$MAGNIFIER" >>"$OUT/offscreen.$run" 2>/dev/null
    echo "xcb under Xvfb, run $run of $RUNS"
    status=0
    LINEALIS_XVFB_SCREEN=1920x1200x24 QT_QPA_PLATFORM=xcb \
        "$ROOT/tests/x11/run-in-xvfb.sh" "$BENCH" >"$OUT/xcb.$run" 2>/dev/null || status=$?
    if [ "$status" -eq 0 ]; then
        LINEALIS_XVFB_SCREEN=1920x1200x24 QT_QPA_PLATFORM=xcb \
            "$ROOT/tests/x11/run-in-xvfb.sh" "$MAGNIFIER" >>"$OUT/xcb.$run" 2>/dev/null ||
            status=$?
    fi
    if [ "$status" -eq 0 ]; then
        LINEALIS_XVFB_SCREEN=1920x1200x24 QT_QPA_PLATFORM=xcb \
            "$ROOT/tests/x11/run-in-xvfb.sh" "$WINDOW" >>"$OUT/xcb.$run" 2>/dev/null ||
            status=$?
    fi
    if [ "$status" -ne 0 ]; then
        echo "  no xcb figures: $(head -n 1 "$OUT/xcb.$run")"
        rm -f "$OUT/xcb.$run"
    fi
    run=$((run + 1))
done

# Every line with a bar, named by its section (and, for the per-shape lines, the shape),
# and the min / median / max of its first number over the runs.
summarise() {
    python3 - "$@" <<'PY'
import re, statistics, sys
figures = {}
order = []
for path in sys.argv[1:]:
    section = shape = ""
    for line in open(path, encoding="utf-8"):
        text = line.rstrip("\n")
        if text and not text.startswith(" "):
            section = text
            continue
        m = re.match(r"\s*(.*?)\s{2,}(-?[0-9.]+)\b(.*\(bar:.*)", text)
        if not m:
            m2 = re.match(r"\s{2}(\S.*?)\s{2,}[0-9.]+ ms CPU", text)
            if m2:
                shape = m2.group(1)
            continue
        name, value, bar = m.group(1), float(m.group(2)), m.group(3)
        key = f"{section} | {shape + ': ' if text.startswith('    ') else ''}{name}"
        unit = "MiB" if "MiB" in bar.split("(bar")[0] else ""
        barText = "(bar" + bar.split("(bar", 1)[1]
        if key not in figures:
            figures[key] = ([], unit, barText)
            order.append(key)
        figures[key][0].append(value)
for key in order:
    values, unit, bar = figures[key]
    print(f"{key}\n    {min(values):.2f} / {statistics.median(values):.2f} / {max(values):.2f} {unit} "
          f"(min / median / max of {len(values)}) {bar}")
PY
}

for platform in offscreen xcb; do
    set -- "$OUT/$platform".*
    [ -f "$1" ] || continue
    echo
    echo "== $platform =="
    summarise "$@"
done

echo
echo "== large pictures and saves (one run) =="
QT_QPA_PLATFORM=offscreen "$BUILD/bench/large_picture_bench" 2>/dev/null
"$BUILD/bench/save_bench"
