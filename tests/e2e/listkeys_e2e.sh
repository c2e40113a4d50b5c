#!/usr/bin/env bash
# Starts the real program under Xvfb on a fresh database holding two member cards, logs in
# and, by keyboard only, opens the member list (the newer card first), presses Down and
# 删除, confirms, and checks that the first row's card is the one deleted.
# Usage: listkeys_e2e.sh <bin-folder> [screenshot-folder]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
SHOT_PREFIX=listkeys-

if [ "${1:-}" = "--inside-xvfb" ]; then
  start_window_manager
  start_and_log_in
  keys alt Right Right Right Down Return  # 【管理】 会员管理
  wait_for "会员管理列表" >/dev/null
  shot member_list
  # The list opens with the focus and nothing selected: Down selects its first row.
  keys Down
  shot member_list_down
  keys Tab Tab space  # 新增, then 删除
  wait_for "提示" >/dev/null
  keys Return  # 是否确定删除选定的会员?
  wait_for "成功" >/dev/null
  keys Return  # 成功删除
  wait_gone "成功"
  wait_for "会员管理列表" >/dev/null
  shot member_list_deleted
  keys Escape
  wait_gone "会员管理列表"
  exit 0
fi

BIN=$1
export SHOTS=${2:-}
new_shop "$BIN"
query "insert into tCustomer (BarCode, Name1, Gendar, Birth, Validate, Date1, Cost)
         values ('1001', '张三', '男', 1990, '2030-6-1', '2024-1-10', 200),
                ('1002', '李四', '女', 1985, '2030-6-1', '2024-3-5', 200);" >/dev/null

run_inside_xvfb

left=$(query "select group_concat(BarCode) from tCustomer;")
[ "$left" = "1001" ] || { echo "the cards left are '$left', expected 1001 (the first row, 1002, deleted)"; exit 1; }
echo "e2e list keys: 1 passed, 0 failed"
