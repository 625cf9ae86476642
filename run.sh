#!/usr/bin/env bash
# Runs every deliverable as its users run it, on a copy of the sample
# installation in a fresh output folder, and prints what each wrote:
#   Qarn   a new European campaign, two campaign turns on event logs written
#          here as the simulator would after each mission, a debriefing, and
#          a Pacific new campaign;
#   Vusk   generate, debrief (on an event log written here as the server
#          would), generate, on the sample server folder;
#   the Java host (host/com/qorvex/demo): ux7_core draws the sample map's
#          scene from a camera path into PNG frames, and its Pentium 4 build
#          ux7_corep4 the same flight in a few frames; hv_snd plays a
#          positioned scene with a reverb into a WAV file through the
#          wave-file device, and its SSE build hv_snd_sse the same scene.
# A step that fails stops the run with a message naming it, and the exit
# code is 1. A part that the build does not have yet is skipped with a line
# saying so (not a failure).
#
# Usage: ./run.sh [--short] [--generators] [--wine] [--out FOLDER] [--build FOLDER]
#   --short       a short setting (a few small frames, one second of sound), for CI
#   --generators  only the generators' steps (Qarn, Vusk)
#   --wine        the build folder is a Windows build: its Qarn.exe and Vusk.exe
#                 run under Wine (the command in WINE, else wine64 from PATH,
#                 else /usr/lib/wine/wine64, where Debian's wine64 puts it);
#                 with --generators
#   --out         the output folder; it must not exist or be empty
#                 (default: run-output/<UTC date and time>)
#   --build       the build folder (default: build, as ./setup.sh makes it)
set -uo pipefail

root="$(cd "$(dirname "$0")" && pwd)"
build="$root/build"
out=""
short=0
generators_only=0
launcher=()
exe=""
while [ $# -gt 0 ]; do
  case "$1" in
    --short) short=1 ;;
    --generators) generators_only=1 ;;
    --wine) exe=".exe" ;;
    --out) out="${2:?--out needs a folder}"; shift ;;
    --build) build="${2:?--build needs a folder}"; shift ;;
    -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    *) echo "run.sh: unknown argument '$1' (see ./run.sh --help)" >&2; exit 2 ;;
  esac
  shift
done
if [ -n "$exe" ] && [ "$generators_only" = 0 ]; then
  echo "run.sh: --wine runs only the generators: add --generators" >&2
  exit 2
fi
if [ -n "$exe" ]; then
  debian_wine=/usr/lib/wine/wine64
  if [ -n "${WINE:-}" ]; then
    read -r -a launcher <<<"$WINE"
  elif command -v wine64 >/dev/null; then
    launcher=(wine64)
  elif [ -x "$debian_wine" ]; then
    launcher=("$debian_wine")
  else
    echo "run.sh: --wine: no wine64 on PATH nor at $debian_wine (install Debian's wine64, or name the command in WINE)" >&2
    exit 1
  fi
fi

# Frames on the classic terrain path, then on the vertex-buffer path. The
# short setting draws eight on each, so that each path has a frame at six
# sevenths of the flight, where the town lies in view, at a size where the
# town's roofs still show apart.
# The Pentium 4 build draws the flight's first and last frames on each path
# (a few more in the long setting); the SSE build plays the scene for a
# second (two in the long setting, against hv_snd's five).
if [ "$short" = 1 ]; then
  frames=8 vb_frames=8 width=320 height=240 sound_seconds=1 p4_frames=2 sse_seconds=1
else
  frames=100 vb_frames=24 width=640 height=480 sound_seconds=5 p4_frames=8 sse_seconds=2
fi

current_step="start"
fail() {
  echo >&2
  echo "run.sh: FAILED in step '$current_step': $*" >&2
  echo "run.sh: the programs' output is in $out/logs" >&2
  exit 1
}
step() {
  current_step="$1"
  echo
  echo "== $1"
}
skipped=()
skip() {
  echo "   skipped: $*"
  skipped+=("$*")
}

