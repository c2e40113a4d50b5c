# Shared by the end-to-end scripts: windows found by their exact title, keys, screenshots.
# Source it; SHOTS names the screenshot folder (empty: none), SHOT_PREFIX starts each name.

find_window() {  # title [tries] -> window id of a visible window with that title
  local w
  for _ in $(seq 1 "${2:-150}"); do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    if [ -n "$w" ]; then echo "$w"; return 0; fi
    sleep 0.1
  done
  echo "window '$1' did not appear" >&2
  shot "failed-$(echo "$1" | tr -c '[:alnum:]' _)"
  return 1
}

focus() {  # window id: give it the keyboard
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null || true
  sleep 0.15
}

wait_for() {  # title [tries] -> window id, once the window is shown and has the keyboard
  local w
  w=$(find_window "$@") || return 1
  for _ in $(seq 1 40); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ] && break
    sleep 0.05
  done
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ] || focus "$w"
  sleep 0.1
  echo "$w"
}

wait_gone() {  # title [tries]
  for _ in $(seq 1 "${2:-150}"); do
    if ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; then sleep 0.2; return 0; fi
    sleep 0.1
  done
  echo "window '$1' did not close" >&2
  return 1
}

shot() {  # name
  [ -z "${SHOTS:-}" ] || ! command -v import >/dev/null ||
    import -window root "$SHOTS/${SHOT_PREFIX:-}$1.png" 2>/dev/null || true
}

keys() { for k in "$@"; do xdotool key "$k"; sleep 0.1; done; }
typed() { xdotool type --delay 30 "$1"; }

start_window_manager() {  # as on a desktop: title bars, and the main window opens maximised
  unset QT_QPA_PLATFORM
  if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wait_window_manager
  fi
}

wait_window_manager() {  # [tries]: until a window manager has announced itself on the screen
  for _ in $(seq 1 "${1:-150}"); do
    # Answered once the manager has set its properties on the root window.
    local n
    n=$(xdotool get_num_desktops 2>/dev/null) || n=0
    [ "${n:-0}" -gt 0 ] && return 0
    sleep 0.1
  done
  echo "no window manager started" >&2
  return 1
}

start_and_log_in() {  # starts the program ($app, ended on exit), logs in as 管理员; sets $main
  "$WORK/kelvaro" &
  app=$!
  trap 'kill $app 2>/dev/null || true' EXIT
  local login
  login=$(wait_for "登录")
  focus "$login"
  typed "888888"
  keys Return
  main=$(wait_for "rodOVEraV1.0")
}

new_shop() {  # bin folder: the program and a fresh database in a new folder $WORK; sets $password
  for tool in xvfb-run xdotool sqlcipher openbox; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
  done
  export WORK
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
  cp "$1/kelvaro" "$1/kelvaro-newdb" "$WORK/"
  "$WORK/kelvaro-newdb" "$WORK" >/dev/null
  password=$(sed -n 's/^DbPassword=//p' "$WORK/kelvaro.ini")
}

query() {  # sql: run on the shop's database with its password
  sqlcipher "$WORK/DB/DB.qmd" "PRAGMA key='$password'; $1" | grep -vx "ok" || true
}

run_inside_xvfb() {  # runs this script again, with --inside-xvfb, on a virtual screen
  xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" bash "$0" --inside-xvfb "$@"
}

expect() {  # what, sql, wanted (a shell pattern): the query's answer or the script fails
  local got
  got=$(query "$2")
  # shellcheck disable=SC2053
  [[ "$got" == $3 ]] || { echo "$1: expected '$3', found '$got'"; exit 1; }
}
