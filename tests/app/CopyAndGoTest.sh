#!/usr/bin/env bash
# korimbo --copy as a desktop shortcut runs it: under Xvfb, on a session bus
# of its own with a stand-in notification service, one password of the
# profile goes to the clipboard, the notification says so with the profile's
# name, and the program is gone, the clipboard cleared, after the delay.
# Then --help and --version answer on standard output without a display.
#   CopyAndGoTest.sh KORIMBO FAKE_NOTIFICATIONS
set -uo pipefail
program=$(realpath "$1") fake=$(realpath "$2")
for tool in Xvfb dbus-run-session xclip; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help) || fail "--help exited with $?"
[[ $help == "Usage: korimbo [OPTION]..."* ]] || fail "--help gave: $help"
[[ $help == *--copy* && $help == *--profile=NAME* ]] || fail "--help does not name --copy and --profile"
version=$(env -u DISPLAY "$program" --version) || fail "--version exited with $?"
[[ $version =~ ^korimbo\ v[0-9] ]] || fail "--version gave: $version"

cat >"$work/Korimbo.ini" <<'INI'
[Options]
ClearClipboardSeconds=3
[RNG]
UseRNG=1
[Profile bank]
PasswordLength=16
TargetPasswordByLength=1
UseSpace=0
INI

cat >"$work/session.sh" <<'SESSION'
set -uo pipefail
program=$1 fake=$2 work=$3
"$fake" "$work/notifications" &
fake_pid=$!
for _ in $(seq 100); do [ -e "$work/notifications" ] && break; sleep 0.05; done
cd "$work"
start=$(date +%s)
QT_QPA_PLATFORM=xcb "$program" --copy --profile=BANK &
pid=$!
# A start on a busy machine can take several seconds: waited for up to 30.
password=
for _ in $(seq 300); do
    password=$(xclip -o -selection clipboard 2>/dev/null) && [ -n "$password" ] && break
    sleep 0.1
done
echo "password=$password"
wait "$pid"
echo "status=$?"
echo "seconds=$(($(date +%s) - start))"
echo "after=$(xclip -o -selection clipboard 2>/dev/null)"
echo "notified=$(cat "$work/notifications")"

# Something else copied ends it at once, and what was copied stays.
sed -i "s/ClearClipboardSeconds=3/ClearClipboardSeconds=600/" Korimbo.ini
QT_QPA_PLATFORM=xcb "$program" --copy &
pid=$!
for _ in $(seq 300); do
    [ -n "$(xclip -o -selection clipboard 2>/dev/null)" ] && break
    sleep 0.1
done
start=$(date +%s)
echo -n "mine" | xclip -i -selection clipboard
wait "$pid"
echo "taken_status=$?"
echo "taken_seconds=$(($(date +%s) - start))"
echo "taken_after=$(xclip -o -selection clipboard 2>/dev/null)"
kill "$fake_pid"
SESSION

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
output=$(timeout 120 "$here/../support/x-session.sh" dbus-run-session -- bash "$work/session.sh" "$program" "$fake" "$work" 2>&1)
value() { sed -n "s/^$1=//p" <<<"$output" | head -1; }
password=$(value password)
[ ${#password} -eq 16 ] || fail "the clipboard held '${password}', not a password of 16 characters"
[[ $password != *" "* ]] || fail "the password '$password' has a space, which the profile leaves out"
[ "$(value status)" = 0 ] || fail "korimbo --copy ended with status '$(value status)'"
seconds=$(value seconds)
{ [ -n "$seconds" ] && [ "$seconds" -ge 2 ] && [ "$seconds" -le 40 ]; } || fail "it ended after ${seconds} s, not after the 3 s delay"
[ -z "$(value after)" ] || fail "the clipboard still held '$(value after)' when it had gone"
[ "$(value notified)" = "Korimbo - bank|Password copied; the clipboard is cleared in 3 seconds" ] ||
    fail "the notification was '$(value notified)'"
grep -q "Profile=" "$work/Korimbo.ini" && fail "the settings file was written"
[ "$(value taken_status)" = 0 ] || fail "korimbo --copy ended with status '$(value taken_status)' after another copy"
[ "$(value taken_seconds)" -le 5 ] 2>/dev/null || fail "it ran on $(value taken_seconds) s after another copy"
[ "$(value taken_after)" = mine ] || fail "the copy made meanwhile became '$(value taken_after)'"

if [ "$failures" -ne 0 ]; then
    echo "$output"
    exit 1
fi
echo "korimbo --copy: a password of the profile, notified, cleared and gone after the delay"