# ---- What the run needs from the build ----
# What makes the build: ./setup.sh the Linux one; the 64-bit Windows one,
# which Wine runs, the commands of docs/building.md ("The Windows builds"),
# into a folder of its own when the one named holds another build.
make_build() {
  if [ -z "$exe" ]; then
    echo "$1"
    return
  fi
  local win="$build" more=""
  if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_TOOLCHAIN_FILE:.*mingw-x86_64' "$build/CMakeCache.txt"; then
    win="$root/build-win64" more=", and name it: --build $root/build-win64"
  fi
  echo "make the 64-bit Windows build first (docs/building.md, \"The Windows builds\"): UX7_CROSS=1 ./setup.sh," \
    "then cmake -S $root -B $win -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUX7_DEBUG_INFO=OFF" \
    "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/Toolchain-mingw-x86_64.cmake" \
    "&& cmake --build $win --parallel 4 --target Qarn Vusk$more"
}
[ -d "$build" ] || { echo "run.sh: no build folder $build: $(make_build "run ./setup.sh first")" >&2; exit 1; }
build="$(cd "$build" && pwd)"
needed=("bin/Qarn$exe" "bin/Vusk$exe")
if [ "$generators_only" = 0 ]; then
  needed+=(lib/libux7_core.so lib/libux7_corep4.so lib/libhv_snd.so lib/libhv_snd_sse.so lib/libux7_hostwindow.so
           host/classes/com/qorvex/demo/SampleFlight.class)
fi
for f in "${needed[@]}"; do
  [ -e "$build/$f" ] || { echo "run.sh: $build/$f is missing: $(make_build "build first (./setup.sh, or cmake --build $build)")" >&2; exit 1; }
done
if [ "$generators_only" = 0 ]; then
  java_home="$(sed -n 's/^UX7_JAVA_HOME:PATH=//p' "$build/CMakeCache.txt" 2>/dev/null)"
  java="${java_home:+$java_home/bin/java}"
  [ -x "${java:-}" ] || java="$(command -v java || true)"
  [ -n "$java" ] || { echo "run.sh: no java (OpenJDK 17) found" >&2; exit 1; }
fi

if [ -z "$out" ]; then out="$root/run-output/$(date -u +%Y%m%d-%H%M%S)"; fi
if [ -e "$out" ] && [ -n "$(ls -A "$out" 2>/dev/null)" ]; then
  echo "run.sh: the output folder $out is not empty; name a fresh one with --out" >&2
  exit 1
fi
mkdir -p "$out/logs" "$out/frames" "$out/audio" || { echo "run.sh: cannot make $out" >&2; exit 1; }
out="$(cd "$out" && pwd)"
logs="$out/logs"

step "the sample installation, copied"
cp -r "$root/sample/sim" "$root/sample/server" "$root/sample/data" "$out/" || fail "cannot copy $root/sample"
echo "   $out/sim (Qarn's simulator folder), $out/server (Vusk's server folder), $out/data (the engine's data root)"

# The event logs the simulator and the server would write after a mission
# (write_qarn_event_log, write_vusk_event_log).
. "$root/tests/run/event-logs.sh" || { echo "run.sh: cannot read $root/tests/run/event-logs.sh" >&2; exit 1; }

# The generators draw from one fixed seed, so that the run shows the same campaign each time.
export UX7_GEN_SEED=5

# Runs a generator in a folder, its output kept under logs/<name>.log;
# returns its exit code.
run_in() {
  local folder="$1" name="$2" program="$3"
  shift 3
  (cd "$folder" && "${launcher[@]}" "$build/bin/$program$exe" "$@") >"$logs/$name.log" 2>&1
}
# Why a generator stopped, from the end of its log: the last line that is
# not empty (a stop that quotes a line of a file quotes it with its own line
# end), or, when that line is the file or the line the stop is about (a
# name without blanks that holds a folder or an extension, or a line after
# one that ends in ":"), the line before it followed by that one.
log_reason() {
  local log="$1" last="" before=""
  { IFS= read -r before; IFS= read -r last; } < <(tr -d '\r' 2>/dev/null <"$log" |
    awk 'NF { end = NR } { line[NR] = $0 } END { if (end) { print line[end - 1]; print line[end] } }')
  if [ -z "$last" ]; then
    echo "no reason in $log"
  elif [ -n "$before" ] && { [[ "$before" == *: ]] || { [[ "$last" != *" "* ]] && [[ "$last" =~ [\\/]|\.[A-Za-z]+$ ]]; }; }; then
    echo "$before $last"
  else
    echo "$last"
  fi
}
# Why Qarn stopped: the end of QarnERROR.log, or of the log of the
# simulator's folder named.
qarn_reason() { log_reason "$sim/${1:-QarnERROR.log}"; }
# New files under a folder since the marker, one a line.
new_files() {
  (cd "$1" && find . -type f -newer "$2" ! -name '*.log' | sed 's|^\./||' | sort)
}

# ---- Qarn ----
sim="$out/sim"

