#!/usr/bin/env bash
# check-marks.sh SOURCE BUILD WORK
# The doc-command test on a page whose blocks fail in each way it must
# report (fixtures/broken.md): it must fail, name each failing block by its
# line (and a page whose blocks leave a file in the checkout), and pass the
# good ones; given Wine, the same for Windows blocks (fixtures/windows.md).
set -uo pipefail
source="$1" build="$2" work="$3"
here="$source/tests/docs"
out="$work.log"
env -u UX7_DOC_WINE -u UX7_DOC_WINDOWS_BUILD -u UX7_DOC_ONLY_WINDOWS bash "$here/doc-commands.sh" "$here/fixtures" "$build" "$work" broken.md \
  >"$out" 2>&1
code=$?
cat "$out"
failed=0
expect() {  # expect <description> <line the output must hold>
  if grep -qxF "$2" "$out"; then echo "ok: $1"; else echo "FAILED: $1: no line '$2'"; failed=1; fi
}
[ "$code" = 1 ] && echo "ok: the test fails" || { echo "FAILED: the test ended with $code, not 1"; failed=1; }
expect "a block that ends with 0" "ok: broken.md:6"
expect "a block that reads what an earlier one made" "ok: broken.md:13"
expect "a program that is not there" "FAILED: broken.md:20 ended with 127, not 0:"
expect "an exit code other than the page's" "FAILED: broken.md:27 ended with 0, not 3:"
expect "a command that fails in the middle" "FAILED: broken.md:34 ended with 1, not 0:"
expect "a block without a mark" \
  "FAILED: broken.md:41: a block of commands without a doc-test mark on the line before it"
expect "an unknown mark" "FAILED: broken.md:48: unknown doc-test mark 'maybe'"
expect "a block that needs Windows" "skipped (needs Windows): broken.md:55"
expect "a long block" "skipped (nothing runs it): broken.md:60"
expect "a block whose output holds what it states" "ok: broken.md:68"
expect "a block whose output lacks a line it states" "FAILED: broken.md:78: its output has no line '1':"
expect "a block whose output is in another order" "FAILED: broken.md:86: its output has no line 'first':"
expect "a block that leaves a file in the checkout" "FAILED: broken.md: its blocks left files in the checkout:"
expect "the file it left" "    ./left-here.txt"
expect "the count" "9 ran, 2 skipped (not run here), 8 failed"
if grep -q "not reached" "$work/blocks/broken.md/5.out"; then echo "FAILED: the block went on after false"; failed=1; fi

# With Wine and the 64-bit Windows build (UX7_DOC_WINE, UX7_DOC_WINDOWS_BUILD):
# the Windows blocks of fixtures/windows.md, one cmd.exe session.
if [ -n "${UX7_DOC_WINE:-}" ]; then
  bash "$here/doc-commands.sh" "$here/fixtures" "$build" "$work-windows" windows.md >"$out" 2>&1
  code=$?
  cat "$out"
  [ "$code" = 1 ] && echo "ok: the Windows page fails" ||
    { echo "FAILED: the test on the Windows page ended with $code, not 1"; failed=1; }
  expect "a session Wine failed run again" \
    "again: the Windows blocks of windows.md, as Wine did not start a program: ShellExecuteEx failed: Internal error."
  expect "its block passing the second time" "ok: windows.md:9"
  expect "a set-up block" "ok: windows.md:118"
  expect "the 64-bit programs in build-win32\\bin, after the set-up block" "ok: windows.md:20"
  expect "a Windows block that ends with 0" "ok: windows.md:31"
  expect "a block that goes on in the session an earlier one left" "ok: windows.md:43"
  expect "a Windows block whose last command fails" \
    "FAILED: windows.md:57: its line 1 ('type no-such-file.txt') ended with 1, not 0:"
  expect "a Windows block whose command fails in its middle" \
    "FAILED: windows.md:64: its line 2 ('type no-such-file.txt') ended with 1, not 0:"
  expect "a program's code that the next line shows" "ok: windows.md:74"
  expect "a Windows block whose output lacks a line it states" "FAILED: windows.md:85: its output has no line '1':"
  expect "a bare '#>' line" \
    "FAILED: windows.md:94: a Windows block states its output on 'rem #> ' lines ('#>' is a command at the prompt)"
  expect "a command over two lines" \
    "FAILED: windows.md:102: a Windows block holds one command a line (no '(' or '^' at a line's end)"
  expect "a block after them, its code its own" "ok: windows.md:110"
  expect "the Windows count" "10 ran, 0 skipped (not run here), 5 failed"
  if grep -q "not reached" "$work-windows/blocks/windows.md/6.out"; then
    echo "FAILED: the Windows block went on after its failed command"; failed=1
  fi
fi
exit $failed
