#!/usr/bin/env bash
# Checks with clang what a clang build (the fuzzing build, the clang
# sanitizer build) compiles, from the normal build's compile commands
# (BUILD/compile_commands.json, clang++ for g++), the objects going nowhere:
# - the processor kernels (the sources that name a target instruction set or
#   include the x86 intrinsics) compiled whole: a form only GCC honours, such
#   as "#pragma GCC target", breaks the code they make;
# - every other source, syntax only: clang's own warnings (-Wmissing-braces,
#   -Wunknown-pragmas, -Wunused-lambda-capture ...) stop a clang build with
#   UX7_WERROR.
# Each with the build's warnings (-Werror when the build has it); options only
# GCC takes (-Wno-subobject-linkage, which cmake/Ux7Unity.cmake gives GCC
# alone) are left out. As many at once as there are processors.
#
#   .ci/check-clang.sh [BUILD]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
database=$build/compile_commands.json
[ -f "$database" ] || { echo "check-clang: no $database (configure $build first)" >&2; exit 2; }
clang=${UX7_CLANG:-clang++}
command -v "$clang" >/dev/null || { echo "check-clang: $clang is missing (UX7_FUZZ=1 ./setup.sh installs it)" >&2; exit 2; }
root=$(pwd)
build=$(cd "$build" && pwd)

mapfile -t kernels < <(git grep -l -E 'target\("|#include <[a-z0-9]*intrin\.h>' -- engine sound platform generator)
[ ${#kernels[@]} -gt 0 ] || { echo "check-clang: no kernel sources found" >&2; exit 2; }

# CMake writes one "command" line per source, ending in "-c <absolute
# path>"; the compiled source of each, and of the kernels (a kernel of a
# unity batch, cmake/Ux7Unity.cmake, is compiled as its batch is).
mapfile -t commands < <(grep -F '"command": ' "$database")
[ ${#commands[@]} -gt 0 ] || { echo "check-clang: no compile commands in $database" >&2; exit 2; }
declare -A compiled
for line in "${commands[@]}"; do
  source=${line##* -c }
  compiled[${source%\",}]=1
done
mapfile -t batches < <(find "$build" -path '*.unity/*.cpp' -not -path '*/CMakeFiles/*')
failed=0
declare -A whole
for file in "${kernels[@]}"; do
  source=$root/$file
  if [ -z "${compiled[$source]:-}" ]; then
    source=
    for batch in "${batches[@]}"; do
      if grep -qF -- "/$file\"" "$batch" && [ -n "${compiled[$batch]:-}" ]; then
        source=$batch
        break
      fi
    done
  fi
  if [ -z "$source" ]; then
    # Not compiled on this platform (another platform's file).
    case $file in
      platform/windows/*) continue ;;
    esac
    echo "check-clang: $file is not in $database" >&2
    failed=1
    continue
  fi
  whole[$source]=1
done

# One command line of the database, checked: compiled when its source is a
# kernel's, else its syntax.
check_one() {
  local line=$1 source mode=-fsyntax-only
  line=${line#*\"command\": \"}
  line=${line%\",}
  line=${line//\\\"/\"}
  line=${line//\\\\/\\}
  eval "set -- $line"
  shift  # the compiler
  local args=()
  while [ $# -gt 0 ]; do
    case $1 in
      -o) shift ;;
      -c) source=$2; shift ;;
      -Wno-subobject-linkage) ;;
      *) args+=("$1") ;;
    esac
    shift
  done
  case " $UX7_WHOLE " in
    *" $source "*) mode=-c; args+=(-o /dev/null) ;;
  esac
  "$clang" "${args[@]}" "$mode" "$source" || { echo "check-clang: $source does not compile cleanly with clang" >&2; return 1; }
}
export -f check_one
export clang
UX7_WHOLE="${!whole[*]}"
export UX7_WHOLE
printf '%s\0' "${commands[@]}" | xargs -0 -P "$(nproc)" -n 1 bash -c 'check_one "$1"' _ || failed=1
[ $failed -eq 0 ] &&
  echo "check-clang: ${#commands[@]} sources check with clang, ${#whole[@]} of them (the kernels') compiled"
exit $failed
