#!/usr/bin/env bash
# The 64-bit Windows build under Wine (wine64): the test programs that need
# neither a JVM nor a GL context, then the Windows blocks of the docs (the
# doc-command test's), then the generators over ./run.sh's steps, compared
# byte for byte with the Linux build's run of the same steps.
#
#   .ci/wine-tests.sh WINDOWS-BUILD LINUX-BUILD
#
# Wine's prefix is made once, in WINDOWS-BUILD/wine, with a home of its own
# (WINDOWS-BUILD/wine-home) whose ALSA configuration makes the default device
# the null plugin: Wine's DirectSound plays there, headless. One wine server
# serves every program and is stopped at the end.
#
# Programs that Wine starts for a Windows program (a death test's process, a
# generator a test runs) leave their parent's process tree; .ci/run runs this
# script as a subreaper (.ci/subreaper) so that their processor time is
# counted with the stage's.
set -euo pipefail
cd "$(dirname "$0")/.."

win="$(cd "${1:?the Windows build folder}" && pwd)"
linux="$(cd "${2:?the Linux build folder}" && pwd)"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
[ -x "$wine" ] || wine="$(command -v wine64)"
[ -x "$wineserver" ] || wineserver="$(command -v wineserver)"

export WINEPREFIX="$win/wine"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs .NET or HTML, and wineboot would look for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="$win/wine-home"
mkdir -p "$HOME"
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"

failed=()
note() { echo "wine: $*"; }

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  note "making the prefix $WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1
fi
# One server for every program, kept until the end, however the script ends
# (a server left running would hold the stage's output open). One that is
# running already is used.
"$wineserver" -p </dev/null >/dev/null 2>&1 || true
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
# Wine's ALSA driver, without asking for PulseAudio first.
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f >/dev/null 2>&1

# ---- The test programs, each from the folder CTest would run it in ----
# They run side by side, test_generator in shards of its own: under Wine a
# program waits for the wine server far more than it computes (each
# generator run is a new Windows process). Four shards keep two cores busy;
# more cost more processor time than they save (on two busy cores six took
# a quarter more, and no less wall time).
#
# Without death tests (UX7_SKIP_DEATH_TESTS=1, tests/support/DeathTests.h):
# each would be a Windows process started by GoogleTest, which ends the
# whole program with status 3 (its message lost in the error stream it
# captures then) when Wine fails the start, as Wine now and then does on a
# busy machine. They check a stopped run's messages, files and exit code,
# the same code on both systems, and the Linux build runs them; the Windows
# side of a stop (the whole exit code a Windows parent reads, the logs kept,
# the commit abandoned) is checked by the suites that run Qarn and Vusk,
# whose starts are tried again when Wine fails them (RunProgram).
export UX7_SKIP_DEATH_TESTS=1
logs="$win/wine-logs"
rm -rf "$logs"
mkdir -p "$logs"
run_suite() {  # program folder shard-count [argument...]
  local program="$1" folder="$2" shards="$3" i
  shift 3
  for ((i = 0; i < shards; i++)); do
    (cd "$win/tests/$folder" &&
      GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$i" "$wine" "$win/bin/$program.exe" "$@"
    ) >"$logs/$program.$i.log" 2>&1 &
    pids+=("$!:$program.$i")
  done
}
pids=()
# Program runs that test nothing of Windows are left to the Linux build too:
# a byte-order mark read as nothing in every kind of file (one reader, the
# same on both systems: OpenTextFile), the missions of every setting
# generated and debriefed (the writer and the reader as a pair), every form
# of LastRun.dat (one parser), and what a step run again after a stop past
# its commit point decides at every such step (the record's match: the
# server's cycle run again from its debriefing, a turn on an empty log; the
# start's exact names of two campaigns in one folder), and a file there but
# not opened at each of Qarn's opens (one reader's stop; the Windows look
# whether a file is there stays, on a file of each kind of folder), and
# every state file cut short or emptied (one reader's stop). Qarn's
# and Vusk's runs on Windows stay: their main paths, rejections, hostile
# logs, kills and commits stopped or failed at every step, a retry's record
# matched (and ./run.sh's steps below, byte for byte).
linux_only="*.AByteOrderMarkIsReadAsNothingInEveryKindOfFile:VuskRoundTrip.*"
linux_only+=":VuskDebrief.ALastRunDatOfNoFormStopsTheRunInEitherMode"
linux_only+=":VuskDebrief.TheCycleRunAgainFromTheDebriefingAfterAGenerateStoppedPastItsCommitEndsAsUndisturbed"
linux_only+=":PacificCampaignProgramTest.ASortieOnAnEmptyEventLogStoppedPastItsCommitEndsOnce"
linux_only+=":CampaignTurnProgramTest.ATurnOnAnEmptyEventLogRunAgainAfterItsCommitChangesNothingMore"
linux_only+=":VuskGenerate.TwoCampaignsInOneFolderLeaveEachOthersWaitingFiles"
linux_only+=":HeldFileProgramTest.EveryOtherFileATurnOrADebriefReadsThereButUnopenedStopsItNothingChanged"
linux_only+=":HeldFileProgramTest.EveryOtherOpenOfANationFileThereButUnopenedStopsTheNewCampaign"
linux_only+=":DamagedStateProgramTest.ACutOrEmptyStateFileSaysWhatIsWrong"
run_suite test_generator generator 4 "--gtest_filter=-$linux_only"
run_suite test_sound sound 1
run_suite test_sound_sse sound 1
run_suite test_platform platform 1
run_suite test_platform_faults platform 1
for entry in "${pids[@]}"; do
  status=0
  wait "${entry%%:*}" || status=$?
  log="$logs/${entry#*:}.log"  # (lines ending in CR LF, as Windows programs write them)
  if [ "$status" = 0 ]; then
    passed="$(grep -E '^\[  PASSED  \]' "$log" | tail -n 1 | tr -d '\r' | sed 's/\.$//')"
    skipped="$(sed -n -E 's/^\[  SKIPPED \] ([0-9]+) tests?, listed below:.*/, \1 skipped/p' "$log" | tail -n 1)"
    note "${entry#*:}: $passed$skipped"
  else
    # The failures, then where the program was when it ended.
    tr -d '\r' <"$log" | grep -B 3 -A 12 -E '^[^ ]*: Failure$|^\[  FAILED  \]' | grep -v '^Running main()' |
      head -n 80 || true
    note "${entry#*:} ended with status $status; its last lines:"
    tr -d '\r' <"$log" | grep -v '^Running main()' | tail -n 3
    failed+=("${entry#*:}")
  fi
