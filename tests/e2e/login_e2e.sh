#!/usr/bin/env bash
# Starts the real program under Xvfb on a fresh database: no settings file and a second
# copy are refused with a message, a journal of another database is set aside with a
# warning, the files are the owner's only; logs in as the administrator by keyboard, waits
# for the main window and checks the new login log row.
# Usage: login_e2e.sh <bin-folder> [screenshot-folder]
set -euo pipefail
. "$(dirname "$0")/lib.sh"

refused() {  # what, screenshot name: the program shows one error message and ends
  "$WORK/kelvaro" &
  local pid=$! rc=0
  local box
  box=$(wait_for "错误") || { kill "$pid"; exit 1; }
  sleep 0.3
  shot "$2"
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key Return
  wait "$pid" || rc=$?
  [ "$rc" = 1 ] || { echo "$1: ended with $rc"; exit 1; }
}

if [ "${1:-}" = "--inside-xvfb" ]; then
  start_window_manager
  # Start-up ends with a message naming the settings file when it gives no password.
  mv "$WORK/kelvaro.ini" "$WORK/kelvaro.ini.away"
  refused "no settings file" no-settings
  mv "$WORK/kelvaro.ini.away" "$WORK/kelvaro.ini"

  # A journal of another database beside the file: set aside with a warning, not applied.
  "$WORK/kelvaro" &
  app=$!
  warning=$(wait_for "警告")
  sleep 0.3
  shot foreign-journal
  xdotool windowfocus --sync "$warning" 2>/dev/null || true
  xdotool key Return
  login=$(wait_for "登录")
  sleep 0.5
  shot login
  # The database files are the owner's only.
  for f in DB:700 DB/Pic:700 DB/DB.qmd:600 DB/kelvaro.lock:600 kelvaro.ini:600; do
    mode=$(stat -c %a "$WORK/${f%:*}")
    [ "$mode" = "${f#*:}" ] || { echo "${f%:*} has mode $mode"; kill "$app"; exit 1; }
  done
  # A second copy on the same database is refused; the first goes on.
  refused "second copy" second-copy
  [ -n "$(xdotool search --onlyvisible --name '^登录$' 2>/dev/null)" ] || { echo "first copy gone"; exit 1; }
  xdotool windowfocus --sync "$login" 2>/dev/null || true
  xdotool type --delay 30 "888888"
  xdotool key Return
  wait_for "rodOVEraV1.0" >/dev/null
  sleep 1
  shot main
  kill "$app"
  exit 0
fi

BIN=$1
export SHOTS=${2:-}
new_shop "$BIN"

# Another database whose writer was killed mid-transaction leaves a hot journal; it is
# copied beside this database.
"$WORK/kelvaro-newdb" "$WORK/other" >/dev/null
other_password=$(sed -n 's/^DbPassword=//p' "$WORK/other/kelvaro.ini")
(printf "PRAGMA key='%s';\npragma cache_size=10;\nbegin;\n%s\n.shell kill -9 \$PPID\n" "$other_password" \
  "with recursive n(i) as (select 1 union all select i+1 from n where i<300) insert into tLog(UserName) select hex(randomblob(1000)) from n;" \
  | sqlcipher "$WORK/other/DB/DB.qmd") >/dev/null 2>&1 || true
cp "$WORK/other/DB/DB.qmd-journal" "$WORK/DB/DB.qmd-journal"
before=$(sha256sum < "$WORK/DB/DB.qmd")

run_inside_xvfb

[ ! -e "$WORK/DB/DB.qmd-journal" ] || { echo "the foreign journal is still beside the database"; exit 1; }
kept=$(ls "$WORK"/DB/safety/*/DB.qmd-journal 2>/dev/null | head -1)
cmp -s "$kept" "$WORK/other/DB/DB.qmd-journal" || { echo "no copy of the journal in DB/safety"; exit 1; }
[ "$(sha256sum < "${kept%-journal}")" = "$before" ] || { echo "the safety copy is not the database as it was"; exit 1; }

# The file is encrypted: without the key the shell reads nothing.
if sqlcipher "$WORK/DB/DB.qmd" "select count(*) from sqlite_master;" >/dev/null 2>&1; then
  echo "database opened without its password"; exit 1
fi
tables=$(query "select count(*) from sqlite_master where type='table' and name like 't%';")
[ "$tables" = "10" ] || { echo "expected 10 tables, found '$tables'"; exit 1; }
log=$(query "select UserName from tLog;")
[ "$log" = "管理员" ] || { echo "login log holds '$log'"; exit 1; }
last=$(query "select Value from tSetting where Key='preuserlogin';")
[ "$last" = "管理员" ] || { echo "last login name is '$last'"; exit 1; }
echo "e2e login: 1 passed, 0 failed"
