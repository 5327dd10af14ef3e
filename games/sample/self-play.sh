#!/usr/bin/env bash
# Plays the sample game headless from a copy in a temporary folder, with the player's data in a
# folder of its own:
#   1. the player's first start, closed by the system after a few frames, makes the player's
#      account; its log, at the normal level, holds no error;
#   2. a self-play (-s:AutoPlay=1) at the normal level, in a data folder of its own: the whole
#      game (menu, room, music, fades) logs no error;
#   3. a self-play with everything logged must click through the menu, switch the language,
#      step the volume, walk, collect every item and quit, and keep the progress in an account
#      of its own;
#   4. a second self-play must find that progress again and quit from the menu;
#   5. the player's account is byte for byte what it was before the self-plays, and the
#      player's next start is in English at full volume with nothing collected.
# What the game prints goes to the log at the message level, which -log:0 lets through; at the
# normal level only errors reach it.
#   self-play.sh PROGRAM SAMPLE_FOLDER FRAME_COUNTER
set -euo pipefail
program=$1
sample=$2
counter=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$sample" "$work/game"
# Nothing waits for a display or a sound device.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1
# The running-instance lock goes with the work folder too.
export XDG_RUNTIME_DIR="$work"

# Lines the log may hold at the normal level; none so far.
expected_errors=()

# run NAME DATA [ARGUMENTS...]: the program in the game's folder, with its data in DATA and the
# variables of the array environment added.
environment=()
run() {
  local name=$1 data=$2; shift 2
  (cd "$work/game" && env "${environment[@]+"${environment[@]}"}" XDG_DATA_HOME="$data" timeout 240 "$program" -nofullscreen "$@") \
    > "$work/$name.out" 2>&1 || { echo "self-play: run $name failed ($?)"; tail -40 "$work/$name.out"; exit 1; }
  # What the game printed may go to the program's output or to its log file: look in both.
  cat "$work/$name.out" "$data/Dovaline/SampleGame/Game.log" > "$work/$name.log"
}

# The player's own start: closed as the system closes it, once a few frames are shown.
run_player() {
  environment=("LD_PRELOAD=$counter${LD_PRELOAD:+ $LD_PRELOAD}" DOVALINE_FRAME_MARKS=120 "DOVALINE_FRAME_REPORT=$work/$1.frames")
  run "$@"
  environment=()
}

# The game goes on without an engine function or node it does not find, saying so; a script error
# is logged with its traceback. Either fails the run.
clean() {
  if grep -E -- "is not available in this program|Traceback" "$work/$1.log"; then
    echo "self-play: run $1 met a missing function or a script error"; exit 1
  fi
}

# At the normal level the log holds errors only: any it does not expect fails the run.
no_errors() {
  local line
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    for allowed in "${expected_errors[@]+"${expected_errors[@]}"}"; do
      [[ "$line" == *"$allowed"* ]] && continue 2
    done
    echo "self-play: run $1 logged an error: $line"; exit 1
  done < "$work/$1.log"
}

expect() {
  local log=$1; shift
  for line in "$@"; do
    grep -qF -- "$line" "$work/$log.log" || { echo "self-play: run $log lacks '$line'"; tail -40 "$work/$log.log"; exit 1; }
  done
}

data="$work/data"
user="$data/Dovaline/SampleGame"

run_player player "$data"
no_errors player
[ -f "$user/accounts.ini" ] || { echo "self-play: the player's start saved no accounts.ini"; exit 1; }
player=$(sed -n 's/^DefaultAccountID = //p' "$user/accounts.ini")
[ -n "$player" ] && [ -f "$user/$player/settings.ini" ] || { echo "self-play: no player's account"; cat "$user/accounts.ini"; exit 1; }
cp -r "$user/$player" "$work/player-before"

run errors "$work/data-errors" -s:AutoPlay=1
clean errors
no_errors errors
grep -q '^SelfPlay = 1$' "$work"/data-errors/Dovaline/SampleGame/*/settings.ini || {
  echo "self-play: the run at the normal level did not play"; exit 1; }

run first "$data" -log:0 -s:AutoPlay=1
clean first
expect first "Sample: restored language eng volume 100 items 0" "Sample: menu shown" \
  "Sample: menu Language" "Sample: language fra" "Sample: menu Volume" "Sample: volume 75" \
  "Sample: menu Play" "Sample: room shown with 3 items left" "Sample: walk to" "Sample: arrived" \
  "Sample: collected Gem (1 of 3)" "Sample: collected Coin (2 of 3)" "Sample: collected Key (3 of 3)" \
  "Sample: self-play done" "Sample: menu Quit" "Sample: saved items 3"

settings=$(grep -l '^SelfPlay = 1$' "$user"/*/settings.ini | head -1)
[ -n "$settings" ] || { echo "self-play: no account of the self-play's own"; exit 1; }
[ "$(dirname "$settings")" != "$user/$player" ] || { echo "self-play: it played in the player's account"; exit 1; }
grep -q '^Language = fra$' "$settings" || { echo "self-play: the language was not saved"; cat "$settings"; exit 1; }
grep -q '^Volume = 75$' "$settings" || { echo "self-play: the volume was not saved"; cat "$settings"; exit 1; }
[ -f "$(dirname "$settings")/progress" ] || { echo "self-play: no progress file in the account"; exit 1; }

run second "$data" -log:0 -s:AutoPlay=1
clean second
expect second "Sample: restored language fra volume 75 items 3" "Sample: menu shown" "Sample: menu Quit"
if grep -qF "Sample: menu Play" "$work/second.log"; then
  echo "self-play: the second run played again instead of restoring"; exit 1
fi

diff -r "$work/player-before" "$user/$player" || { echo "self-play: the player's account changed"; exit 1; }
grep -q "^DefaultAccountID = $player\$" "$user/accounts.ini" || { echo "self-play: the player's account is no longer the default"; exit 1; }

run_player next "$data" -log:0
clean next
expect next "Sample: restored language eng volume 100 items 0" "Sample: menu shown"
echo "self-play: all runs passed"
