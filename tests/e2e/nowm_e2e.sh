#!/usr/bin/env bash
# The real program alone on an X server, without a window manager, as a till may start it:
# the main window fills the screen, the other windows open centred on it, the backup
# folder chooser opens at the desktop, and the windows whose only way out is the close box
# that nobody draws (the About box, the dictionary, a sale's detail) close with Esc.
# Screenshots (when a folder is given): the main window, the monthly figures, the About
# box, the dictionary, the backup folder chooser, the webcam window and a sale's detail
# with a pending return.
# Usage: nowm_e2e.sh <bin-folder> [screenshot-folder]
set -euo pipefail
. "$(dirname "$0")/lib.sh"

SCREEN_W=1280 SCREEN_H=800

geometry() {  # window id -> "x y width height"
  [ -n "$1" ] || return 1
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                           /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}

shown() {  # title -> window id, once shown, with the keyboard (nobody else gives it)
  local id
  id=$(find_window "$1") || exit 1
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  echo "$id"
}

placed() {  # window id, test on "x y w h" (a function name) -> waits until it holds
  local x y w h
  for _ in $(seq 1 100); do
    read -r x y w h < <(geometry "$1")
    "$2" "$x" "$y" "$w" "$h" && return 0
    sleep 0.05
  done
  echo "window $1 at $x,$y (${w}x$h): $2 does not hold" >&2
  return 1
}

is_centred() { local dx=$((2 * $1 + $3 - SCREEN_W)) dy=$((2 * $2 + $4 - SCREEN_H)); [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]; }
fills_screen() { [ "$*" = "0 0 $SCREEN_W $SCREEN_H" ]; }
shows_returns() { [ "$4" = 464 ]; }  # the sale detail's height with its return area

centred() {  # title -> window id, once shown; its centre is the screen's, within a pixel
  local id
  id=$(shown "$1") || exit 1
  placed "$id" is_centred || { echo "$1 is not centred" >&2; exit 1; }
  echo "$id"
}

picture() {  # name: a screenshot once the window had time to paint (only when taking them)
  [ -z "${SHOTS:-}" ] || { sleep 0.5; shot "$1"; }
}

click_in() {  # window id, x, y relative to its top-left corner, [clicks]
  local x y w h
  read -r x y w h < <(geometry "$1")
  xdotool mousemove --sync $((x + $2)) $((y + $3))
  xdotool click --repeat "${4:-1}" --delay 100 1
}

escape_closes() {  # title: Esc closes that window, which has no button to close it
  xdotool key Escape
  wait_gone "$1" || { echo "Esc did not close $1" >&2; exit 1; }
}

if [ "${1:-}" = "--inside-xvfb" ]; then
  # No window manager: the program is alone on the screen.
  unset QT_QPA_PLATFORM
  HOME="$WORK/home" "$WORK/kelvaro" &
  app=$!
  trap 'kill "$app" 2>/dev/null || true' EXIT
  centred "登录" >/dev/null
  typed "888888"
  xdotool key Return
  main=$(shown "rodOVEraV1.0")
  placed "$main" fills_screen || exit 1
  picture main-no-window-manager

  # The label 统计信息 opens the monthly figures.
  click_in "$main" 80 81
  centred "统计信息" >/dev/null
  picture monthly-figures
  xdotool key Escape
  wait_gone "统计信息"

  # 【关于】 关于软件: the About box.
  shown "rodOVEraV1.0" >/dev/null
  keys alt Right Right Right Right Down Return
  centred "关于" >/dev/null
  picture about
  escape_closes "关于"

  # 【管理】 字典管理 (after 会员管理, 商品管理, 用户管理): the dictionary.
  shown "rodOVEraV1.0" >/dev/null
  keys alt Right Right Right Down Down Down Down Return
  centred "设置" >/dev/null
  picture dictionary
  escape_closes "设置"

  # 【文件】 备份: the chooser opens at the desktop; choosing at once backs up there.
  shown "rodOVEraV1.0" >/dev/null
  keys alt Down Down Return
  shown "请选择需要备份到的文件夹:" >/dev/null
  picture backup-folder-chooser
  xdotool key Return
  centred "备份" >/dev/null
  wait_gone "备份" 100
  [ -f "$WORK/home/Desktop/DB.Qmd" ] || { echo "no backup on the desktop"; exit 1; }

  # 会员 on the toolbar, 新增, a click on the photo: the webcam window.
  click_in "$main" 129 38
  centred "会员管理列表" >/dev/null
  keys Tab space
  editor=$(centred "会员管理")
  click_in "$editor" 400 100
  centred "照片采集" >/dev/null
  picture webcam
  [ -z "${SHOTS:-}" ] || import -window "$(find_window "照片采集")" "$SHOTS/webcam-window.png" 2>/dev/null || true
  xdotool key Escape
  wait_gone "照片采集"
  click_in "$editor" 488 196  # 退出
  wait_gone "会员管理"
  shown "会员管理列表" >/dev/null
  xdotool key Escape
  wait_gone "会员管理列表"

  # A double-click on today's sale shows its detail; a double-click on a line and a refund
  # put it in the pending returns, which 退货 uncovers. Esc closes it, pending return and all.
  click_in "$main" 400 92 2
  sale=$(centred "商品销售")
  click_in "$sale" 200 59 2
  shown "是否要退货" >/dev/null
  typed "128.5"
  xdotool key Return
  wait_gone "是否要退货"
  click_in "$sale" 20 224
  placed "$sale" shows_returns || exit 1
  picture sale-detail-pending-return
  escape_closes "商品销售"
  exit 0
fi

BIN=$1
export SHOTS=${2:-}
new_shop "$BIN"
mkdir -p "$WORK/home/Desktop"
day=$(date +%Y-%-m-%-d) month=$(date +%Y-%-m) today=$(date +%-d) now=$(date +%-H:%M:%S)
query "insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount)
       values ('6901234567892', '红蜻蜓', '39', 128.5, 99, 10, 2);
       insert into tSale (CustomerBarCode, CustomName, nCount, GoodsName, GoodsSize, nValue, Operator, Date1, Time1)
       values ('', '', 2, '红蜻蜓', '39', 257, '管理员', '$day', '$now');
       insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, GoodsName, GoodsSize, nReturn, nType, Date1, Time1)
       values (1, 1, 128.5, '', '红蜻蜓', '39', 0, 0, '$day', '$now'), (1, 1, 128.5, '', '红蜻蜓', '39', 0, 0, '$day', '$now');"
figures=""
for d in $(seq 1 $((today - 1))); do
  figures+="insert into tTongJi values ('$month-$d', 12, 7, 5, 15420.5, 6930, 8490.5, 2, 200, 1, 128.5, 15492);"
done
[ -z "$figures" ] || query "$figures"

run_inside_xvfb
echo "e2e no window manager: 1 passed, 0 failed"
