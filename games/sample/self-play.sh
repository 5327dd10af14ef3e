#!/usr/bin/env bash
# Plays the sample game headless twice from a copy in a temporary folder. The first run, with the
# game parameter AutoPlay = 1, must click through the menu, switch the language, step the volume,
# walk, collect every item and quit, and leave the progress in the account's folder; the second
# run must find that progress again and quit from the menu. What the game prints goes to the
# log at the message level, which -log:0 lets through.
#   self-play.sh PROGRAM SAMPLE_FOLDER
set -euo pipefail
program=$1
sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$sample" "$work/game"
sed -i 's/^AutoPlay = 0$/AutoPlay = 1/' "$work/game/game.ini"
grep -q '^AutoPlay = 1$' "$work/game/game.ini" || { echo "self-play: game.ini has no AutoPlay parameter"; exit 1; }
export XDG_DATA_HOME="$work/data"
# The running-instance lock goes with the work folder too.
export XDG_RUNTIME_DIR="$work"
user="$work/data/Dovaline/SampleGame"

run() {
  (cd "$work/game" && timeout 120 "$program" -nofullscreen -mute -log:0) > "$work/$1.out" 2>&1 || {
    echo "self-play: run $1 failed ($?)"; tail -40 "$work/$1.out"; exit 1; }
  # What the game printed may go to the program's output or to its log file: look in both.
  cat "$work/$1.out" > "$work/$1.log"
  find "$user" -name '*.log' -exec cat {} + >> "$work/$1.log" 2>/dev/null || true
}

# The game goes on without an engine function or node it does not find, saying so; a script error
# is logged with its traceback. Either fails the run.
clean() {
  if grep -E -- "is not available in this program|Traceback" "$work/$1.log"; then
    echo "self-play: run $1 met a missing function or a script error"; exit 1
  fi
}

expect() {
  local log=$1; shift
  for line in "$@"; do
    grep -qF -- "$line" "$work/$log.log" || { echo "self-play: run $log lacks '$line'"; tail -40 "$work/$log.log"; exit 1; }
  done
}

run first
clean first
expect first "Sample: restored language eng volume 100 items 0" "Sample: menu shown" \
  "Sample: menu Language" "Sample: language fra" "Sample: menu Volume" "Sample: volume 75" \
  "Sample: menu Play" "Sample: room shown with 3 items left" "Sample: walk to" "Sample: arrived" \
  "Sample: collected Gem (1 of 3)" "Sample: collected Coin (2 of 3)" "Sample: collected Key (3 of 3)" \
  "Sample: self-play done" "Sample: menu Quit" "Sample: saved items 3"

[ -f "$user/accounts.ini" ] || { echo "self-play: no accounts.ini in the user folder"; exit 1; }
settings=$(find "$user" -name settings.ini | head -1)
[ -n "$settings" ] || { echo "self-play: no account settings.ini"; exit 1; }
grep -q '^Language = fra$' "$settings" || { echo "self-play: the language was not saved"; cat "$settings"; exit 1; }
grep -q '^Volume = 75$' "$settings" || { echo "self-play: the volume was not saved"; cat "$settings"; exit 1; }
[ -n "$(find "$user" -name progress)" ] || { echo "self-play: no progress file in the account"; exit 1; }

run second
clean second
expect second "Sample: restored language fra volume 75 items 3" "Sample: menu shown" "Sample: menu Quit"
if grep -qF "Sample: menu Play" "$work/second.log"; then
  echo "self-play: the second run played again instead of restoring"; exit 1
fi
echo "self-play: both runs passed"
