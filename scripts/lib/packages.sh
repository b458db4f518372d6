# Installs the Debian packages a script needs when they are missing, so that
# scripts/demo and scripts/test work on a fresh machine. Sourced by both.
#
#   needpackages build   compiler, CMake and ncurses: enough to build and run
#                        the programs (scripts/demo)
#   needpackages test    all that, and what the tests, the fuzzing, the
#                        manual page checks and the printing tests use
#                        (scripts/test)

needpackages() {
  local need=()
  command -v cmake >/dev/null || need+=(cmake)
  command -v make >/dev/null || need+=(make)
  command -v g++ >/dev/null || need+=(g++)
  [ -f /usr/include/ncursesw/curses.h ] || need+=(libncurses-dev)
  if [ "${1:-build}" = test ]; then
    command -v clang++ >/dev/null || need+=(clang)
    [ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev libgmock-dev)
    ls /usr/lib/llvm-14/lib/clang/14*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
      need+=(libclang-rt-14-dev)
    command -v mandoc >/dev/null || need+=(mandoc)
    command -v tmux >/dev/null || need+=(tmux)
    # A CUPS server of the tests' own prints to network printers they play;
    # the AppSocket backend is in cups, lp in cups-client.
    [ -x /usr/sbin/cupsd ] || need+=(cups)
    command -v lp >/dev/null || need+=(cups-client)
  fi
  ((${#need[@]})) || return 0

  echo "Installing what is missing: ${need[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
}
