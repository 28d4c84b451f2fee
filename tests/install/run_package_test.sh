#!/usr/bin/env bash
# Builds the Debian package with CPack from the install rules, checks its
# contents list and control fields, installs it with dpkg into an empty
# system folder and runs the programs installed there.
# usage: run_package_test.sh CPACK BUILD_DIR
set -u
cpack=$1
build=$2
. "$(dirname "$0")/checks.sh"

if ! "$cpack" -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" > "$work/out" 2>&1; then
  fail "cpack -G DEB"; exit 1
fi
deb=$(ls "$work"/pkg/*.deb 2> /dev/null | head -1)
if [ -z "$deb" ]; then fail "a .deb file was made"; exit 1; fi
ok "cpack made $(basename "$deb")"

dpkg-deb -c "$deb" | awk '{print $NF}' > "$work/list"
for f in ./usr/bin/vennacot ./usr/bin/zemlo ./usr/bin/zemlo_win.so \
         ./usr/share/xscreensaver/config/vennacot.xml ./usr/share/applications/vennacot.desktop \
         ./usr/share/doc/vennacot/README.md ./usr/share/doc/vennacot/linux.md ./usr/share/doc/vennacot/differences.md ./usr/share/doc/vennacot/vennacot.png; do
  if grep -qxF "$f" "$work/list"; then ok "package holds $f"; else fail "package holds $f"; fi
done
if grep -v -e '^\./usr/$' -e '^\./usr/bin/' -e '^\./usr/share/' "$work/list" > "$work/out"; then
  fail "nothing outside /usr/bin and /usr/share"
fi

# The libraries read from the programs and the plug-in (a release may add a
# suffix to a library package's name), and the font; every package named is
# one this machine knows by that name.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libpng16-16 libx11-6 fonts-dejavu-core; do
  case ", $depends" in *", $lib"*) ok "depends on $lib" ;; *) fail "depends on $lib: $depends" ;; esac
done
for name in $(echo "$depends" | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/ //g'); do
  if ! dpkg-query -W -f='${Status}\n' "$name" 2> /dev/null | grep -q 'install ok installed'; then
    fail "dependency $name is a known package"
  fi
done

root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The empty folder has no libraries registered: the ones of this machine serve.
if dpkg --root="$root" --log=/dev/null --force-depends --force-not-root --force-script-chrootless \
     -i "$deb" > "$work/out" 2>&1 && [ -x "$root/usr/bin/vennacot" ]; then
  ok "dpkg installs the package"
else
  fail "dpkg installs the package"; exit 1
fi
# The hack description that settings dialogs read is well formed and names the program.
if python3 -c 'import sys, xml.etree.ElementTree as ET
r = ET.parse(sys.argv[1]).getroot()
sys.exit(0 if r.tag == "screensaver" and r.get("name") == "vennacot" else 1)' \
     "$root/usr/share/xscreensaver/config/vennacot.xml" > "$work/out" 2>&1; then
  ok "screensaver description is well formed and names vennacot"
else
  fail "screensaver description is well formed and names vennacot"
fi

mkdir -p "$work/home" "$work/elsewhere"
cd "$work/elsewhere" || exit 1
export HOME=$work/home SDL_AUDIODRIVER=dummy
unset XDG_CONFIG_HOME DISPLAY WAYLAND_DISPLAY
printf 'set_levers_normal\r\nputs ran\r\n' > user.zem
ZEMLO_WIN_HEADLESS=1280x720 ZEMLO_WIN_FAST=50 timeout 240 "$root/usr/bin/vennacot" /script user.zem \
  < /dev/null > "$work/out" 2>&1
status=$?
if [ $status = 0 ] && grep -q "^ran" "$work/out" && grep -q '\* Exited \*' "$work/out"; then
  ok "installed vennacot runs"
else
  fail "installed vennacot runs (status $status)"
fi
printf 'option autoexec off\nlib zemlo_win\nputs [win create]\n' > s.zem
if [ "$(ZEMLO_WIN_HEADLESS=1280x720 timeout 240 "$root/usr/bin/zemlo" s.zem < /dev/null)" = $'1\r' ]; then
  ok "installed zemlo loads the plug-in beside it"
else
  fail "installed zemlo loads the plug-in beside it"
fi

[ $failures = 0 ]
