#!/usr/bin/env bash
# Starts the real program under Xvfb on a fresh database with a member, today's sales and
# this month's figures, logs in as the administrator and, by keyboard:
#   records: opens the sales records from the menu, lists one member's sales of every date,
#            closes them with Esc, opens the monthly figures and closes them;
#   renewal: opens the member list, renews the first member (fee 99.5), looks at the
#            renewal records, and checks the card, the renewal row and today's figures.
# Usage: records_e2e.sh records|renewal <bin-folder> [screenshot-folder]
# A window that does not appear or does not close fails the test.
set -euo pipefail
. "$(dirname "$0")/lib.sh"


menu() {  # menu index from 0, item index from 0
  keys alt
  for _ in $(seq 1 "$1"); do keys Right; done
  keys Down
  for _ in $(seq 1 "$2"); do keys Down; done
  keys Return
}

records_path() {
  menu 1 1  # 【进销存】 销货列表
  wait_for "销售记录" >/dev/null
  sleep 0.5
  shot sales_records
  # 会员号 1001 of every date: the number, 日期 off, 会员号 on, then on past the list to 查.
  xdotool type --delay 30 "1001"
  keys shift+Tab space shift+Tab space Tab Tab Tab Tab space
  sleep 0.5
  shot sales_records_member
  keys Escape
  wait_gone "销售记录"
  wait_for "rodOVEraV1.0" >/dev/null
  menu 2 1  # 【查看】 销售统计
  wait_for "统计信息" >/dev/null
  sleep 0.5
  shot monthly_figures
  keys Escape
  wait_gone "统计信息"
}

renewal_path() {
  menu 3 0  # 【管理】 会员管理
  wait_for "会员管理列表" >/dev/null
  sleep 0.5
  # The list has the focus: Space selects the first member, then 续费 (the sixth stop after
  # the list).
  keys space Tab Tab Tab Tab Tab Tab space
  wait_for "会员续费" >/dev/null
  sleep 0.3
  shot renewal
  # The focus starts on 确定: 退出, then the fee box; Enter renews.
  keys Tab Tab
  xdotool type --delay 30 "99.5"
  shot renewal_fee
  keys Return
  wait_for "成功" >/dev/null
  shot renewal_done
  keys Return  # 充值成功!
  wait_gone "会员续费"
  wait_for "会员管理列表" >/dev/null
  shot member_list_renewed
  keys Tab space  # 续费记录, next after 续费
  wait_for "会员续费记录" >/dev/null
  sleep 0.5
  shot renewal_records
  keys Escape
  wait_gone "会员续费记录"
}

if [ "${1:-}" = "--inside-xvfb" ]; then
  start_window_manager
  start_and_log_in
  sleep 1
  shot main
  "${MODE}_path"  # outside any condition: a step that fails ends the script
  exit 0
fi

export MODE=$1
BIN=$2
export SHOTS=${3:-}
new_shop "$BIN"

year=$(date +%Y); month=$(date +%-m); day=$(date +%-d)
today="$year-$month-$day"
other=$([ "$day" = 1 ] && echo 2 || echo 1)  # another day of this month
query "insert into tCustomer (BarCode, Name1, Gendar, Birth, Validate, Date1, Cost)
         values ('1001', '张三', '男', 1990, '$year-6-1', '$year-1-10', 200);
       insert into tSale (CustomerBarCode, CustomName, nCount, GoodsName, GoodsSize, nValue, Operator, Date1, Time1)
         values ('1001', '张三', 1, '耐克', '42', 399, '管理员', '$year-$month-$other', '15:00:00'),
                ('1001', '张三', 1, '安踏', '41', 259.5, '管理员', '$today', '0:05:00'),
                ('', '', 1, '李宁', '40', 150, '管理员', '$today', '0:20:00');
       insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, GoodsName, GoodsSize, nReturn, nType, Date1, Time1)
         values (2, 1, 259.5, '1001', '安踏', '41', 0, 0, '$today', '0:05:00'),
                (3, 2, 150, '', '李宁', '40', 0, 0, '$today', '0:20:00');
       insert into tTongJi (Date1, nCount, nCommCount, nMemberCount, nInCome, nMemberInCome, nCommInCome,
                            nMembers, nMemberCost, nReturn, nReturnMoney, nCash)
         values ('$year-$month-$other', 1, 0, 1, 399, 399, 0, 1, 200, 0, 0, 599);" >/dev/null

run_inside_xvfb

# The main window saved today's figures when it opened.
cash=$(query "select nCash from tTongJi where Date1='$today';")
if [ "$MODE" = records ]; then
  [ "$cash" = "409.5" ] || { echo "today's cash is '$cash'"; exit 1; }
  echo "e2e records: 1 passed, 0 failed"
  exit 0
fi
card=$(query "select Validate || '|' || Cost from tCustomer where BarCode='1001';")
next="$((year + 1))-$month-$day"
[ "$month-$day" != 2-29 ] || next="$((year + 1))-2-28"  # one year after 29 February
[ "$card" = "$next|100.0" ] || { echo "the card holds '$card', expected '$next|100.0'"; exit 1; }
row=$(query "select BarCode || '|' || Name1 || '|' || Cost || '|' || OldDate || '|' || NewDate || '|' || Operator
             from tMemberCost where Date1='$today';")
[ "$row" = "1001|张三|99.5|$year-6-1|$next|管理员" ] || { echo "renewal row '$row'"; exit 1; }
figures=$(query "select nMembers || '|' || nMemberCost || '|' || nCash from tTongJi where Date1='$today';")
[ "$figures" = "1|99.5|509.0" ] || { echo "today's figures '$figures'"; exit 1; }
echo "e2e renewal: 1 passed, 0 failed"
