#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed programs from
# another folder, as a user would after `cmake --install`: the plug-in must be
# found beside them, the per-user folder used, the documents in place.
# usage: run_install_test.sh CMAKE BUILD_DIR
set -u
cmake=$1
build=$2
. "$(dirname "$0")/checks.sh"

prefix=$work/prefix
if ! "$cmake" --install "$build" --prefix "$prefix" > "$work/out" 2>&1; then
  fail "cmake --install"; exit 1
fi
for f in bin/vennacot bin/zemlo bin/zemlo_win.so share/doc/vennacot/README.md share/doc/vennacot/linux.md share/doc/vennacot/differences.md \
         share/xscreensaver/config/vennacot.xml share/applications/vennacot.desktop; do
  if [ -f "$prefix/$f" ]; then ok "installed $f"; else fail "installed $f"; fi
done
for f in "$prefix"/bin/*; do
  case $(basename "$f") in vennacot|zemlo|zemlo_win.so) ;; *) fail "nothing else in bin: $(basename "$f")" ;; esac
done

elsewhere=$work/elsewhere
mkdir -p "$elsewhere" "$work/home"
cd "$elsewhere" || exit 1
export HOME=$work/home SDL_AUDIODRIVER=dummy
unset XDG_CONFIG_HOME DISPLAY WAYLAND_DISPLAY

"$prefix/bin/vennacot" /config < /dev/null > "$work/out" 2>&1
if grep -qF "Application path:          $prefix/bin/" "$work/out" &&
   grep -qF "Configuration (INI) file:  $work/home/.config/vennacot/vennacot.ini" "$work/out" &&
   [ -d "$work/home/.config/vennacot" ]; then
  ok "report names the installed folder and the per-user INI file"
else
  fail "report names the installed folder and the per-user INI file"
fi

# The simulation with a user script, headless: the plug-in loads from the
# program's folder (not the current one) and the picture is written.
printf 'set_levers_normal\r\nputs ran\r\n' > user.zem
ZEMLO_WIN_HEADLESS=1280x720 ZEMLO_WIN_FAST=50 ZEMLO_WIN_SCREENSHOT=$work/shot.png \
  timeout 240 "$prefix/bin/vennacot" /script user.zem < /dev/null > "$work/out" 2>&1
status=$?
if [ $status = 0 ] && grep -q "^ran" "$work/out" && grep -q '\* Exited \*' "$work/out" &&
   ! grep -q "Failed to load plugin" "$work/out" && [ -s "$work/shot.png" ]; then
  ok "installed vennacot runs a user script headless"
else
  fail "installed vennacot runs a user script headless (status $status)"
fi

printf 'option autoexec off\nlib zemlo_win\nputs [win create]\nwin close\nputs [help puts]\n' > s.zem
ZEMLO_WIN_HEADLESS=1280x720 timeout 240 "$prefix/bin/zemlo" s.zem < /dev/null > "$work/out" 2>&1
printf "1\r\nHelp file 'zemlo.man' not found\r\n\r\n" > "$work/expected"
if cmp -s "$work/expected" "$work/out"; then
  ok "installed zemlo loads the plug-in from its own folder"
else
  fail "installed zemlo loads the plug-in from its own folder"
fi

[ $failures = 0 ]
