#!/usr/bin/env bash
# The Windows program under Wine, run as a person runs it (tests/wine/run_on_wine.sh, step
# bench): whole installations of three products, each proposal accepted, timed.
#   Sweeplux    the example: eight files, 0.96 MB
#   Heavyload   eight files, 48 MB of Wine's own DLLs and text: the extraction's speed
#   Manyfold    2,000 small files: the pacing of a large product
#   Treeful     10,000 small files in 500 folders, then its uninstallation, timed too
# For each it prints every run, then the medians: the whole installation's wall time, the
# CPU time of the installer's process and of the Wine server, the installing page's time and
# the net extraction speed (see extraction_figures in run_on_wine.sh).
#
# usage: wine_install_bench.sh BUILD_DIR SOURCE_DIR [RUNS]   (make bench runs it)
set -euo pipefail
build=$1 source_dir=$2 runs=${3:-3}
work="$build/bench-wine"
products="$work/products"
run_on_wine="$source_dir/tests/wine/run_on_wine.sh"
window_pixel="$build/tests/window_pixel"

bytes_in() { find "$1" -type f -printf '%s\n' | awk '{ total += $1 } END { print total }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

# A real-time priority where the system grants one, so that other work on the machine does
# not stretch the wall times; the installer's waits sleep, so the runs take little from it.
priority=()
chrt -f 10 true 2>/dev/null && priority=(chrt -f 10)

mkdir -p "$work"
"$source_dir/bench/wine/make_bench_products" "$products"
for product in heavy many tree; do
  "$build/bin/tarrowin-build" "$products/$product/product.ini" "$work/$product" >/dev/null
done

echo "wine_install_bench: load average $(load) on $(nproc) cores before the runs;" \
  "${priority[*]:-no real-time priority}"
bash "$run_on_wine" boot "$build/win32/tarrowin.exe" "$window_pixel" "$source_dir" "$work" | sed 's/^/  /'

# NAME FOLDER EXE RUNS TOTAL [UNINSTALLER]: the runs of one product, then their medians; with
# UNINSTALLER (its file in the Windows folder), its uninstallation after the last run, timed.
measure() {
  local name=$1 folder=$2 exe=$3 count=$4 total=$5 log="$work/$1.txt"
  "${priority[@]}" bash "$run_on_wine" bench "$exe" "$window_pixel" "$source_dir" "$work" "$name" "$folder" \
    "$count" "$total" ${6:+"$6"} >"$log" 2>&1 || { cat "$log" >&2; return 1; }
  grep '^bench' "$log"
  # The first run, on a fresh server, is left out of the medians.
  grep '^bench:' "$log" | grep -v 'first run' | awk -v name="$name" '
    function median(list, n,   sorted, i, j, t) {
      for (i = 1; i <= n; i++) sorted[i] = list[i]
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (sorted[j] < sorted[i]) { t = sorted[i]; sorted[i] = sorted[j]; sorted[j] = t }
      return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
    }
    function after(text,   rest) { rest = substr($0, index($0, text) + length(text)); return rest + 0 }
    {
      n++
      wall[n] = after("wall "); page[n] = after("installing page ")
      cpu[n] = after("installer cpu ") + after(" s user "); server[n] = after("wineserver cpu ")
      speed[n] = after("bar pauses, ")
    }
    END {
      printf "median of %d runs: %s: wall %.2f s, installing page %.2f s; installer cpu %.2f s (user and system), wineserver cpu %.2f s; net extraction %.1f MB/s\n",
        n, name, median(wall, n), median(page, n), median(cpu, n), median(server, n), median(speed, n)
    }'
}

measure Sweeplux "Orvane Tinkerware/Sweeplux" "$build/win32/tarrowin.exe" "$runs" "$(bytes_in "$source_dir/resources/payload")"
measure Heavyload "Program Files/Bench Works/Heavyload" "$work/heavy/setup.exe" "$runs" "$(bytes_in "$products/heavy/files")"
measure Manyfold "Program Files/Bench Works/Manyfold" "$work/many/setup.exe" 1 "$(bytes_in "$products/many/files")"
measure Treeful "Program Files/Bench Works/Treeful" "$work/tree/setup.exe" 1 \
  "$(($(bytes_in "$products/tree/files") + $(bytes_in "$products/tree/listed")))" Tfremove.exe
echo "wine_install_bench: load average $(load) after the runs"
