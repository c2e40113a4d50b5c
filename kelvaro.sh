#!/usr/bin/env bash
# Kelvaro POS: set up, build, run and test.
#   ./kelvaro.sh run    install what is missing, build the program, make a database if none, start
#   ./kelvaro.sh test   install what is missing, build everything, run the tests
#   ./kelvaro.sh bench [name...]  install what is missing, build, run the benchmark
#                       programs named (bench_db, bench_list, ...), or all of them
#                       (KELVARO_BENCH_SCREEN=xvfb: on Xvfb with openbox, not offscreen)
set -euo pipefail
cd "$(dirname "$0")"
BUILD=${BUILD_DIR:-build}
PACKAGES=(cmake g++ make pkg-config qt6-base-dev libsqlcipher-dev sqlcipher libgtest-dev libgmock-dev
          libbenchmark-dev fonts-arphic-uming xvfb xauth xdotool x11-utils openbox linux-libc-dev
          libxcb1-dev qt6-translations-l10n)

deps() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

build() {  # [target...]: only these (and what they need); everything without
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD" -j"$(nproc)" ${1:+--target "$@"}
}

case "${1:-}" in
  run)
    # The program and the new-database tool only: the tests and benchmarks wait for test/bench.
    deps; build kelvaro kelvaro-newdb
    [ -e "$BUILD/bin/DB/DB.qmd" ] || "$BUILD/bin/kelvaro-newdb"
    exec "$BUILD/bin/kelvaro"
    ;;
  test)
    deps; build
    cd "$BUILD"
    export QT_QPA_PLATFORM=offscreen
    ctest --output-on-failure -j"$(nproc)" && exit 0
    # Only an end-to-end test (e2e_*) that failed runs once more: it drives a real window
    # manager, whose timing a loaded machine can upset. Any other failure stands.
    failed=$(sed -n 's/^[0-9]*://p' Testing/Temporary/LastTestsFailed.log)
    others=$(grep -v '^e2e_' <<<"$failed" || true)
    if [ -z "$failed" ] || [ -n "$others" ]; then
      echo "Failed (not run again):" $others
      exit 1
    fi
    echo "Running once more, as end-to-end tests:" $failed
    ctest --output-on-failure -R "^($(paste -sd'|' <<<"$failed"))\$"
    ;;
  bench)
    # On the offscreen platform, or with KELVARO_BENCH_SCREEN=xvfb on a virtual X screen
    # with a window manager (openbox), painted through xcb.
    shift
    if [ "${KELVARO_BENCH_SCREEN:-}" = xvfb ] && [ -z "${KELVARO_BENCH_IN_X:-}" ]; then
      deps; build
      exec xvfb-run -a -s "-screen 0 1280x800x24" env KELVARO_BENCH_IN_X=1 "$0" bench "$@"
    fi
    if [ -n "${KELVARO_BENCH_IN_X:-}" ]; then
      openbox >/dev/null 2>&1 &
      for _ in $(seq 100); do  # until the window manager has announced itself
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
      done
      unset QT_QPA_PLATFORM
      platform="xcb on Xvfb 1280x800x24, openbox"
    else
      deps; build
      export QT_QPA_PLATFORM=offscreen
      platform="offscreen"
    fi
    names=("$@")
    if ((${#names[@]} == 0)); then
      for f in "$BUILD"/bin/bench_*; do names+=("$(basename "$f")"); done
    fi
    echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)," \
         "temporary files on $(df -T "${TMPDIR:-/tmp}" | awk 'NR == 2 { print $2 " (" $1 ")" }'); platform: $platform"
    for b in "${names[@]}"; do
      echo "== $b  (load average at its start: $(cut -d' ' -f1-3 /proc/loadavg))"
      # Qt's notes on every raised window and on the runtime folder left out.
      "$BUILD/bin/$b" --benchmark_counters_tabular=true 2>&1 |
        grep -v -e '^This plugin does not support raise()$' -e '^QStandardPaths: XDG_RUNTIME_DIR not set'
    done
    echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
    ;;
  *)
    echo "usage: $0 run|test|bench [name...]" >&2; exit 2
    ;;
esac
