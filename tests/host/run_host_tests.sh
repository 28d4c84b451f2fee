#!/usr/bin/env bash
# usage: run_host_tests.sh VENNACOT PROBE
# Each case runs the host with a fresh home folder and compares output and status.
set -u
vennacot=$1
probe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fresh_home() {
  rm -rf "$work/home"
  mkdir -p "$work/home"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
}

# expect NAME STATUS EXPECTED_OUTPUT_FILE -- COMMAND...
expect() {
  local name=$1 status=$2 expected=$3
  shift 4
  "$@" < /dev/null > "$work/out" 2> "$work/err"
  local got=$?
  if [ "$got" != "$status" ]; then
    echo "FAIL $name: exit status $got, expected $status"; failures=$((failures + 1)); return
  fi
  if [ -n "$expected" ] && ! cmp -s "$expected" "$work/out"; then
    echo "FAIL $name: output differs"; diff <(cat -A "$expected") <(cat -A "$work/out") | head -20
    failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

contains() {  # contains NAME TEXT: the last output holds TEXT
  if grep -qF -- "$2" "$work/out"; then echo "ok   $1"; else
    echo "FAIL $1: output lacks '$2'"; head -30 "$work/out"; failures=$((failures + 1)); fi
}

fresh_home
printf 'Syntax error: Embedded " found. Don'"'"'t end quoted paths with a \\ character\n' > "$work/quote.txt"
expect "double quote ends with 4" 4 "$work/quote.txt" -- "$vennacot" 'a"b'
expect "double quote before /? wins" 4 "$work/quote.txt" -- "$vennacot" 'a"b' '/?'
printf 'Too many parameters: use Vennacot /? for help\n' > "$work/many.txt"
expect "eleven plain words end with 1" 1 "$work/many.txt" -- "$vennacot" 1 2 3 4 5 6 7 8 9 10 11
expect "switches are not counted" 0 "" -- "$vennacot" /x /y 1 2 3 4 5 6 7 8 9 10 /echo
expect "/? before a faulty word shows help" 0 "" -- "$vennacot" '/?' 'a"b'
contains "help text is paged to the end without a terminal" "/INFO or /CONFIG       Show the current configuration"
expect "/HELP is no help switch" 0 "" -- "$vennacot" /HELP /echo
contains "/echo prints the preprocessed script" "option expression off"
if grep -q '^# Vennacot' "$work/out"; then echo "FAIL /echo kept a comment"; failures=$((failures + 1)); fi
if grep -q '#__LINE__' "$work/out"; then echo "FAIL /echo kept the line macro"; failures=$((failures + 1)); fi

# The report, with no INI file anywhere: the per-user path is named and created.
fresh_home
app_dir=$(dirname "$(readlink -f "$vennacot")")
user_dir="$XDG_CONFIG_HOME/vennacot"
expect "/CONFIG reports" 0 "" -- "$vennacot" /CONFIG
contains "report title" "Program Configuration v1.04 14th May 2023"
contains "application path" "Application path:          $app_dir/"
contains "per-user INI path" "Configuration (INI) file:  $user_dir/vennacot.ini"
contains "unconfigured script" "/SCRIPT       Script       Unconfigured"
[ -d "$user_dir" ] && echo "ok   per-user folder created" || { echo "FAIL per-user folder missing"; failures=$((failures + 1)); }
if grep -q $'\e' "$work/out"; then echo "FAIL report in a pipe carries escape sequences"; failures=$((failures + 1)); fi

# An INI file in the per-user folder.
fresh_home
mkdir -p "$user_dir"
printf '[Config]\r\nSilent=yes\r\nShowDemo=0\r\nSoundLeft=%%HOME%%\\missing.wav ; a comment\r\nScript=%%HOME%%\\my.tcl\r\n' > "$user_dir/vennacot.ini"
touch "$HOME/my.tcl"
expect "/Info with a per-user INI" 0 "" -- "$vennacot" /Info
contains "silent from the INI" "/SILENT       Silent       True"
contains "demo stays false" "/DEMO         ShowDemo     False"
contains "expanded script path" "/SCRIPT       Script       $HOME/my.tcl"
contains "missing sound listed" "/SOUNDLEFT    SoundLeft    $HOME/missing.wav"
expect "INI switches reach the script" 0 "" -- "$probe"
contains "argc counts program path and INI switches" "argc 6"

# In a terminal the missing sound is light red.
if command -v python3 > /dev/null; then
  python3 - "$vennacot" > "$work/out" <<'PY'
import fcntl, os, pty, struct, sys, termios
pid, fd = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
    os.execv(sys.argv[1], [sys.argv[1], "/config"])
data = b""
while True:
    try:
        chunk = os.read(fd, 65536)
    except OSError:
        break
    if not chunk:
        break
    data += chunk
os.waitpid(pid, 0)
sys.stdout.write(data.decode("utf-8", "replace"))
PY
  contains "missing sound in light red on a terminal" $'\e[0;91;40m/SOUNDLEFT    SoundLeft    '
fi

# An INI file beside the program wins over the per-user one.
mkdir -p "$work/app"
cp "$vennacot" "$work/app/vennacot"
printf '[Config]\nNoOpenSignal=true\n' > "$work/app/vennacot.ini"
expect "INI beside the program" 0 "" -- "$work/app/vennacot" /config
contains "INI path beside the program" "Configuration (INI) file:  $work/app/vennacot.ini"
contains "flag from the program's INI" "/NOOPEN       NoOpenSignal True"
contains "per-user INI not read" "/SILENT       Silent       False"

# The script's own exit status is not the program's.
fresh_home
expect "exit 3 in the script still gives 0" 0 "" -- "$probe" a b
contains "script ran" "argc 3"

echo "$failures failed"
[ "$failures" = 0 ]
