#!/usr/bin/env bash
# Starts the real program under Xvfb on a fresh database with two cards of an earlier day
# (one with a photo file that cannot be read), logs in as the administrator and, by
# keyboard in the member list: changes the names of the two cards, enrols a member at 200
# and renews that member at 99.5. Then ends the program, starts it again and checks that
# today's figures, as the main window saved them when it opened, are those of before the
# restart, and that the photo file is still there as it was.
# Usage: figures_e2e.sh <bin-folder> [screenshot-folder]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
year=$(date +%Y); month=$(date +%-m); day=$(date +%-d)
today="$year-$month-$day"
figures="select nMembers || '|' || nMemberCost || '|' || nCash from tTongJi where Date1='$today';"

log_in_and_shoot() {  # screenshot name of the main window
  start_and_log_in
  sleep 1
  shot "$1"
}

in_list() {  # keys: the member list gets the keyboard (a click below its rows) with its first
             # row selected, then the keys
  local list
  list=$(wait_for "会员管理列表")
  xdotool mousemove --window "$list" 300 300 click 1
  keys Down ctrl+Home "$@"
}

edit_name() {  # keys to the row, new name: that card's name changed with 修改 (five stops after the list)
  in_list $1 Tab Tab Tab Tab Tab space
  wait_for "会员管理" >/dev/null
  keys ctrl+a
  typed "$2"
  keys Tab Tab Tab Tab Tab Tab space  # on to 保存
  wait_for "成功" >/dev/null
  keys Return  # 修改成功保存!
  wait_gone "会员管理"
}

if [ "${1:-}" = "--inside-xvfb" ]; then
  start_window_manager
  log_in_and_shoot main_opened
  keys alt Right Right Right Down Return  # 【管理】 会员管理
  edit_name "" "Wang Wu"
  edit_name Down "Zhao Liu"
  # 新增, next after the list; the card typed in, 保存 is the default button.
  in_list Tab space
  wait_for "会员管理" >/dev/null
  typed "N1"
  keys Tab
  typed "Li Si"
  keys Tab Tab Tab
  typed "1988"
  keys Tab
  typed "200"
  keys Return
  wait_for "成功" >/dev/null
  keys Return  # 成功保存!
  wait_gone "会员管理"
  # The new card, the last row, renewed with 续费, six stops after the list.
  in_list ctrl+End Tab Tab Tab Tab Tab Tab space
  wait_for "会员续费" >/dev/null
  keys Tab Tab  # from 确定 to the fee box
  typed "99.5"
  keys Return
  wait_for "成功" >/dev/null
  keys Return  # 充值成功!
  wait_gone "会员续费"
  wait_for "会员管理列表" >/dev/null
  keys Escape
  wait_gone "会员管理列表"
  sleep 0.5
  shot main_before_restart
  password=$(sed -n 's/^DbPassword=//p' "$WORK/kelvaro.ini")
  query "$figures" >"$WORK/before"
  kill "$app"
  wait "$app" || true

  log_in_and_shoot main_after_restart
  exit 0
fi

BIN=$1
export SHOTS=${2:-}
new_shop "$BIN"
query "insert into tCustomer (BarCode, Name1, Gendar, Birth, Validate, Date1, Cost)
         values ('A1', 'Zhang San', '男', 1980, '$((year + 1))-1-1', '$((year - 1))-5-1', 100),
                ('A2', 'Li Er', '女', 1985, '$((year + 1))-1-1', '$((year - 1))-6-1', 100);" >/dev/null
printf 'BM6\0\0\0 cut short' >"$WORK/DB/Pic/A1.jpg"
cp "$WORK/DB/Pic/A1.jpg" "$WORK/damaged"

run_inside_xvfb
expect "the names changed" "select group_concat(Name1, ',') from (select Name1 from tCustomer order by Name1);" \
  "Li Si,Wang Wu,Zhao Liu"
expect "the renewal" "select BarCode || '|' || Cost from tMemberCost where Date1='$today';" "N1|99.5"
# Booked by the saves, then saved by the main window when it opened again.
before=$(cat "$WORK/before")
[ "$before" = "2|299.5|299.5" ] || { echo "today's figures before the restart: '$before'"; exit 1; }
expect "today's figures after the restart" "$figures" "$before"
cmp -s "$WORK/DB/Pic/A1.jpg" "$WORK/damaged" || { echo "the photo file that cannot be read is gone or changed"; exit 1; }
echo "e2e figures: 1 passed, 0 failed"
