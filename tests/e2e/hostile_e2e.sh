#!/usr/bin/env bash
# Starts the real program under Xvfb on a fresh database and, by keyboard, types what a shop
# must not store: a price of ten digits, a quantity beyond the counter, a validity with junk
# after the date, cash of nineteen digits. Each is refused with a message and the window
# stays open with the typed values; corrected, the goods item (its brand full of SQL and
# list separators), the receipt, the member card and the sale are stored as typed. Then
# checks the rows in the database.
# Usage: hostile_e2e.sh <bin-folder> [screenshot-folder]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
export SHOT_PREFIX=hostile_

# A refusal: the "错误" box shows, Enter closes it, the window it came from stays.
refused() {  # shot name, window name
  wait_for "错误" >/dev/null
  shot "$1"
  keys Return
  wait_gone "错误"
  wait_for "$2" >/dev/null
}

if [ "${1:-}" = "--inside-xvfb" ]; then
  start_window_manager
  start_and_log_in
  sleep 0.8

  # 【管理】 商品管理, 新增: a ten-digit price is refused; corrected, the item is saved.
  keys alt Right Right Right Down Down Return
  wait_for "商品列表" >/dev/null
  keys Tab Tab Tab space
  editor=$(wait_for "增加商品")
  focus "$editor"
  typed "6901234567890"; keys Tab
  typed "Ke;l'so--"; keys Tab
  typed "42"; keys Tab
  typed "1000000000"; keys Tab
  typed "259"
  keys Return
  refused goods_price_refused "增加商品"
  keys shift+Tab ctrl+a
  typed "299"
  keys Return
  wait_for "成功" >/dev/null
  keys Return
  wait_gone "增加商品"
  wait_for "商品列表" >/dev/null
  shot goods_list
  keys Escape
  wait_gone "商品列表"
  wait_for "rodOVEraV1.0" >/dev/null

  # 【进销存】 进货列表, 新增: a quantity beyond the counter is refused; corrected, saved.
  keys alt Right Down Return
  wait_for "进货单列表" >/dev/null
  keys Tab space
  receipt=$(wait_for "进货单")
  focus "$receipt"
  sleep 0.6  # the editor's look-up timer fires half a second after it loaded: on an empty box
  xdotool type --delay 5 "6901234567890"; keys Return
  sleep 0.3
  keys Tab
  typed "32768"; keys Tab
  typed "1000"; keys Tab space
  refused quantity_refused "进货单"
  keys shift+Tab shift+Tab ctrl+a
  typed "5"; keys Tab Tab space
  wait_for "成功" >/dev/null
  keys Return
  wait_gone "进货单"
  wait_for "进货单列表" >/dev/null
  keys Escape
  wait_gone "进货单列表"
  wait_for "rodOVEraV1.0" >/dev/null

  # The member list from the toolbar's 会员 button, 新增: a validity with junk after the
  # date is refused; corrected, the card is saved.
  xdotool mousemove 128 55 click 1
  list=$(wait_for "会员管理列表")
  focus "$list"
  keys Tab space
  editor=$(wait_for "会员管理")
  focus "$editor"
  typed "0012"; keys Tab
  typed "Wang Fang"; keys Tab Tab space Tab  # 女
  typed "1988"; keys Tab
  typed "200"; keys Tab ctrl+a
  typed "2099-3-15 ';--"
  keys Return
  refused validity_refused "会员管理"
  keys ctrl+a
  typed "2099-3-15"
  keys Return
  wait_for "成功" >/dev/null
  keys Return
  wait_gone "会员管理"
  wait_for "会员管理列表" >/dev/null
  keys Escape
  wait_gone "会员管理列表"

  # The sale: cash of nineteen digits is refused; corrected, the sale is made.
  focus "$main"
  typed "0012"; keys Return
  sale=$(wait_for "会员及非会员销售")
  focus "$sale"
  xdotool type --delay 5 "6901234567890"
  keys Return
  sleep 0.3
  keys shift+Tab
  typed "9999999999999999999"
  keys Return
  refused cash_refused "会员及非会员销售"
  keys ctrl+a
  typed "300"
  keys Return
  wait_for "确定结账\\?" >/dev/null
  keys Return
  wait_for "提示" >/dev/null
  keys Return
  wait_gone "会员及非会员销售"
  shot main_after_sale
  exit 0
fi

BIN=$1
export SHOTS=${2:-}
new_shop "$BIN"

run_inside_xvfb

expect "goods item" "select BarCode||'|'||GoodsName||'|'||Price||'|'||MemberPrice||'|'||InCount||'|'||SellCount from tGoods;" \
  "6901234567890|Ke;l'so--|299.0|259.0|5|1"
expect "receipt" "select BarCode||'|'||InCount||'|'||incost from tInGoods;" "6901234567890|5|1000.0"
expect "member card" "select BarCode||'|'||Validate||'|'||Cost from tCustomer;" "0012|2099-3-15|200.0"
expect "sale" "select CustomerBarCode||'|'||nValue from tSale;" "0012|259.0"
expect "figures" "select nMemberInCome||'|'||nMemberCost||'|'||nCash from tTongJi;" "259.0|200.0|459.0"
echo "e2e hostile: 1 passed, 0 failed"
