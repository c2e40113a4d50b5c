#!/usr/bin/env bash
# Starts the real program under Xvfb on a fresh database holding two goods items, logs in,
# enrols a member by keyboard from the member list, sells to that member by keyboard and
# scanner-like typing (number, Enter, bar code, Enter, cash, Enter, confirmation), opens
# the sale's detail from the main window's list, and checks what the database holds.
# Usage: sale_e2e.sh <bin-folder> [screenshot-folder]
set -euo pipefail
. "$(dirname "$0")/lib.sh"

if [ "${1:-}" = "--inside-xvfb" ]; then
  start_window_manager
  start_and_log_in
  sleep 0.8

  # The member list from the toolbar's 会员 button; 新增 by keyboard; the card typed in.
  xdotool mousemove 128 55 click 1  # 会员, fifth toolbar slot, on a maximised window
  list=$(wait_for "会员管理列表")
  focus "$list"
  xdotool key Tab space  # from the list to 新增
  editor=$(wait_for "会员管理")
  focus "$editor"
  xdotool type --delay 20 "0012"
  xdotool key Tab
  xdotool type --delay 20 "Wang Fang"
  xdotool key Tab Tab space Tab  # 女
  xdotool type --delay 20 "1988"
  xdotool key Tab
  xdotool type --delay 20 "200"
  shot editor
  xdotool key Return  # 保存 is the default button
  wait_for "成功" >/dev/null
  xdotool key Return  # 成功保存!
  wait_gone "会员管理"
  wait_for "会员管理列表" >/dev/null
  shot member_list
  xdotool key Escape  # 退出 is the cancel button
  wait_gone "会员管理列表"

  # The sale: member number, Enter; bar code as a scanner sends it; cash; confirmation.
  focus "$main"
  xdotool type --delay 20 "0012"
  xdotool key Return
  sale=$(wait_for "会员及非会员销售")
  focus "$sale"
  xdotool type --delay 5 "6901234567890"
  xdotool key Return
  sleep 0.3
  shot sale_window
  xdotool key shift+Tab  # back round the tab order to the cash box
  xdotool type --delay 20 "400"
  xdotool key Return
  wait_for "确定结账\\?" >/dev/null
  shot confirm
  xdotool key Return
  wait_for "提示" >/dev/null
  xdotool key Return  # 结账成功！
  wait_gone "会员及非会员销售"
  sleep 0.3
  shot main_after_sale

  # The sale's detail from the first row of today's sales.
  xdotool mousemove 400 108 click --repeat 2 --delay 80 1
  wait_for "商品销售" >/dev/null
  sleep 0.3
  shot sale_detail
  exit 0
fi

BIN=$1
export SHOTS=${2:-}
new_shop "$BIN"
query "insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, ReturnCount)
       values ('6901234567890', '耐克', '42', 399, 359.5, 5, 0, 0), ('6909876543210', '李宁', '39', 199, 179, 5, 0, 0);" >/dev/null

run_inside_xvfb

expect "member card" "select BarCode || '/' || Name1 || '/' || Gendar || '/' || Birth || '/' || Cost from tCustomer;" \
  "0012/Wang Fang/女/1988/200.0"
expect "sale" "select CustomerBarCode || '/' || CustomName || '/' || nCount || '/' || nValue || '/' || Operator from tSale;" \
  "0012/Wang Fang/1/359.5/管理员"
expect "sale line" "select SaleID || '/' || GoodsID || '/' || Price || '/' || nType from tSaleGoods;" "1/1/359.5/0"
expect "stock" "select group_concat(SellCount, ',') from tGoods;" "1,0"
expect "figures" "select nMemberCount || '/' || nMemberInCome || '/' || nMembers || '/' || nMemberCost || '/' || nCash from tTongJi;" \
  "1/359.5/1/200.0/559.5"
echo "e2e sale: 1 passed, 0 failed"
