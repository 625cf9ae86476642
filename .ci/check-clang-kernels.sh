#!/usr/bin/env bash
# Compiles the processor kernels (the sources that name a target instruction
# set or include the x86 intrinsics) with clang, as the fuzzing build
# (tests/fuzz/run-fuzzers.sh) does: a form only GCC honours, such as
# "#pragma GCC target", breaks that build. The compile commands are the
# normal build's (BUILD/compile_commands.json) with clang++ for g++; the
# objects go nowhere. Only errors count: clang's own warnings are not the
# GCC build's.
#
#   .ci/check-clang-kernels.sh [BUILD]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
database=$build/compile_commands.json
[ -f "$database" ] || { echo "check-clang-kernels: no $database (configure $build first)" >&2; exit 2; }
clang=${UX7_CLANG:-clang++}
command -v "$clang" >/dev/null || { echo "check-clang-kernels: $clang is missing (UX7_FUZZ=1 ./setup.sh installs it)" >&2; exit 2; }

mapfile -t kernels < <(git grep -l -E 'target\("|#include <[a-z0-9]*intrin\.h>' -- engine sound platform generator)
[ ${#kernels[@]} -gt 0 ] || { echo "check-clang-kernels: no kernel sources found" >&2; exit 2; }

mapfile -t batches < <(find "$(cd "$build" && pwd)" -path '*.unity/*.cpp' -not -path '*/CMakeFiles/*')
failed=0
for file in "${kernels[@]}"; do
  path=$(pwd)/$file
  # CMake writes one "command" line per source, ending in "-c <absolute path>";
  # a source of a unity batch (cmake/Ux7Unity.cmake) is compiled as its
  # batch is.
  line=$(grep -F -- "-c $path\"" "$database" | head -1 || true)
  if [ -z "$line" ]; then
    for batch in "${batches[@]}"; do
      grep -qF -- "/$file\"" "$batch" || continue
      line=$(grep -F -- "-c $batch\"" "$database" | head -1 || true)
      [ -n "$line" ] && break
    done
  fi
  if [ -z "$line" ]; then
    # Not compiled on this platform (another platform's file).
    case $file in
      platform/windows/*) continue ;;
    esac
    echo "check-clang-kernels: $file is not in $database" >&2
    failed=1
    continue
  fi
  line=${line#*\"command\": \"}
  line=${line%\",}
  line=${line//\\\"/\"}
  line=${line//\\\\/\\}
  eval "set -- $line"
  shift  # the compiler
  args=()
  while [ $# -gt 0 ]; do
    case $1 in
      -o) args+=(-o /dev/null); shift ;;
      -c) args+=(-c "$path"); shift ;;
      -W*) ;;  # the GCC build's warnings
      *) args+=("$1") ;;
    esac
    shift
  done
  if ! "$clang" -w "${args[@]}"; then
    echo "check-clang-kernels: $file does not compile with clang" >&2
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "check-clang-kernels: ${#kernels[@]} kernel sources compile with clang"
exit $failed
