#!/usr/bin/env bash
# Starts the real program under Xvfb on a fresh database and, by keyboard only, adds a
# goods item, records a stock-in receipt for it by bar code and opens the dictionary;
# then checks the rows in the database.
# Usage: goods_e2e.sh <bin-folder> [screenshot-folder]
set -euo pipefail
. "$(dirname "$0")/lib.sh"


if [ "${1:-}" = "--inside-xvfb" ]; then
  start_window_manager
  start_and_log_in

  # 【管理】 商品管理: the goods list, then 新增 (Tab to it, Space).
  keys alt Right Right Right Down Down Return
  wait_for "商品列表" >/dev/null
  keys Tab Tab Tab space
  wait_for "增加商品" >/dev/null
  typed "6901234567890"; keys Tab
  typed "Kelso"; keys Tab
  typed "42"; keys Tab
  typed "299"; keys Tab
  typed "259"
  sleep 0.2
  shot goods_editor
  keys Return
  wait_for "成功" >/dev/null
  keys Return
  wait_gone "增加商品"
  wait_for "商品列表" >/dev/null
  shot goods_list
  keys Escape
  wait_gone "商品列表"
  wait_for "rodOVEraV1.0" >/dev/null

  # 【进销存】 进货列表, then 新增: the bar code scanned with its Enter, quantity, cost, 保存.
  keys alt Right Down Return
  wait_for "进货单列表" >/dev/null
  keys Tab space
  wait_for "进货单" >/dev/null
  sleep 0.6  # the editor's look-up timer fires half a second after it loaded: on an empty box
  typed "6901234567890"; keys Return
  keys Tab
  typed "5"; keys Tab
  typed "1000"
  sleep 0.2
  shot receipt_editor
  keys Tab space
  wait_for "成功" >/dev/null
  keys Return
  wait_gone "进货单"
  wait_for "进货单列表" >/dev/null
  shot receipt_list
  keys Escape
  wait_gone "进货单列表"
  wait_for "rodOVEraV1.0" >/dev/null

  # The goods list again: the item's stock follows the receipt. Its right-click item
  # 进货选定商品 opens the receipt editor, which looks the bar code up by itself; saving
  # needs the brand and size that only a look-up fills in.
  keys alt Right Down Down Down Return
  list=$(wait_for "商品列表")
  sleep 0.2
  shot goods_list_stock
  xdotool mousemove --window "$list" 60 70 click 1 click 3
  sleep 0.3
  keys Up Return
  wait_for "进货单" >/dev/null
  sleep 0.8  # the look-up runs half a second after the editor loaded
  shot receipt_from_goods_list
  keys Tab
  typed "2"; keys Tab
  typed "300"; keys Tab space
  wait_for "成功" >/dev/null
  keys Return
  wait_gone "进货单"
  wait_for "商品列表" >/dev/null
  keys Escape
  wait_gone "商品列表"
  wait_for "rodOVEraV1.0" >/dev/null

  # 【管理】 字典管理 (the administrator only).
  keys alt Right Right Right Down Down Down Down Return
  wait_for "设置" >/dev/null
  sleep 0.2
  shot dictionary
  keys alt+F4
  wait_gone "设置"
  exit 0
fi

BIN=$1
export SHOTS=${2:-}
new_shop "$BIN"

run_inside_xvfb

expect "goods item" \
  "select BarCode||'|'||GoodsName||'|'||GoodsSize||'|'||Price||'|'||MemberPrice||'|'||InCount||'|'||SellCount||'|'||ReturnCount from tGoods;" \
  "6901234567890|Kelso|42|299.0|259.0|7|0|0"
expect "receipts" \
  "select group_concat(BarCode||'|'||GoodsName||'|'||GoodsSize||'|'||InCount||'|'||incost||'|'||UserName, ';') from (select * from tInGoods order by ID);" \
  "6901234567890|Kelso|42|5|1000.0|管理员;6901234567890|Kelso|42|2|300.0|管理员"
expect "brand dictionary" "select Value like '%/Kelso' from tSetting where Key='shoepinpai';" "1"
echo "e2e goods: 1 passed, 0 failed"
