#!/usr/bin/env bash
# Starts the real program under Xvfb on a fresh database with member photos and, by
# keyboard only: adds an operator, changes the administrator's password, looks at the login
# log, backs up into a folder (holding what killed backups left there), adds another
# operator, and restores the backup. Then checks that the database is the backup's, that
# the replaced file was kept beside it and that the backup folder holds only the backup.
# Usage: admin_e2e.sh <bin-folder> [screenshot-folder]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
SHOT_PREFIX=admin-

menu() {  # Alt, then the keys that reach the item, then Enter
  xdotool key alt
  sleep 0.2
  xdotool key "$@"
  sleep 0.2
  xdotool key Return
}

add_operator() {  # login name, display name, password
  menu Right Right Right Down Down Down   # 【管理】 用户管理
  wait_for "用户管理" >/dev/null
  [ "${4:-}" != "shot" ] || shot userlist
  xdotool key Tab Tab Tab space            # 新增
  wait_for "操作员" >/dev/null
  xdotool type --delay 20 "$1"
  xdotool key Tab
  xdotool type --delay 20 "$2"
  xdotool key Tab
  xdotool type --delay 20 "$3"
  xdotool key Tab Tab space Tab space      # note left empty; members: add, edit
  [ "${4:-}" != "shot" ] || shot useredit
  xdotool key Return                       # 保存
  wait_for "成功" >/dev/null
  xdotool key Return
  wait_gone "成功"
  wait_for "操作员" >/dev/null
  xdotool key Escape
  wait_for "用户管理" >/dev/null
  xdotool key Escape
  wait_gone "用户管理"
  wait_for "rodOVEraV1.0" >/dev/null
}

if [ "${1:-}" = "--inside-xvfb" ]; then
  start_window_manager
  (cd "$WORK" && exec ./kelvaro) &
  app=$!
  trap 'kill $app 2>/dev/null || true' EXIT
  wait_for "登录" >/dev/null
  xdotool type --delay 30 "888888"
  xdotool key Return
  wait_for "rodOVEraV1.0" >/dev/null
  sleep 0.5

  add_operator "Bob" "bob-name" "pw1" shot

  menu Right Right Right Down Up           # 【管理】 口令管理
  wait_for "口令修改" >/dev/null
  shot password
  xdotool type --delay 20 "888888"
  xdotool key Tab
  xdotool type --delay 20 "123456"
  xdotool key Tab
  xdotool type --delay 20 "123456"
  xdotool key Return
  wait_for "成功" >/dev/null
  xdotool key Return
  wait_gone "口令修改"
  wait_for "rodOVEraV1.0" >/dev/null

  menu Right Right Down                    # 【查看】 登录日志
  wait_for "日志查看" >/dev/null
  shot log
  xdotool key Escape
  wait_gone "日志查看"
  wait_for "rodOVEraV1.0" >/dev/null

  menu Down Down                           # 【文件】 备份
  wait_for "请选择需要备份到的文件夹:" >/dev/null
  xdotool type --delay 10 "$BACKUP"
  xdotool key Return
  until xdotool search --onlyvisible --name "^备份\$" >/dev/null 2>&1; do sleep 0.02; done
  for i in 1 2 3; do sleep 0.1; shot "backup-progress-$i"; done
  sleep 0.8
  shot backup-done
  wait_gone "备份"
  wait_for "rodOVEraV1.0" >/dev/null

  add_operator "carol" "carol-name" "pw2"

  menu Down                                # 【文件】 恢复
  wait_for "打开文件" >/dev/null
  xdotool type --delay 10 "$BACKUP/DB.Qmd"
  xdotool key Return
  wait_for "成功" >/dev/null
  shot restored
  xdotool key Return
  wait_gone "成功"
  exit 0
fi

BIN=$1
export SHOTS=${2:-}
new_shop "$BIN"
export BACKUP="$WORK/backup"
mkdir -p "$BACKUP/.Pic.0badf00d"
# Partial copies of backups killed midway.
head -c 100000 /dev/urandom | tee "$BACKUP/.DB.Qmd.1234abcd" "$BACKUP/.Pic.0badf00d/M001.jpg" \
  >"$BACKUP/.settings.00c0ffee"
# Enough photos for the bar to be seen moving.
head -c 300000 /dev/urandom > "$WORK/photo"
for i in $(seq -w 1 300); do cp "$WORK/photo" "$WORK/DB/Pic/M$i.jpg"; done
rm "$WORK/photo"

run_inside_xvfb

query() {  # file, sql
  sqlcipher "$1" "PRAGMA key='$password'; $2" | grep -vx "ok" || true
}
fail() { echo "$1"; exit 1; }

users=$(query "$WORK/DB/DB.qmd" "select group_concat(UserName) from tUser;")
[ "$users" = "bob" ] || fail "after the restore the operators are '$users', not the backup's"
admin=$(query "$WORK/DB/DB.qmd" "select Value from tSetting where Key='admin';")
[ "$admin" = "E10ADC3949BA59ABBE56E057F20F883E" ] || fail "administrator password hash is '$admin'"
rights=$(query "$WORK/DB/DB.qmd" "select qx from tUser;")
[ "$rights" = "1/1/0,0/0/0,0/0/0,0/0/0" ] || fail "rights text is '$rights'"

safety=$(find "$WORK/DB" -maxdepth 1 -name '*.zrk' | head -1)
[ -n "$safety" ] || fail "no safety copy of the replaced database"
kept=$(query "$safety" "select group_concat(UserName) from tUser;")
[ "$kept" = "bob,carol" ] || fail "the safety copy holds '$kept'"
[ -z "$(find "$WORK/DB" -maxdepth 1 \( -name '*journal*' -o -name '.DB*' \))" ] || fail "files left in DB/"

[ "$(LC_ALL=C ls -A "$BACKUP" | tr '\n' ' ')" = "DB.Qmd Pic kelvaro.ini " ] || fail "the backup folder holds $(ls -A "$BACKUP")"
[ "$(find "$BACKUP/Pic" -type f | wc -l)" = "300" ] || fail "the backup lacks photos"
cmp -s "$BACKUP/kelvaro.ini" "$WORK/kelvaro.ini" || fail "the backup lacks the settings file"
[ "$(stat -c %a "$BACKUP/DB.Qmd") $(stat -c %a "$BACKUP/Pic") $(stat -c %a "$BACKUP/kelvaro.ini")" = "600 700 600" ] ||
  fail "the backup is readable by others"
echo "e2e admin: 1 passed, 0 failed"
