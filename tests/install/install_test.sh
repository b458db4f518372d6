#!/usr/bin/env bash
# Installs the build into a temporary prefix the way the README tells a sysop
# to, and checks what lands where: the programs (run from there), their
# manual pages, and the scheduled callout runs, whose units systemd-analyze
# verifies when it is there. Usage: install_test.sh BUILD_DIR
set -euo pipefail

build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

installed=(bin/vbooth share/man/man1/vbooth.1
           bin/vdialer share/man/man8/vdialer.8
           lib/systemd/system/vdialer@.service lib/systemd/system/vdialer@.timer
           share/doc/creditbooth/examples/cron.d/creditbooth)
# The sysop utility goes with them wherever it is built.
if [ -e "$build/bin/vsysop" ]; then
  installed+=(bin/vsysop share/man/man8/vsysop.8)
fi
for f in "${installed[@]}"; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done

for program in vbooth vdialer; do
  got=$("$prefix/bin/$program" --version)
  [ "$got" = "$program (CreditBooth) 2.20c" ] || fail "$program --version said: $got"
done

# The service starts the program where this install put it, named after the
# door directory's link.
service="$prefix/lib/systemd/system/vdialer@.service"
want="ExecStart=@$prefix/bin/vdialer \${BOOTH_DOORDIR}/vdialer \${BOOTH_AUTHDIR} /NODE%i.CFG"
grep -qxF "$want" "$service" || fail "vdialer@.service does not start $prefix/bin/vdialer: $(grep ExecStart= "$service")"
grep -qx "User=bbs" "$service" || fail "vdialer@.service does not name the BBS user"

if command -v systemd-analyze >/dev/null; then
  # Silent when the units are sound; Documentation= must name an installed page.
  out=$(MANPATH="$prefix/share/man" systemd-analyze verify "$service" "$prefix/lib/systemd/system/vdialer@.timer" 2>&1) ||
    fail "systemd-analyze verify: $out"
  [ -z "$out" ] || fail "systemd-analyze verify: $out"
else
  echo "systemd-analyze is not installed: units not verified"
fi
echo "installed and checked in $prefix"
