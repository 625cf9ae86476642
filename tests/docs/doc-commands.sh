#!/usr/bin/env bash
# doc-commands.sh SOURCE BUILD WORK [PAGE...]
# Runs the commands of the docs as a reader would, from the pages themselves:
# every fenced block of shell commands (```sh) carries a mark on the line
# before it, which says how it is checked:
#   <!-- doc-test -->             run; it must end with 0
#   <!-- doc-test: exit N -->     run; it must end with N
#   <!-- doc-test: windows -->    needs Windows: not run here
#   <!-- doc-test: long, WHY -->  more than seconds of work (a build, the
#                                 whole suite, a benchmark): not run here;
#                                 WHY says what runs it instead
# A block without a mark fails the check. A line "#> TEXT" in a block is
# output the block states: its output must hold each such line, whole (a
# CR at its end dropped), in the order given; "#> TEXT..." takes a line
# that begins with TEXT. The blocks of one page run in order, each in a
# fresh bash with -e and pipefail, from the top folder of a scratch copy of
# the checkout (its tracked files as they stand) whose build/ is BUILD, with
# HOME a scratch folder of the page's own; a page's blocks share both, so a
# later block may use what an earlier one made. Blocks work in folders of
# their own outside the checkout (under ~): a file a page's blocks leave in
# the copy fails the check. PAGE (relative to SOURCE) picks pages; by
# default README.md, docs/*.md and sample/README.md.
set -uo pipefail
source="$(cd "${1:?SOURCE}" && pwd)" build="$(cd "${2:?BUILD}" && pwd)" work="${3:?WORK}"
shift 3
rm -rf "$work" && mkdir -p "$work" && work="$(cd "$work" && pwd)" || exit 2

pages=("$@")
if [ "${#pages[@]}" = 0 ]; then
  pages=(README.md)
  for page in "$source"/docs/*.md; do pages+=("docs/${page##*/}"); done
  pages+=(sample/README.md)
fi

# The checkout's files, as a fresh clone has them (a folder that is not the
# top of a git checkout, such as this test's own copy inside a build folder:
# all but the build and output folders).
copy_checkout() {
  local to="$1"
  mkdir -p "$to"
  if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source" && pwd -P)" ]; then
    (cd "$source" && git ls-files -z --cached | xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' _ |
      tar --null -T - -cf -) | tar -C "$to" -xf -
  else
    (cd "$source" && tar --exclude='./build*' --exclude=./run-output --exclude=./.git -cf - .) | tar -C "$to" -xf -
  fi
}

ran=0 skipped=0 failed=0
# Splits a page into its blocks: one file each under $2, and a line a block
# in $2/index: "<number> <line of the fence> <mark>" (mark "none" when the
# line before the fence is no doc-test mark).
split_page() {
  awk -v dir="$2" '
    function mark_of(line,   m) {
      if (line !~ /^[ \t]*<!-- doc-test(:[^>]*)? -->[ \t]*$/) return "none"
      m = line
      sub(/^[ \t]*<!-- doc-test:?[ \t]*/, "", m)
      sub(/[ \t]*-->[ \t]*$/, "", m)
      return m == "" ? "run" : m
    }
    !inside && /^[ \t]*```/ {
      fence = $0; sub(/^[ \t]*/, "", fence)
      lang = fence; sub(/^```[ \t]*/, "", lang); sub(/[ \t].*$/, "", lang)
      inside = 1
      shell = (lang == "sh" || lang == "bash" || lang == "shell" || lang == "console")
      if (shell) {
        n++
        file = dir "/" n ".sh"
        printf "" > file
        print n, NR, mark_of(previous) >> (dir "/index")
        indent = $0; sub(/```.*/, "", indent)
      }
      previous = $0
      next
    }
    inside && /^[ \t]*```[ \t]*$/ { inside = 0; if (shell) close(file); shell = 0; previous = $0; next }
    inside && shell { line = $0; if (indent != "" && index(line, indent) == 1) line = substr(line, length(indent) + 1); print line >> file }
    { if ($0 !~ /^[ \t]*$/ || inside) previous = $0 }
  ' "$1"
}

# The first "#> " line of block $1 that its output $2 lacks (in order), or
# nothing when it holds them all.
missing_output() {
  awk '
    FNR == NR { if (sub(/^[ \t]*#> ?/, "")) want[++n] = $0; next }
    { sub(/\r$/, ""); sub(/[ \t]+$/, "") }
    i < n {
      w = want[i + 1]; sub(/[ \t]+$/, "", w)
      if (w ~ /\.\.\.$/ ? index($0, substr(w, 1, length(w) - 3)) == 1 : $0 == w) i++
    }
    END { if (i < n) print want[i + 1] }
  ' "$1" "$2"
}

# The files of a copy, one a line, but its build/.
files_of() { (cd "$1" && find . -path ./build -prune -o \( -type f -o -type l \) -print | LC_ALL=C sort); }

for page in "${pages[@]}"; do
  file="$source/$page"
  [ -f "$file" ] || { echo "FAILED: $page: no such page"; failed=$((failed + 1)); continue; }
  name="${page//\//_}"
  blocks="$work/blocks/$name"
  mkdir -p "$blocks"
  : >"$blocks/index"
  split_page "$file" "$blocks"
  copy=""
  while read -r n line mark; do
    where="$page:$line"
    case "$mark" in
    none)
      echo "FAILED: $where: a block of commands without a doc-test mark on the line before it"
      failed=$((failed + 1))
      continue
      ;;
    windows)
      echo "skipped (needs Windows): $where"
      skipped=$((skipped + 1))
      continue
      ;;
    long,*)
      echo "skipped (${mark#long, }): $where"
      skipped=$((skipped + 1))
      continue
      ;;
    run) expected=0 ;;
    "exit "[0-9]*) expected="${mark#exit }" ;;
    *)
      echo "FAILED: $where: unknown doc-test mark '$mark'"
      failed=$((failed + 1))
      continue
      ;;
    esac
    if [ -z "$copy" ]; then
      copy="$work/copies/$name"
      copy_checkout "$copy"
      ln -s "$build" "$copy/build"
      files_of "$copy" >"$blocks/files-before"
      home="$work/homes/$name"
      mkdir -p "$home"
    fi
    (cd "$copy" && HOME="$home" bash -e -o pipefail "$blocks/$n.sh") </dev/null >"$blocks/$n.out" 2>&1
    code=$?
    ran=$((ran + 1))
    lacks=""
    [ "$code" = "$expected" ] && lacks="$(missing_output "$blocks/$n.sh" "$blocks/$n.out")"
    if [ "$code" != "$expected" ]; then
      echo "FAILED: $where ended with $code, not $expected:"
    elif [ -n "$lacks" ]; then
      echo "FAILED: $where: its output has no line '$lacks':"
    else
      echo "ok: $where"
      continue
    fi
    sed 's/^/    | /' "$blocks/$n.sh"
    echo "  its output ends:"
    tail -n 15 "$blocks/$n.out" | sed 's/^/    /'
    failed=$((failed + 1))
  done <"$blocks/index"
  if [ -n "$copy" ]; then
    files_of "$copy" | LC_ALL=C comm -13 "$blocks/files-before" - >"$blocks/files-left"
    if [ -s "$blocks/files-left" ]; then
      echo "FAILED: $page: its blocks left files in the checkout:"
      head -n 10 "$blocks/files-left" | sed 's/^/    /'
      failed=$((failed + 1))
    fi
  fi
done
echo "$ran ran, $skipped skipped (not run here), $failed failed"
[ "$failed" = 0 ]