# The mission files written since the marker; fails the step when there is
# no mission among them.
show_missions() {
  local f missions=0
  while IFS= read -r f; do
    case "$f" in
      *.mis) echo "   mission:  sim/$f"; missions=$((missions + 1)) ;;
      */info.properties) echo "   campaign: sim/$f" ;;
      *.properties) echo "   briefing: sim/$f" ;;
    esac
  done < <(new_files "$sim" "$1")
  [ "$missions" -gt 0 ] || fail "no mission was written"
}

step "Qarn: a new European campaign (Qarn De 2)"
marker="$logs/.qarn-start"; touch "$marker"
run_in "$sim" qarn-new-campaign Qarn De 2 || fail "Qarn De 2 ended with code $?: $(qarn_reason)"
# The campaign folder is the one that the nation file the run read names
# on its dir= line, the key in any case (with a "\" put at its end when it
# has none): the turns, the debriefing and their event logs follow it.
campaign=$(tr -d '\r' <"$sim/Qarn/confDe.ini" | sed -n '3s/^dir=//Ip')
[ -n "$campaign" ] || fail "Qarn/confDe.ini names no campaign folder on its dir= line"
[[ "$campaign" == *\\ ]] || campaign+='\'
campaign_path="${campaign//\\//}"
# A run that ends with 0 before it writes the campaign (no usable war
# database) says why only in Qarn.log.
[ -s "$sim/${campaign_path}status.dat" ] || fail "Qarn De 2 wrote no status.dat; sim/Qarn.log ends: $(qarn_reason Qarn.log)"
show_missions "$marker"

for turn in 2 3; do
  step "Qarn: campaign turn $((turn - 1)) after the mission's event log (Qarn x ... $turn 0 0 2)"
  write_qarn_event_log "$campaign_path" || fail "cannot write an event log from ${campaign_path}status.dat"
  echo "   event log: sim/eventlog.lst ($(wc -l <"$sim/eventlog.lst") lines)"
  if [ "$turn" = 3 ]; then
    run_in "$sim" qarn-debrief Qarn debrief "$campaign" 0 250 2 debrief.txt ||
      fail "the debrief run ended with code $?: $(qarn_reason)"
    # A debrief run that ends with 0 before it writes (no event log to
    # read) says why only in Qarn.log.
    [ -s "$sim/debrief.txt" ] ||
      fail "the debrief run wrote no debrief.txt; sim/Qarn.log ends: $(qarn_reason Qarn.log)"
    echo "   debriefing: sim/debrief.txt"
  fi
  marker="$logs/.qarn-turn$turn"; touch "$marker"
  run_in "$sim" "qarn-turn$turn" Qarn x "$campaign" "$turn" 0 0 2 ||
    fail "the turn ended with code $?: $(qarn_reason)"
  # A turn that ends with 0 before it debriefs (no event log to read) says
  # why only in Qarn.log.
  grep -q "Debriefing done" "$sim/Qarn.log" ||
    fail "the turn did not debrief the event log; sim/Qarn.log ends: $(qarn_reason Qarn.log)"
  show_missions "$marker"
done

# A new Pacific campaign (the sample's Midway campaign): its first mission.
pacific_new_campaign=(UN 1)
step "Qarn: a new Pacific campaign (Qarn ${pacific_new_campaign[*]})"
marker="$logs/.qarn-pacific"; touch "$marker"
run_in "$sim" qarn-pacific Qarn "${pacific_new_campaign[@]}" ||
  fail "Qarn ${pacific_new_campaign[*]} ended with code $?: $(qarn_reason)"
show_missions "$marker"

# ---- Vusk ----
server="$out/server"
conf="land/conf.dat"

# The files written since the marker: missions one a line, the rest in
# one list.
show_server_files() {
  local files
  files=$(new_files "$server" "$1")
  grep '\.mis$' <<<"$files" | sed 's|^|   mission: server/|'
  grep -v '\.mis$' <<<"$files" | tr '\n' ' ' | fold -s -w 96 | sed '1s|^|   files in server/: |; 2,$s|^|      |'
  echo
}

