#!/usr/bin/env bash
# doc-commands.sh SOURCE BUILD WORK [PAGE...]
# Runs the commands of the docs as a reader would, from the pages themselves:
# every fenced block of shell commands (```sh) carries a mark on the line
# before it, which says how it is checked:
#   <!-- doc-test -->             run; it must end with 0
#   <!-- doc-test: exit N -->     run; it must end with N
#   <!-- doc-test: windows -->    commands for a cmd.exe prompt: run under
#                                 Wine when it is given (below), else not
#   <!-- doc-test: windows, set-up -->  the same, run before the page's
#                                 other Windows blocks wherever it stands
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
#
# The Windows blocks run when UX7_DOC_WINE names Wine's wine64 and
# UX7_DOC_WINDOWS_BUILD the 64-bit Windows build (its bin/ holds Qarn.exe and
# Vusk.exe): a page's Windows blocks are one session at a cmd.exe prompt, as
# a reader types them, so a block goes on in the folder and with the
# variables an earlier one left. They run as one batch file under
# "wine64 cmd /c", its set-up blocks first, then the others in page order,
# from the top folder of the page's scratch copy, with USERPROFILE a scratch
# folder of the page's own (its path holds a blank, as many profiles' do),
# after the page's other blocks. Each command line must leave %ERRORLEVEL%
# 0, or the block fails there, unless the next command line reads it (a
# program's exit code, shown by "echo %ERRORLEVEL%") or it reads it itself;
# every command line that does not read it starts with it 0. A Windows
# block holds one command a line and states its output on lines
# "rem #> TEXT" (a comment at the prompt), checked as above. A session in
# which a block failed and Wine did not start a program (its "Internal
# error.") runs once more.
# The pages name the 32-bit deliverables in build-win32\bin\, which the
# project's machines cannot run (docs/building.md): the scratch copy's
# build-win32\bin holds the 64-bit build's Qarn.exe and Vusk.exe in their
# place. Wine runs with the caller's HOME and
# WINEPREFIX (a prefix made once; its Z: drive is the root folder).
# UX7_DOC_ONLY_WINDOWS=1 runs the Windows blocks alone.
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

# Wine and the 64-bit Windows build, when given, for the Windows blocks.
wine="${UX7_DOC_WINE:-}" windows_build="${UX7_DOC_WINDOWS_BUILD:-}" only_windows="${UX7_DOC_ONLY_WINDOWS:-}"
if [ -n "$wine$windows_build" ]; then
  command -v "$wine" >/dev/null || { echo "UX7_DOC_WINE: no program '$wine'"; exit 2; }
  windows_build="$(cd "$windows_build" 2>/dev/null && pwd)"
  [ -f "$windows_build/bin/Qarn.exe" ] && [ -f "$windows_build/bin/Vusk.exe" ] ||
    { echo "UX7_DOC_WINDOWS_BUILD: no bin/Qarn.exe and bin/Vusk.exe in '${UX7_DOC_WINDOWS_BUILD:-}'"; exit 2; }
  # The session's batch file names the work folder: a % there would be read
  # as a variable.
  case "$work" in *%*) echo "WORK: no '%' in its path for the Windows blocks: '$work'"; exit 2 ;; esac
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

