#!/usr/bin/env bash
# The library's videos and audio in the real program on a real X server
# (Xvfb with openbox, 1600x1000, fresh XDG folders), light and dark: two
# short videos and a tone made with ffmpeg lie in this computer's media
# folder; the content switch's Videos shows the two, Audio the tone; a
# video tile selected and Delete pressed moves its file to the desktop's
# trash (with its info file) and its tile goes. Screenshots of each step go
# to the output folder.
# Usage: media_grid_test.sh <kestrovale_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../../../../testing/x11_app.sh"
finish() {
  cp "$work"/*.log "$out"/ 2>/dev/null || true
  finish_x11_app
}
trap finish EXIT

command -v ffmpeg >/dev/null || fail "the test makes its media with ffmpeg, which is missing"
made="$work/made"
mkdir -p "$made"
ffmpeg -loglevel error -f lavfi -i testsrc=size=320x180:rate=25 -f lavfi -i sine=frequency=440 -t 3 \
  -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$made/Opening take.mp4"
ffmpeg -loglevel error -f lavfi -i smptebars=size=320x180:rate=25 -t 2 -c:v libx264 -pix_fmt yuv420p \
  "$made/Closing take.mp4"
ffmpeg -loglevel error -f lavfi -i sine=frequency=660:duration=3 -c:a aac "$made/Room tone.m4a"

start_x11_session "$work" 1600x1000
shot() { import -window root "$out/$1.png"; }

# choose_content <index>: the content switch's segment (0 texts, 1 videos,
# 2 audio); its three segments share its width.
choose_content() {
  local x y w h
  read -r x y w h < <(key_rect library-content-switch) || fail "no content switch"
  click_key library-content-switch $((w * (2 * $1 + 1) / 6))
}

for theme in light dark; do
  home="$work/$theme"
  media="$home/data/Kestrovale/media"
  mkdir -p "$media" "$home/config/Kestrovale"
  cp "$made"/* "$media"/
  dark=false
  [[ $theme == dark ]] && dark=true
  printf '{"schemaVersion": 1, "values": {"desk.theme.dark": %s}}\n' "$dark" >"$home/config/Kestrovale/preferences.json"
  keys="$work/keys-$theme.json"
  start_program "run-$theme" "$home" KESTROVALE_KEY_GEOMETRY="$keys"
  window=$(wait_for_window) || fail "no window in the $theme theme"
  wait_until 300 has_key library-content-switch || fail "no content switch in the $theme theme"
  sleep 1
  xdotool mousemove 5 5

  choose_content 1
  wait_until 100 has_key "media-tile-Opening take.mp4" || fail "Videos shows no tile of the first video"
  has_key "media-tile-Closing take.mp4" || fail "Videos shows no tile of the second video"
  ! has_key "media-tile-Room tone.m4a" || fail "Videos shows the audio file"
  has_key media-import || fail "this computer's videos have no Import"
  sleep 1
  xdotool mousemove 5 5
  sleep 0.3
  shot "videos-$theme"

  choose_content 2
  wait_until 100 has_key "media-tile-Room tone.m4a" || fail "Audio shows no tile of the tone"
  ! has_key "media-tile-Opening take.mp4" || fail "Audio shows a video"
  sleep 1
  xdotool mousemove 5 5
  sleep 0.3
  shot "audio-$theme"

  choose_content 1
  wait_until 100 has_key "media-tile-Closing take.mp4" || fail "Videos came back without the second video"
  click_key "media-tile-Closing take.mp4"
  sleep 0.3
  xdotool key Delete
  trash="$home/data/Trash"
  wait_until 100 test -f "$trash/files/Closing take.mp4" || fail "Delete did not move the file to the trash"
  test -f "$trash/info/Closing take.mp4.trashinfo" || fail "the trashed file has no info file"
  test ! -e "$media/Closing take.mp4" || fail "the trashed file is still in the media folder"
  test -f "$media/Opening take.mp4" || fail "the other video went too"
  tile_gone() { ! has_key "media-tile-Closing take.mp4"; }
  wait_until 100 tile_gone || fail "the trashed file's tile stayed"
  sleep 0.5
  shot "trashed-$theme"
  quit_program "$window"
done