# Vusk logs in the campaign folder's Vusk.log, and what stops a run before
# the campaign is known (the command line, conf.ini, a conf.dat that does
# not open) in the working folder's. Why a run stopped: the end of the one
# of the two that the run wrote to, the campaign's first; "(nothing logged)"
# when neither grew. vusk_logs_before notes their sizes before the run.
vusk_logs=("${conf%conf.dat}Vusk.log" Vusk.log)
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
vusk_logs_before() {
  vusk_sizes=()
  local log
  for log in "${vusk_logs[@]}"; do vusk_sizes+=("$(size_of "$server/$log")"); done
}
vusk_reason() {
  local i
  for i in "${!vusk_logs[@]}"; do
    if [ "$(size_of "$server/${vusk_logs[$i]}")" != "${vusk_sizes[$i]}" ]; then
      echo "server/${vusk_logs[$i]} ends: $(log_reason "$server/${vusk_logs[$i]}")"
      return
    fi
  done
  echo "nothing logged in server/${vusk_logs[0]} or server/${vusk_logs[1]}"
}
# A generate run: it must end with 0 and append a mission to conf.dat's
# list (a run refused at the start ends with 0 and appends none).
missions_listed() { tr -d '\r' <"$server/$conf" | awk '/^\[/ { on = (tolower($0) == "[$missions]"); next } on { n++ } END { print n + 0 }'; }
vusk_generate() {
  local name="$1" listed code
  listed=$(missions_listed)
  vusk_logs_before
  run_in "$server" "$name" Vusk "$conf"
  code=$?
  [ "$code" = 0 ] || fail "Vusk $conf ended with code $code; $(vusk_reason)"
  [ "$(missions_listed)" -gt "$listed" ] || fail "Vusk $conf listed no new mission in $conf; $(vusk_reason)"
}

step "Vusk: the server's next mission (Vusk $conf)"
marker="$logs/.vusk-1"; touch "$marker"
vusk_generate vusk-generate-1
show_server_files "$marker"

step "Vusk: the mission played and debriefed (Vusk debrief $conf)"
write_vusk_event_log 11 || fail "cannot write the server's event log from the mission in $conf"
echo "   event log: server/events.log ($(wc -l <"$server/events.log") lines)"
marker="$logs/.vusk-2"; touch "$marker"
vusk_logs_before
run_in "$server" vusk-debrief Vusk debrief "$conf"
code=$?
# A debriefing ends with 1.
[ "$code" = 1 ] || fail "Vusk debrief $conf ended with code $code, not 1; $(vusk_reason)"
[ -s "$server/Parsed.dat" ] && [ -s "$server/land/Warriors.dat" ] || fail "the debriefing wrote no Parsed.dat or Warriors.dat"
show_server_files "$marker"

step "Vusk: the next mission after the debriefing (Vusk $conf)"
marker="$logs/.vusk-3"; touch "$marker"
vusk_generate vusk-generate-2
show_server_files "$marker"

if [ "$generators_only" = 1 ]; then
  echo
  echo "== The generators' steps are done (--generators)"
  exit 0
fi

# ---- The Java host ----
# Runs a class of the example host in a JVM with the data root and the
# libraries of the build: what it says in logs/<name>.log (and here), the
# engine's messages in logs/<name>-messages.log (their last lines here when
# it fails).
classpath="$build/host/classes"
host_java() {
  local name="$1"
  shift
  QMX_DATA_ROOT="$out/data" "$java" -Djava.awt.headless=true -Dqmx.echo=true -Djava.library.path="$build/lib" \
    -cp "$classpath" "$@" >"$logs/$name.log" 2>"$logs/$name-messages.log"
  local code=$?
  sed 's/^/   /' "$logs/$name.log"
  if [ "$code" != 0 ]; then
    echo "   the last messages (logs/$name-messages.log):"
    tail -n 8 "$logs/$name-messages.log" | sed 's/^/     /'
  fi
  return $code
}

step "ux7_core: the sample map's scene from a camera path, $frames frames on the classic terrain path and $vb_frames on the vertex-buffer path, $width x $height"
(cd "$out" && host_java engine com.qorvex.demo.SampleFlight "$out/frames" "$frames" "$width" "$height" "$vb_frames") ||
  fail "the host's engine run failed: $(grep -m1 'failed:' "$logs/engine-messages.log")"
drawn_line=$(grep -m1 '^drawn:' "$logs/engine.log" | sed 's/^drawn: //')
covers_line=$(grep -m1 '^the scene covers' "$logs/engine.log")
paths_line=$(grep '^path:' "$logs/engine.log" | sed 's/^path: //' | paste -sd ';' | sed 's/;/; /g')
while IFS= read -r line; do skipped+=("${line#skipped: }"); done < <(grep '^skipped:' "$logs/engine.log")
pngs=$(find "$out/frames" -maxdepth 1 -name '*.png' -size +0 | wc -l)
expected=$((frames + vb_frames))
grep -q '^skipped: the vertex-buffer path' "$logs/engine.log" && expected=$frames
[ "$pngs" = "$expected" ] || fail "$pngs of $expected frames were written as PNG"

