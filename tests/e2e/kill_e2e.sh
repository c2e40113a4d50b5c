#!/usr/bin/env bash
# Starts the real program under Xvfb, sells by keyboard, and ends it with SIGKILL: once
# with the checkout's confirmation open, once right after the confirmation is given. Each
# time the program starts again as usual (no second-copy refusal, no missing file), the
# operator logs in, and the database holds every sale whole: its lines, the sold pieces
# and today's figures.
# Usage: kill_e2e.sh <bin-folder> [screenshot-folder]
set -euo pipefail
. "$(dirname "$0")/lib.sh"

# Starts the program and logs in as the administrator; sets app and main.
start() {
  "$WORK/kelvaro" &
  app=$!
  local login
  login=$(wait_for "登录")
  sleep 0.3
  shot "login_$1"
  focus "$login"
  xdotool type --delay 20 "888888"
  xdotool key Return
  main=$(wait_for "rodOVEraV1.0")
  sleep 0.8
  shot "main_$1"
}

# A walk-in checkout of one piece by keyboard, up to the confirmation box.
checkout() {
  focus "$main"
  xdotool key Return  # an empty member number: a walk-in sale
  local sale
  sale=$(wait_for "会员及非会员销售")
  focus "$sale"
  xdotool type --delay 5 "6901234567890"
  xdotool key Return
  sleep 0.3
  xdotool key shift+Tab  # back round the tab order to the cash box
  xdotool type --delay 20 "500"
  xdotool key Return
  wait_for "确定结账\\?" >/dev/null
}

killed() {
  kill -KILL "$app"
  wait "$app" 2>/dev/null || true
}

if [ "${1:-}" = "--inside-xvfb" ]; then
  start_window_manager
  start first
  checkout
  xdotool key Return
  wait_for "提示" >/dev/null
  xdotool key Return  # 结账成功！
  wait_gone "会员及非会员销售"
  checkout
  shot confirmation
  killed  # with the confirmation open: nothing of this sale is written

  start second
  checkout
  xdotool key Return
  killed  # right after the confirmation: the sale is whole or absent

  start third
  kill "$app"
  exit 0
fi

BIN=$1
export SHOTS=${2:-}
new_shop "$BIN"
query "insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, ReturnCount)
       values ('6901234567890', '耐克', '42', 399, 359.5, 5, 0, 0);" >/dev/null

run_inside_xvfb

expect "integrity" "pragma integrity_check;" ""
expect "logins" "select count(*) from tLog;" "3"
expect "sales" "select count(*) from tSale;" "[12]"
expect "sales without their lines" \
  "select count(*) from tSale s where nCount <> (select count(*) from tSaleGoods g where g.SaleID=s.ID);" "0"
expect "sold pieces" "select (select SellCount from tGoods) = (select count(*) from tSaleGoods);" "1"
expect "figures" "select (select nCount from tTongJi) = (select count(*) from tSaleGoods) and
                         (select nCash from tTongJi) = (select total(Price) from tSaleGoods);" "1"
echo "e2e kill: 1 passed, 0 failed"