done

# ---- The docs' Windows blocks (docs/testing.md, the doc-command test) ----
# Each page's one cmd.exe session, then the test's own reports on its
# Windows fixture; after the suites, so that no start of theirs is made
# while the suites' many starts load Wine.
docs_started=$SECONDS
if UX7_DOC_WINE="$wine" UX7_DOC_WINDOWS_BUILD="$win" UX7_DOC_ONLY_WINDOWS=1 \
     bash tests/docs/doc-commands.sh . "$linux" "$win/doc-commands" >"$logs/docs-windows.log" 2>&1 &&
   UX7_DOC_WINE="$wine" UX7_DOC_WINDOWS_BUILD="$win" \
     bash tests/docs/check-marks.sh . "$linux" "$win/doc-marks" >>"$logs/docs-windows.log" 2>&1; then
  note "the docs' Windows blocks: $(grep -E '^[0-9]+ ran, ' "$logs/docs-windows.log" | head -n 1)" \
    "($((SECONDS - docs_started)) s)"
else
  grep -E '^FAILED|^again: |^    ' "$logs/docs-windows.log" | head -n 80 || true
  failed+=("the docs' Windows blocks")
fi

# ---- The generators over ./run.sh's steps, against the Linux build ----
# Both runs with the same seed (run.sh's) and clock; every file of the two
# output folders, the programs' output among them, must be the same.
compare="$win/generator-steps"
rm -rf "$compare"
export UX7_GEN_TIME=2004-12-17T09:05:00
note "./run.sh --generators, Linux and Windows"
if ./run.sh --generators --build "$linux" --out "$compare/linux" >"$win/generator-steps-linux.log" 2>&1 &&
   WINE="$wine" ./run.sh --generators --wine --build "$win" --out "$compare/windows" \
     >"$win/generator-steps-windows.log" 2>&1; then
  # A run that ends removes its campaign's commit.journal: none is left on
  # either side, and the rest is byte for byte the same.
  if ! diff -r "$compare/linux" "$compare/windows"; then
    failed+=("the generators' output differs between Linux and Windows")
  fi
else
  tail -n 5 "$win"/generator-steps-*.log
  failed+=("./run.sh --generators")
fi

"$wineserver" -k || true
"$wineserver" -w || true

if [ ${#failed[@]} -gt 0 ]; then
  printf 'wine: failed: %s\n' "${failed[@]}"
  exit 1
fi
note "passed"