step "ux7_corep4: the same flight through the Pentium 4 build, $p4_frames frames on each terrain path, $width x $height"
(cd "$out" && host_java engine-p4 -Dux7.core=ux7_corep4 com.qorvex.demo.SampleFlight "$out/frames/p4" "$p4_frames" "$width" "$height" "$p4_frames") ||
  fail "the host's engine run on ux7_corep4 failed: $(grep -m1 'failed:' "$logs/engine-p4-messages.log")"
grep -qx 'library: ux7_corep4' "$logs/engine-p4.log" || fail "the host did not load ux7_corep4"
p4_drawn_line=$(grep -m1 '^drawn:' "$logs/engine-p4.log" | sed 's/^drawn: //')
p4_paths_line=$(grep '^path:' "$logs/engine-p4.log" | sed 's/^path: //' | paste -sd ';' | sed 's/;/; /g')
while IFS= read -r line; do skipped+=("ux7_corep4: ${line#skipped: }"); done < <(grep '^skipped:' "$logs/engine-p4.log")
pngs=$(find "$out/frames/p4" -name '*.png' -size +0 | wc -l)
expected=$((2 * p4_frames))
grep -q '^skipped: the vertex-buffer path' "$logs/engine-p4.log" && expected=$p4_frames
[ "$pngs" = "$expected" ] || fail "$pngs of $expected frames were written as PNG"

step "hv_snd: a positioned scene with a reverb, $sound_seconds s through the wave-file device"
(cd "$out" && UX7_SOUND_WAVE="$out/audio/scene.wav" host_java sound com.qorvex.demo.SampleSound "$sound_seconds") ||
  fail "the host's sound run failed: $(grep -m1 'failed:' "$logs/sound-messages.log")"
[ -s "$out/audio/scene.wav" ] || fail "no audio/scene.wav was written"
played_line=$(grep -m1 '^played:' "$logs/sound.log" | sed 's/^played: //')
loudest_line=$(grep -m1 '^its loudest sample:' "$logs/sound.log")
reverb_line=$(grep -m1 '^reverb:' "$logs/sound.log")

step "hv_snd_sse: the same scene through the SSE build, $sse_seconds s"
(cd "$out" && UX7_SOUND_WAVE="$out/audio/scene-sse.wav" host_java sound-sse -Dux7.sound=hv_snd_sse com.qorvex.demo.SampleSound "$sse_seconds") ||
  fail "the host's sound run on hv_snd_sse failed: $(grep -m1 'failed:' "$logs/sound-sse-messages.log")"
grep -qx 'library: hv_snd_sse' "$logs/sound-sse.log" || fail "the host did not load hv_snd_sse"
[ -s "$out/audio/scene-sse.wav" ] || fail "no audio/scene-sse.wav was written"
sse_played_line=$(grep -m1 '^played:' "$logs/sound-sse.log" | sed 's/^played: //')
sse_loudest_line=$(grep -m1 '^its loudest sample:' "$logs/sound-sse.log")

# ---- Summary ----
current_step="summary"
{
  echo "Run of $(date -u +%Y-%m-%dT%H:%M:%SZ) in $out"
  echo "Qarn: $(find "$sim/Missions" -name '*.mis' | wc -l) missions and $(find "$sim/Missions" -name '[0-9]*.properties' | wc -l) briefings under sim/Missions, the debriefing sim/debrief.txt"
  echo "Vusk: $(find "$server/land" -name '*.mis' | wc -l) missions with their briefings in server/land, the debriefing's Parsed.dat, Warriors.dat and report pages"
  echo "ux7_core: $drawn_line ($covers_line); PNG frames in frames/: $paths_line"
  echo "ux7_corep4: $p4_drawn_line; PNG frames in frames/p4/: $p4_paths_line"
  echo "hv_snd: $played_line ($loudest_line); $reverb_line"
  echo "hv_snd_sse: $sse_played_line ($sse_loudest_line)"
  echo "files written: $(find "$out" -type f -newer "$logs/.qarn-start" ! -path "$logs/*" | wc -l), beside the copy of the sample (the output folder holds $(du -sh "$out" | cut -f1))"
  for s in "${skipped[@]}"; do echo "skipped: $s"; done
} >"$out/summary.txt"
echo
echo "== Summary"
sed 's/^/   /' "$out/summary.txt"
