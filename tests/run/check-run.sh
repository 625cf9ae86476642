#!/usr/bin/env bash
# check-run.sh short|failures SOURCE BUILD WORK
#   short     runs ./run.sh --short into WORK/out and checks that every output
#             it promises exists and is not empty
#   failures  checks its options (--help, --wine's command), and runs it
#             where it must fail (a non-empty output folder, a build without
#             the programs, a generator that fails, an engine library that
#             does not load) and checks the exit code and the message
set -uo pipefail
what="$1" source="$2" build="$3" work="$4"
rm -rf "$work" && mkdir -p "$work" || exit 1
failed=0
check() {  # check <description> <command...>
  local text="$1"
  shift
  if "$@"; then echo "ok: $text"; else echo "FAILED: $text"; failed=1; fi
}
nonempty() { [ -s "$1" ]; }
not_grep() { ! grep -q "$@"; }
sample_sum() { (cd "$source/sample" && find . -type f -print0 | sort -z | xargs -0 md5sum | md5sum); }
count_at_least() {  # count_at_least <n> <find arguments...>
  local n="$1"
  shift
  [ "$(find "$@" -type f -size +0 | wc -l)" -ge "$n" ]
}

case "$what" in
short)
  out="$work/out"
  java_home="$(sed -n 's/^UX7_JAVA_HOME:PATH=//p' "$build/CMakeCache.txt" 2>/dev/null)"
  java="${java_home:+$java_home/bin/java}"
  [ -x "${java:-}" ] || java="$(command -v java || echo java)"
  before=$(sample_sum)
  "$source/run.sh" --short --build "$build" --out "$out" >"$work/run.log" 2>&1
  code=$?
  cat "$work/run.log"
  check "run.sh --short ends with 0" [ "$code" = 0 ]
  check "the summary" nonempty "$out/summary.txt"
  check "Qarn's new campaign and two turns: three missions" \
    count_at_least 3 "$out/sim/Missions/campaign/de/qarn_b_Sample" -name '*.mis'
  check "Qarn's briefings" count_at_least 3 "$out/sim/Missions/campaign/de/qarn_b_Sample" -name '*.properties'
  check "Qarn's debriefing" nonempty "$out/sim/debrief.txt"
  check "Vusk: two missions" count_at_least 2 "$out/server/land" -name '*.mis'
  check "Vusk's debriefing: Parsed.dat" nonempty "$out/server/Parsed.dat"
  check "Vusk's debriefing: Warriors.dat" nonempty "$out/server/land/Warriors.dat"
  check "Vusk's debriefing: the report page" nonempty "$out/server/land/Report.dat"
  check "the frames as PNG" count_at_least 1 "$out/frames" -maxdepth 1 -name 'frame*.png'
  check "PNG files" grep -q PNG "$out/frames/frame0000.png"
  # On each terrain path the flight's first frame (the crate, its smoke, the
  # sky), the one at six sevenths of the path (the town in view, turning
  # west towards the coast, the sea reflecting the sky in the distance) and
  # its last (the sea from the coast, clouds over it); the Pentium 4 build's
  # few frames without the town's.
  pictures() { "$java" "$source/tests/run/ScenePictures.java" "$@"; }
  scene_checks() {  # scene_checks <library> <its log> <its frames folder> <the town's frame: 1 or 0>
    local library="$1" log="$2" folder="$3" with_town="$4" kind first last town paths=0
    while read -r kind first last; do
      paths=$((paths + 1))
      check "$library, $kind path, first frame ($first): the sky, the smoke translucent, the crate's lit and shaded sides" \
        pictures "$folder/frame$first.png" sky smoke crate
      if [ "$with_town" = 1 ]; then
        town=$(printf %04d $((10#$first + (10#$last - 10#$first) * 6 / 7)))
        check "$library, $kind path, frame $town: the town in view, no red or pink patch on the land, no pale streak on the sea" \
          pictures "$folder/frame$town.png" town land streaks
      fi
      check "$library, $kind path, last frame ($last): sky, clouds, the sea's colour, no fog band on the coast, no trees on the sea, no pale streak on it, no red or pink land" \
        pictures "$folder/frame$last.png" sky clouds sea coast trees streaks land
    done < <(sed -n 's/^path: \([a-z-]*\) terrain, frames \([0-9]*\) to \([0-9]*\)$/\1 \2 \3/p' "$log")
    check "$library: frames on both terrain paths" [ "$paths" = 2 ]
  }
  check "ux7_core was the library loaded" grep -qx "library: ux7_core" "$out/logs/engine.log"
  scene_checks ux7_core "$out/logs/engine.log" "$out/frames" 1
  check "ux7_corep4 was the library loaded" grep -qx "library: ux7_corep4" "$out/logs/engine-p4.log"
  scene_checks ux7_corep4 "$out/logs/engine-p4.log" "$out/frames/p4" 0
  check "hv_snd's sound as WAV, longer than its header" [ "$(stat -c %s "$out/audio/scene.wav" 2>/dev/null || echo 0)" -gt 44 ]
  check "hv_snd_sse's sound as WAV, longer than its header" \
    [ "$(stat -c %s "$out/audio/scene-sse.wav" 2>/dev/null || echo 0)" -gt 44 ]
  check "hv_snd was the library loaded" grep -qx "library: hv_snd" "$out/logs/sound.log"
  check "hv_snd_sse was the library loaded" grep -qx "library: hv_snd_sse" "$out/logs/sound-sse.log"
  check "the summary names the frames and the audio" grep -q "^ux7_core: .*frames a second" "$out/summary.txt"
  check "... what the frames show" grep -q "the scene covers [0-9.]* % of a frame" "$out/summary.txt"
  check "... the Pentium 4 build's frames" grep -q "^ux7_corep4: .*frames a second.*frames/p4/" "$out/summary.txt"
  check "... and the seconds of audio" grep -q "^hv_snd: .* s of audio" "$out/summary.txt"
  check "... of the SSE build too" grep -q "^hv_snd_sse: .* s of audio" "$out/summary.txt"
  check "... with the reverb's tail heard after the sounds stop" \
    grep -q "reverb: an EAX 2.0 hall .*its tail after the sounds stop is [0-9.]* dB below full scale" "$out/summary.txt"
  check "the sample itself is untouched" [ "$(sample_sum)" = "$before" ]
  ;;
failures)
  "$source/run.sh" --help >"$work/help.log" 2>&1
  code=$?
  check "--help: exit 0" [ "$code" = 0 ]
  for option in --short --generators --wine --out --build; do
    check "... names $option" grep -q -- "^  $option " "$work/help.log"
  done

  # --wine runs the Windows build's programs through the command in WINE,
  # before any wine64 the machine has: here one that notes each program
  # and runs the Linux build's, named as the Windows build names them.
  windows="$work/windows"
  mkdir -p "$windows/bin"
  ln -s "$build/bin/Qarn" "$windows/bin/Qarn.exe"
  ln -s "$build/bin/Vusk" "$windows/bin/Vusk.exe"
  printf '#!/bin/sh\necho "$1" >>"%s"\nexec "$@"\n' "$work/wine-runs.txt" >"$work/wine"
  chmod +x "$work/wine"
  WINE="$work/wine" "$source/run.sh" --generators --wine --build "$windows" --out "$work/out5" >"$work/wine.log" 2>&1
  code=$?
  [ "$code" = 0 ] || cat "$work/wine.log"
  check "--generators --wine with WINE: exit 0" [ "$code" = 0 ]
  check "... Qarn.exe run through WINE" grep -q "^$windows/bin/Qarn.exe\$" "$work/wine-runs.txt"
  check "... and Vusk.exe" grep -q "^$windows/bin/Vusk.exe\$" "$work/wine-runs.txt"

  mkdir -p "$work/full"
  touch "$work/full/something"
  "$source/run.sh" --short --build "$build" --out "$work/full" >"$work/full.log" 2>&1
  code=$?
  check "a folder that is not empty: exit 1" [ "$code" = 1 ]
  check "... with its message" grep -q "is not empty" "$work/full.log"

  "$source/run.sh" --short --build "$work/nothing" --out "$work/out1" >"$work/nobuild.log" 2>&1
  code=$?
  check "no build folder: exit 1" [ "$code" = 1 ]
  check "... saying to run ./setup.sh" grep -q "run ./setup.sh first" "$work/nobuild.log"

  # --wine over a build without Qarn.exe (the Linux build): ./setup.sh makes
  # no Windows build, so the message names the commands that make one, in a
  # folder of its own, and how to name it.
  WINE="$work/wine" "$source/run.sh" --generators --wine --build "$build" --out "$work/out6" >"$work/nowine.log" 2>&1
  code=$?
  check "--wine, a build without Qarn.exe: exit 1" [ "$code" = 1 ]
  check "... naming the 64-bit Windows build's commands" grep -qF \
    "is missing: make the 64-bit Windows build first (docs/building.md, \"The Windows builds\"): UX7_CROSS=1 ./setup.sh, then cmake -S $source -B $source/build-win64 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUX7_DEBUG_INFO=OFF -DCMAKE_TOOLCHAIN_FILE=$source/cmake/Toolchain-mingw-x86_64.cmake && cmake --build $source/build-win64 --parallel 4 --target Qarn Vusk, and name it: --build $source/build-win64" \
    "$work/nowine.log"
  check "... not ./setup.sh alone" not_grep -q "build first (./setup.sh" "$work/nowine.log"

  # A build whose Qarn damages the simulator's folder the way each case
  # says, then runs the real Qarn; the rest is the real build. The stop's
  # reason is what the program itself logged: the end of QarnERROR.log (or,
  # for a run that ends with 0 before it writes the campaign, of Qarn.log),
  # as run.sh reads it.
  fake="$work/build"
  mkdir -p "$fake/bin"
  # run_failing PROGRAM RUN-OPTION OUT CASE: run.sh over the fake build whose
  # PROGRAM does CASE's damage first; it must fail in CASE's step with CASE's
  # reason (the run's output in $work/<program>.log).
  run_failing() {
    local program="$1" option="$2" out="$work/$3" log damage failing shown code
    log="$work/$(echo "$1" | tr 'A-Z' 'a-z').log"
    IFS='|' read -r damage failing shown <<<"$4"
    printf '#!/bin/sh\n%s\nexec "%s" "$@"\n' "$damage" "$build/bin/$program" >"$fake/bin/$program"
    chmod +x "$fake/bin/$program"
    rm -rf "$out"
    "$source/run.sh" "$option" --build "$fake" --out "$out" >"$log" 2>&1
    code=$?
    cat "$log"
    check "a failing $program ($damage): exit 1" [ "$code" = 1 ]
    check "... naming the step, the code and the reason" grep -qxF \
      "run.sh: FAILED in step '$failing': $shown" "$log"
  }
  ln -s "$build/lib" "$fake/lib"
  ln -s "$build/host" "$fake/host"
  ln -s "$build/CMakeCache.txt" "$fake/CMakeCache.txt"
  ln -s "$build/bin/Vusk" "$fake/bin/Vusk"
  new_campaign="Qarn: a new European campaign (Qarn De 2)"
  first_turn="Qarn: campaign turn 1 after the mission's event log (Qarn x ... 2 0 0 2)"
  second_turn="Qarn: campaign turn 2 after the mission's event log (Qarn x ... 3 0 0 2)"
  folder='Missions\campaign\de\qarn_b_Sample\'
  other='Missions\campaign\de\qarn_b_Other\'
  # what the case damages | the step that fails | what run.sh gives after the step's name
  cases=(
    "sed -i 's/BF_109G6/LA_5/' Qarn/confDe.ini|$new_campaign|Qarn De 2 ended with code 1: Russian plane (LA_5) selected for German campaign"
    "sed -i 's/^30706 0 2/30706 x y/' Qarn/Prokhorovka1.DB|$new_campaign|Qarn De 2 ended with code 1: Cannot parse point 30706 x y"
    "sed -i 's/^10 Oboyan/999 Oboyan/' Qarn/Prokhorovka1.DB|$new_campaign|Qarn De 2 ended with code 1: Wrong town value: 999 Oboyan"
    "sed -i '6s/ .*//' Qarn/confDe.ini|$new_campaign|Qarn De 2 ended with code 1: Can't parse campaign description: Prokhorovka1"
    "rm Qarn/Prokhorovka1.DB|$new_campaign|Qarn De 2 wrote no status.dat; sim/Qarn.log ends: War DB not found or bad"
    "if [ \"\$1\" = x ]; then rm Missions/campaign/de/qarn_b_Sample/status.dat; fi|$first_turn|the turn ended with code 1: Qarn: can't open status.dat${folder}status.dat"
    "if [ \"\$1\" = x ]; then rm Missions/campaign/de/qarn_b_Sample/Squadron.dat; fi|$first_turn|the turn ended with code 1: Can't open roster file for reading ${folder}Squadron.dat"
    "if [ \"\$1\" = x ]; then rm eventlog.lst; fi|$first_turn|the turn did not debrief the event log; sim/Qarn.log ends: Daemon: Can't open eventlog.lst"
    # a nation file that names another campaign folder: the first turn
    # debriefs the event log written from that folder's status.dat, and the
    # debriefing before the second turn is given that folder
    "sed -i 's/qarn_b_Sample/qarn_b_Other/' Qarn/confDe.ini; if [ \"\$1\" = debrief ]; then rm Missions/campaign/de/qarn_b_Other/Squadron.dat; fi|$second_turn|the debrief run ended with code 1: Can't open roster file for reading ${other}Squadron.dat"
    # the nation file's key in capitals, which Qarn takes: the turns still
    # follow its folder
    "sed -i '3s/^dir=/DIR=/' Qarn/confDe.ini; if [ \"\$1\" = x ]; then rm Missions/campaign/de/qarn_b_Sample/Squadron.dat; fi|$first_turn|the turn ended with code 1: Can't open roster file for reading ${folder}Squadron.dat"
    "if [ \"\$1\" = debrief ]; then rm eventlog.lst; fi|$second_turn|the debrief run wrote no debrief.txt; sim/Qarn.log ends: Debrief:Can't open eventlog.lst"
    # a stop that leaves no QarnERROR.log
    "exit 3|$new_campaign|Qarn De 2 ended with code 3: no reason in $work/out2/sim/QarnERROR.log"
  )
  for c in "${cases[@]}"; do
    run_failing Qarn --short out2 "$c"
    check "... and no later step ran" not_grep "== Vusk" "$work/qarn.log"
    check "... and no error of the shell's own" not_grep "No such file or directory" "$work/qarn.log"
  done

  # The same with a Vusk that damages the server's folder first: the reason
  # is the end of the log the run wrote, the campaign's, or the working
  # folder's for a run refused before the campaign is known.
  rm "$fake/bin/Qarn"
  ln -s "$build/bin/Qarn" "$fake/bin/Qarn"
  rm "$fake/bin/Vusk"
  generate="Vusk: the server's next mission (Vusk land/conf.dat)"
  debrief="Vusk: the mission played and debriefed (Vusk debrief land/conf.dat)"
  # what the case damages | the step that fails | what run.sh gives after the step's name
  cases=(
    "rm desert.txt|$generate|Vusk land/conf.dat ended with code 177; server/land/Vusk.log ends: Error - can't open desert.txt"
    "sed -i 's/^eventlog=/log=/' conf.ini|$generate|Vusk land/conf.dat listed no new mission in land/conf.dat; server/Vusk.log ends: Can't find eventlog= line in conf.ini"
    "if [ \"\$1\" = debrief ]; then sed -i 's/^eventlog=/log=/' conf.ini; fi|$debrief|Vusk debrief land/conf.dat ended with code 0, not 1; server/Vusk.log ends: Can't find eventlog= line in conf.ini"
    "if [ \"\$1\" = debrief ]; then export UX7_TEST_READ_FAIL=Losses.dat; fi|$debrief|Vusk debrief land/conf.dat ended with code 0, not 1; server/land/Vusk.log ends: Can't read land/Losses.dat: nothing changed"
  )
  for c in "${cases[@]}"; do
    run_failing Vusk --generators out4 "$c"
  done

  # A build whose engine library is broken: the generators run, the host's
  # engine step fails with the JVM's reason.
  broken="$work/broken"
  mkdir -p "$broken/lib"
  for f in bin host CMakeCache.txt; do [ -e "$build/$f" ] && ln -s "$build/$f" "$broken/$f"; done
  for f in "$build"/lib/*; do ln -s "$f" "$broken/lib/"; done
  rm "$broken/lib/libux7_core.so"
  : >"$broken/lib/libux7_core.so"
  "$source/run.sh" --short --build "$broken" --out "$work/out3" >"$work/engine.log" 2>&1
  code=$?
  cat "$work/engine.log"
  check "a broken ux7_core: exit 1" [ "$code" = 1 ]
  check "... the generators ran first" [ -s "$work/out3/server/land/Warriors.dat" ]
  check "... the step named with the JVM's reason" grep -q \
    "FAILED in step 'ux7_core: .*': the host's engine run failed: SampleFlight failed: java.lang.UnsatisfiedLinkError" \
    "$work/engine.log"
  check "... and the sound not played" [ ! -e "$work/out3/audio/scene.wav" ]
  ;;
*)
  echo "check-run.sh: unknown case $what"
  exit 2
  ;;
esac
exit $failed