# The first statement of block $1 that its output $2 lacks (in order), or
# nothing when it holds them all; $3 "windows" for a Windows block, whose
# statements are "rem #> " lines.
missing_output() {
  awk -v windows="$3" '
    FNR == NR {
      if (windows == "windows" ? sub(/^[ \t]*[Rr][Ee][Mm][ \t]+#> ?/, "") : sub(/^[ \t]*#> ?/, "")) want[++n] = $0
      next
    }
    { sub(/\r$/, ""); sub(/[ \t]+$/, "") }
    i < n {
      w = want[i + 1]; sub(/[ \t]+$/, "", w)
      if (w ~ /\.\.\.$/ ? index($0, substr(w, 1, length(w) - 3)) == 1 : $0 == w) i++
    }
    END { if (i < n) print want[i + 1] }
  ' "$1" "$2"
}

# Shows block $1 and the end of its output, for a block that failed.
show_block() {
  sed 's/^/    | /' "$blocks/$1.sh"
  echo "  its output ends:"
  tail -n 15 "$blocks/$1.out" | sed 's/^/    /'
  failed=$((failed + 1))
}

# Reports block $2 of the page ($1 its place) by its code $3, the code its
# mark asks for $4, and its statements ($5: "windows" for a Windows block).
report() {
  local where="$1" n="$2" code="$3" expected="$4" kind="${5:-}" lacks=""
  ran=$((ran + 1))
  [ "$code" = "$expected" ] && lacks="$(missing_output "$blocks/$n.sh" "$blocks/$n.out" "$kind")"
  if [ "$code" != "$expected" ]; then
    echo "FAILED: $where ended with $code, not $expected:"
  elif [ -n "$lacks" ]; then
    echo "FAILED: $where: its output has no line '$lacks':"
  else
    echo "ok: $where"
    return
  fi
  show_block "$n"
}

# The files of a copy, one a line, but its build/.
files_of() { (cd "$1" && find . -path ./build -prune -o \( -type f -o -type l \) -print | LC_ALL=C sort); }

# The page's scratch copy and home, made at its first block that runs.
make_copy() {
  [ -z "$copy" ] || return 0
  copy="$work/copies/$name"
  copy_checkout "$copy"
  ln -s "$build" "$copy/build"
  if [ -n "$wine" ]; then
    mkdir -p "$copy/build-win32/bin"
    ln -s "$windows_build/bin/Qarn.exe" "$windows_build/bin/Vusk.exe" "$copy/build-win32/bin/"
  fi
  files_of "$copy" >"$blocks/files-before"
  home="$work/homes/$name"
  mkdir -p "$home"
}

# A Unix path as Wine's Z: drive names it.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Block $1 as the session's batch file runs it. Each command line (not a
# blank or "rem" line) runs with %ERRORLEVEL% 0, but one that reads it; one
# that leaves it other than 0 ends the block there, unless the next command
# line reads it (a program's exit code that the page shows) or it reads it
# itself. A block that gets to its end ended well.
session_block() {
  sed 's/\r$//' "$blocks/$1.sh" | awk -v n="$1" '
    function passive(l) { l = tolower(l); return l ~ /^[ \t]*$/ || l ~ /^[ \t]*rem([ \t]|$)/ || l ~ /^[ \t]*::/ }
    function reads(l) { return tolower(l) ~ /errorlevel/ }
    { line[NR] = $0 }
    END {
      for (i = 1; i <= NR; i++) {
        l = line[i]
        if (passive(l)) { printf "%s\r\n", l; continue }
        if (!reads(l)) printf "(call )\r\n"
        printf "%s\r\n", l
        next_reads = 0
        for (j = i + 1; j <= NR; j++) if (!passive(line[j])) { next_reads = reads(line[j]); break }
        if (reads(l) || next_reads) continue
        printf "if not \"%%ERRORLEVEL%%\"==\"0\" (\r\necho.\r\n"
        printf "echo ux7-doc-test-block %s failed at line %d with %%ERRORLEVEL%%\r\ngoto ux7_block_%s_end\r\n)\r\n", n, i, n
      }
      printf "echo.\r\necho ux7-doc-test-block %s ended\r\n:ux7_block_%s_end\r\n", n, n
    }'
}

# Runs the page's Windows blocks ($blocks/windows: "<number> <place>" each,
# in the session's order) as one cmd.exe session, with USERPROFILE $1: each
# block's output goes to $blocks/<number>.out, and $blocks/<number>.code
# gets "0" for a block that ended well, or the number of its line that
# failed and that line's %ERRORLEVEL%.
run_windows_session() {
  local n where profile="$1" order=""
  mkdir -p "$profile"
  {
    printf '@echo off\r\n'
    printf 'cd /d "%s"\r\n' "$(windows_path "$copy")"
    printf 'set "USERPROFILE=%s"\r\n' "$(windows_path "$profile")"
    while read -r n where; do
      order+=" $n"
      rm -f "$blocks/$n.out" "$blocks/$n.code"
      session_block "$n"
    done <"$blocks/windows"
  } >"$blocks/session.bat"
  (cd "$blocks" && WINEDEBUG="${WINEDEBUG:--all}" timeout 900 "$wine" cmd /c session.bat) \
    </dev/null >"$blocks/session.out" 2>&1
  awk -v dir="$blocks" -v order="$order" '
    BEGIN { count = split(order, number, " "); k = 1 }
    k > count { next }
    {
      line = $0; sub(/\r$/, "", line)
      code = ""
      if (line == "ux7-doc-test-block " number[k] " ended") code = "0"
      else if (line ~ "^ux7-doc-test-block " number[k] " failed at line [0-9]+ with -?[0-9]+$") {
        split(line, f, " "); code = f[6] " " f[8]
      }
      if (code != "") {
        print code > (dir "/" number[k] ".code"); close(dir "/" number[k] ".code")
        k++
        next
      }
      print line >> (dir "/" number[k] ".out")
    }
  ' "$blocks/session.out"
}

# A line of Wine's that says a program was not started at all: start's
# (ShellExecuteEx) or cmd's own, for the error Wine now and then gives a
# process start on a busy machine, ERROR_INTERNAL_ERROR ("Internal error.").
not_started() {
  tr -d '\r' <"$blocks/session.out" |
    grep -m 1 -E "^ShellExecuteEx failed: Internal error\.$|^Can't recognize '.*' as an internal or external command, or batch script\.$"
}

# What keeps Windows block $1 from the session, if anything: a bare "#>"
# line (a command at the prompt), or a command carried on to the next line,
# where the session's checks would break it.
refused() {
  if grep -q '^[ \t]*#>' "$blocks/$1.sh"; then
    echo "a Windows block states its output on 'rem #> ' lines ('#>' is a command at the prompt)"
  elif grep -q '[(^][ \t]*$' "$blocks/$1.sh"; then
    echo "a Windows block holds one command a line (no '(' or '^' at a line's end)"
  fi
}

# Runs the page's Windows blocks as one session, and reports each. A
# session in which a block failed and Wine did not start a program runs
# once more, from a fresh profile folder: a program that no start reached
# changed nothing, and a block that fails for any other reason fails again.
run_windows_blocks() {
  local n where code line text why again=""
  make_copy
  mv "$blocks/windows" "$blocks/windows-all"
  while read -r n where; do
    [ -n "$(refused "$n")" ] || echo "$n $where"
  done <"$blocks/windows-all" >"$blocks/windows"
  run_windows_session "$work/profiles/$name/Doc User"
  while read -r n where; do
    [ "$(cat "$blocks/$n.code" 2>/dev/null)" = 0 ] || { again="$(not_started)"; break; }
  done <"$blocks/windows"
  if [ -n "$again" ]; then
    echo "again: the Windows blocks of $page, as Wine did not start a program: $again"
    run_windows_session "$work/profiles/$name-again/Doc User"
  fi
  while read -r n where; do
    touch "$blocks/$n.out"
    code="$(cat "$blocks/$n.code" 2>/dev/null)" why="$(refused "$n")"
    if [ -n "$why" ]; then
      echo "FAILED: $where: $why"
      failed=$((failed + 1))
    elif [ -z "$code" ]; then
      echo "FAILED: $where: the session ended before the block did; its output ends:"
      tail -n 15 "$blocks/session.out" | sed 's/^/    /'
      failed=$((failed + 1))
    elif [ "$code" = 0 ]; then
      report "$where" "$n" 0 0 windows
    else
      ran=$((ran + 1))
      line="${code% *}" text="$(sed -n "${code% *}p" "$blocks/$n.sh" | tr -d '\r')"
      echo "FAILED: $where: its line $line ('$text') ended with ${code#* }, not 0:"
      show_block "$n"
    fi
  done <"$blocks/windows-all"
}

for page in "${pages[@]}"; do
  file="$source/$page"
  [ -f "$file" ] || { echo "FAILED: $page: no such page"; failed=$((failed + 1)); continue; }
  name="${page//\//_}"
  blocks="$work/blocks/$name"
  mkdir -p "$blocks"
  : >"$blocks/index"
  : >"$blocks/windows"
  : >"$blocks/windows-rest"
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
    windows | "windows, set-up")
      if [ -n "$wine" ]; then
        if [ "$mark" = windows ]; then echo "$n $where" >>"$blocks/windows-rest"; else echo "$n $where" >>"$blocks/windows"; fi
      else
        echo "skipped (needs Windows): $where"
        skipped=$((skipped + 1))
      fi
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
    if [ -n "$only_windows" ]; then
      echo "skipped (the Windows blocks alone asked): $where"
      skipped=$((skipped + 1))
      continue
    fi
    make_copy
    (cd "$copy" && HOME="$home" bash -e -o pipefail "$blocks/$n.sh") </dev/null >"$blocks/$n.out" 2>&1
    report "$where" "$n" "$?" "$expected"
  done <"$blocks/index"
  cat "$blocks/windows-rest" >>"$blocks/windows"
  [ -s "$blocks/windows" ] && run_windows_blocks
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
