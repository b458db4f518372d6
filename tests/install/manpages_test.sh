#!/usr/bin/env bash
# The manual pages render without a warning: mandoc's lint when mandoc is
# there, else man's own warnings. Exits 77 (skipped) with neither.
# Usage: manpages_test.sh PAGE...
set -uo pipefail

status=0
if command -v mandoc >/dev/null; then
  mandoc -T lint -W warning "$@" || status=1
elif command -v man >/dev/null; then
  for page in "$@"; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
      echo "$page: $warnings" >&2
      status=1
    fi
  done
else
  echo "neither mandoc nor man is installed"
  exit 77
fi
exit $status
