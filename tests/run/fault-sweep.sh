#!/usr/bin/env bash
# Runs Qarn's and Vusk's steps on copies of the sample installation while
# they are disturbed (killed at a system call, one system call failing, a
# full disk, a second run beside them), runs each step again and compares
# what is left, byte for byte, with the step's undisturbed result (*.log and
# *.lock left out, as the generators' tests compare folders): a run that
# ended, or that matched the record an interrupted run's retry left, leaves
# no commit.journal. The step run again after one that ended is a step of
# its own (a generate run appends the next mission, an empty-log turn flies
# again): a case expects the step done as many times as its runs got past
# their commit point with no journal before them. Runs under strace (as root
# for the full disks); long, so not part of the tests.
#
#   tests/run/fault-sweep.sh [options] BUILD [SCENARIO...]
#
# BUILD holds bin/Qarn and bin/Vusk. Scenarios, each a step of run.sh's
# with UX7_GEN_SEED=5 and a fixed UX7_GEN_TIME, from a copy of the sample
# brought to the state before the step by undisturbed runs (default: all):
#   qarn-new-de        Qarn De 2
#   qarn-turn-de       the European campaign's first turn
#   qarn-empty-de      the same turn on an empty event log (an uneventful
#                      flight: only the turn's journal tells a retry)
#   qarn-debrief-de    the European debrief run before its second turn
#   qarn-new-un        Qarn UN 1
#   qarn-turn-un       the Pacific campaign's first turn
#   qarn-warend-un     the Pacific war's end (its turn 5, after turns 2 to 4)
#   vusk-gen-land      Vusk land/conf.dat
#   vusk-gen-carrier   Vusk carrier/conf.dat
#   vusk-debrief-land  Vusk debrief land/conf.dat after the first mission
#   vusk-next-land     Vusk land/conf.dat after that debriefing (closes a day)
# Modes (-m, comma-separated; default all):
#   kill   killed at the k-th call of a kind, then run again: the undisturbed
#          result and exit code; also the step run twice ("repeat": what the
#          step done twice leaves). Killed after its last act (its journal
#          removed) the run cannot be told from one that ended: the run again
#          is the step again, and the case counts as "limit", the stated
#          limit (no fault), where the step done twice differs
#   kill2  as kill (rename, unlink, fsync), the retry killed too at each of
#          --retry-points, then a third run ("limit" as in kill where a run
#          was killed after its last act: its own journal's removal, or the
#          removal of the record it matched)
#   eio    the k-th call of a kind fails with EIO (a write with ENOSPC too):
#          the undisturbed result, or nothing changed and an exit code other
#          than a finished run's; then run again: the undisturbed result
#   full   the same on a full disk: a tmpfs with 0, 1, 2, ... pages or
#          inodes free beyond the start folder (without a tmpfs, a file size
#          limit of 0, 512, 1024, ... bytes)
#   pair   qarn-turn-de with Qarn UN 1, vusk-debrief-land with
#          Vusk carrier/conf.dat, on one installation at once, the second
#          started at --pairs offsets through the first (both runs slowed by
#          strace): both finish as when run one after the other
#   retry  killed just past its commit point (the journal renamed, nothing
#          in place), the retry killed, or failing with EIO (a write with
#          ENOSPC too), at the k-th call of a kind, then a third run: the
#          undisturbed result and exit code, but the documents a failing
#          retry left out, as in eio ("limit" as in kill2 where the retry
#          was killed once it had removed the record it matched)
#   places killed at the k-th rename, then what a user or an operator does
#          to the folders: the campaign folder deleted and a new campaign
#          made there (Qarn; Vusk: made again from the sample, its conf.dat
#          edited), a Vusk campaign reset in place (conf.dat and its state
#          files, the journal left), a Qarn career folder copied and the turn
#          run in the copy, the data folder restored from a copy taken then
#          after the war's end ran again and a new career was made (Qarn's
#          war's end): nothing of the old run goes into the new or restored
#          folder, a run reset in place stops with nothing changed
# Options:
#   -m, --modes LIST       modes to run
#   --kinds LIST           system calls to disturb
#                          (default rename,unlink,fsync,flock,mkdir,write,openat,close)
#   --every N              every N-th call and fill level only (1, 1+N, ...,
#                          and the last), for a quick pass (default 1)
#   -j N                   cases at once (default 2)
#   --retry-points LIST    kill2's kills of the retry (default
#                          rename:1,rename:2,unlink:1,unlink:2,write:1,fsync:1)
#   --pairs N              offsets per order in pair mode (default 10)
#   --work DIR             working folder, new or empty (default: a new one
#                          under /tmp)
#   --keep                 keep the working folder with the folders of the
#                          cases that found a fault (else it is removed)
#   -v, --verbose          a line for every case, not only for faults
# Output: a line per fault ("FAULT scenario mode call:k ...: what differs,
# exit codes, the log's last lines; "as the step run twice" where the
# folder holds what the step done twice leaves), a summary per scenario and
# mode; exit code 1 when any case found a fault, 2 when the sweep could not
# run.
set -uo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
modes="kill,kill2,eio,full,pair,retry,places"
kinds="rename,unlink,fsync,flock,mkdir,write,openat,close"
retry_points="rename:1,rename:2,unlink:1,unlink:2,write:1,fsync:1"
every=1
jobs=2
pairs=10
work=""
keep=0
verbose=0
all_scenarios=(qarn-new-de qarn-turn-de qarn-empty-de qarn-debrief-de qarn-new-un qarn-turn-un qarn-warend-un
               vusk-gen-land vusk-gen-carrier vusk-debrief-land vusk-next-land)

usage() { sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//'; }
die() { echo "fault-sweep.sh: $*" >&2; exit 2; }
number() { [[ "$2" =~ ^[1-9][0-9]*$ ]] || die "$1 needs a number above 0, not '$2'"; }

build=""
scenarios=()
while [ $# -gt 0 ]; do
  case "$1" in
    -m|--modes) modes="${2:?$1 needs a list}"; shift ;;
    --kinds) kinds="${2:?$1 needs a list}"; shift ;;
    --every) number "$1" "${2:-}"; every="$2"; shift ;;
    -j) number "$1" "${2:-}"; jobs="$2"; shift ;;
    --retry-points) retry_points="${2:?$1 needs a list}"; shift ;;
    --pairs) number "$1" "${2:-}"; pairs="$2"; shift ;;
    --work) work="${2:?$1 needs a folder}"; shift ;;
    --keep) keep=1 ;;
    -v|--verbose) verbose=1 ;;
    -h|--help) usage; exit 0 ;;
    -*) die "unknown option '$1' (see --help)" ;;
    *) if [ -z "$build" ]; then build="$1"; else scenarios+=("$1"); fi ;;
  esac
  shift
done
[ -n "$build" ] || { usage >&2; exit 2; }
[ -x "$build/bin/Qarn" ] && [ -x "$build/bin/Vusk" ] || die "$build has no bin/Qarn and bin/Vusk"
build="$(cd "$build" && pwd)"
command -v strace >/dev/null || die "strace is not installed"
[ ${#scenarios[@]} -gt 0 ] || scenarios=("${all_scenarios[@]}")
for s in "${scenarios[@]}"; do
  [[ " ${all_scenarios[*]} " == *" $s "* ]] || die "unknown scenario '$s' (see --help)"
done
IFS=, read -r -a modes <<<"$modes"
for m in "${modes[@]}"; do
  [[ " kill kill2 eio full pair retry places " == *" $m "* ]] || die "unknown mode '$m' (see --help)"
done
IFS=, read -r -a kinds <<<"$kinds"
IFS=, read -r -a retry_points <<<"$retry_points"
for p in "${retry_points[@]}"; do [[ "$p" =~ ^[a-z0-9_]+:[1-9][0-9]*$ ]] || die "a retry point is call:k, not '$p'"; done

# The working folder is the sweep's own: removed at the end (but --keep).
if [ -z "$work" ]; then
  work="$(mktemp -d /tmp/fault-sweep.XXXXXX)" || die "cannot make a working folder"
elif [ -n "$(ls -A "$work" 2>/dev/null)" ]; then
  die "the working folder $work is not empty; name a fresh one"
fi
mkdir -p "$work" || die "cannot make $work"
work="$(cd "$work" && pwd)"

# The runs are reproducible: one seed, one clock.
export UX7_GEN_SEED=5 UX7_GEN_TIME=2004-12-17T09:05:00

. "$root/tests/run/event-logs.sh" || die "cannot read tests/run/event-logs.sh"

# The campaign folder that a nation file of the sample names on its dir=
# line, as the turns are given it (with a "\" at its end), as run.sh reads it.
campaign_of() {
  local folder
  folder=$(tr -d '\r' <"$root/sample/sim/Qarn/conf$1.ini" | sed -n '3s/^dir=//Ip')
  [ -n "$folder" ] || die "sample/sim/Qarn/conf$1.ini names no campaign folder"
  [[ "$folder" == *\\ ]] || folder+='\'
  printf '%s' "$folder"
}
de_campaign=$(campaign_of De)
un_campaign=$(campaign_of UN)

# ---- Steps ----

# Sets cmd to a step's program and words, home to the sample's folder it
# runs in (sim or server) and finished to the exit code of a finished run.
# Besides the scenarios, un-turn3 and un-turn4 lead to the war's end.
step_command() {
  case "$1" in
    qarn-new-de) cmd=(Qarn De 2) ;;
    qarn-turn-de|qarn-empty-de) cmd=(Qarn x "$de_campaign" 2 0 0 2) ;;
    qarn-debrief-de) cmd=(Qarn debrief "$de_campaign" 0 250 2 debrief.txt) ;;
    qarn-new-un) cmd=(Qarn UN 1) ;;
    qarn-turn-un) cmd=(Qarn x "$un_campaign" 2 0 0 2) ;;
    un-turn3) cmd=(Qarn x "$un_campaign" 3 0 0 2) ;;
    un-turn4) cmd=(Qarn x "$un_campaign" 4 0 0 2) ;;
    qarn-warend-un) cmd=(Qarn x "$un_campaign" 5 0 0 2) ;;
    vusk-gen-land|vusk-next-land) cmd=(Vusk land/conf.dat) ;;
    vusk-gen-carrier) cmd=(Vusk carrier/conf.dat) ;;
    vusk-debrief-land) cmd=(Vusk debrief land/conf.dat) ;;
    *) die "no step '$1'" ;;
  esac
  if [ "${cmd[0]}" = Qarn ]; then home=sim; else home=server; fi
  finished=0
  [ "$1" = vusk-debrief-land ] && finished=1
}

# The step run beside a scenario's in pair mode (a run on another campaign
# of the same installation), or nothing.
pair_partner() {
  case "$1" in
    qarn-turn-de) echo qarn-new-un ;;
    vusk-debrief-land) echo vusk-gen-carrier ;;
  esac
}

# run_step STEP FOLDER OUTPUT [WRAPPER...]: runs the step in the folder
# through the wrapper (strace ...), its output in the file; returns its exit
# code (137 when killed). The shell's "Killed" notice is dropped.
run_step() {
  local step="$1" folder="$2" output="$3" cmd home finished
  shift 3
  step_command "$step"
  ( cd "$folder" && "$@" "$build/bin/${cmd[0]}" "${cmd[@]:1}" >"$output" 2>&1 </dev/null ) 2>/dev/null
}

# The last two lines that are not empty of the log a step's run leaves in
# the folder: QarnERROR.log (after a fatal stop) or Qarn.log; the
# campaign's Vusk.log.
log_tail() {
  local step="$1" folder="$2" cmd home finished log
  step_command "$step"
  if [ "${cmd[0]}" = Qarn ]; then
    log="$folder/QarnERROR.log"
    [ -f "$log" ] || log="$folder/Qarn.log"
  else
    log="$folder/$(dirname "${cmd[-1]}")/Vusk.log"
  fi
  [ -f "$log" ] || { echo "no ${log##*/}"; return; }
  tr -d '\r' <"$log" | awk -v name="${log##*/}" '
    NF { before = last; last = $0 }
    END { if (last == "") print "an empty " name; else print (before != "" ? before " / " : "") last }'
}

# ---- Start folders ----

# Runs a step undisturbed on the way to a start folder; it must finish.
setup_run() {
  local step="$1" folder="$2" code cmd home finished
  step_command "$step"
  run_step "$step" "$folder" "$folder.$step.out"
  code=$?
  [ "$code" = "$finished" ] || { echo "fault-sweep.sh: preparing: $step ended with $code: $(log_tail "$step" "$folder")" >&2; return 1; }
  rm -f "$folder.$step.out"
}
qarn_event_log() {  # qarn_event_log FOLDER CAMPAIGN
  local sim="$1" path="${2//\\//}"
  write_qarn_event_log "$path" || { echo "fault-sweep.sh: no event log from ${path}status.dat" >&2; return 1; }
}
vusk_event_log() {  # vusk_event_log FOLDER
  local server="$1" conf=land/conf.dat
  write_vusk_event_log 11 || { echo "fault-sweep.sh: no event log from $conf" >&2; return 1; }
}

# prepare_start SCENARIO FOLDER: a copy of the sample's folder brought to
# the state before the scenario's step by the undisturbed steps before it,
# each turn and debriefing after the event log of its mission.
prepare_start() {
  local scenario="$1" folder="$2" t
  case "$scenario" in
    qarn-new-de|qarn-new-un) cp -r "$root/sample/sim" "$folder" ;;
    vusk-gen-land|vusk-gen-carrier) cp -r "$root/sample/server" "$folder" ;;
    qarn-turn-de) prepare_start qarn-new-de "$folder" && setup_run qarn-new-de "$folder" &&
                  qarn_event_log "$folder" "$de_campaign" ;;
    qarn-empty-de) prepare_start qarn-new-de "$folder" && setup_run qarn-new-de "$folder" &&
                   : >"$folder/eventlog.lst" ;;
    qarn-debrief-de) prepare_start qarn-turn-de "$folder" && setup_run qarn-turn-de "$folder" &&
                     qarn_event_log "$folder" "$de_campaign" ;;
    qarn-turn-un) prepare_start qarn-new-un "$folder" && setup_run qarn-new-un "$folder" &&
                  qarn_event_log "$folder" "$un_campaign" ;;
    qarn-warend-un)
      prepare_start qarn-turn-un "$folder" || return 1
      for t in qarn-turn-un un-turn3 un-turn4; do
        setup_run "$t" "$folder" && qarn_event_log "$folder" "$un_campaign" || return 1
      done ;;
    vusk-debrief-land) prepare_start vusk-gen-land "$folder" && setup_run vusk-gen-land "$folder" &&
                       vusk_event_log "$folder" ;;
    vusk-next-land) prepare_start vusk-debrief-land "$folder" && setup_run vusk-debrief-land "$folder" ;;
  esac
}

# ---- Comparing folders ----

# journal_record FILE: what a journal that is a run's record records, on
# one line, tab-separated: the run's kind, what it consumed, its exit code,
# its guard file and that file's versions read and written (its run id left
# out); false, and nothing, for any other file (a journal with changes, a
# damaged one). Its format (version 3, or 2 without the version written):
# CommitJournal.h of generator/common/files.
journal_record() {
  perl -e '
    use strict;
    open(my $f, "<:raw", $ARGV[0]) or exit 1;
    local $/;
    my $b = <$f>;
    exit 1 if !defined $b || $b !~ /^UX7 commit journal ([23])\r\n/;
    my ($head, $fields) = ($&, $1 == 3 ? 8 : 7);
    exit 1 if length($b) < length($head) + 16;
    my $end = length($b) - 16;
    my ($size, $sizeHigh, $low, $high) = unpack("V4", substr($b, $end, 16));
    exit 1 if $size != $end || $sizeHigh != 0;
    # FNV-1a (64 bits) of what the check seals, in two 32-bit halves.
    my ($hl, $hh) = (0x84222325, 0xCBF29CE4);
    for my $c (unpack("C*", substr($b, 0, $end))) {
      $hl ^= $c;
      my $l = $hl * 0x1B3;
      $hh = ($hh * 0x1B3 + ($l >> 32) + ($hl << 8)) & 0xFFFFFFFF;
      $hl = $l & 0xFFFFFFFF;
    }
    exit 1 if $hl != $low || $hh != $high;
    my ($at, @field) = (length $head);
    for (1 .. $fields) {
      exit 1 if $at + 4 > $end;
      my $n = unpack("V", substr($b, $at, 4));
      $at += 4;
      exit 1 if $at + $n > $end;
      push @field, substr($b, $at, $n);
      $at += $n;
    }
    exit 1 if $at != $end || length($field[3]) != 4 || $field[$fields - 1] ne "\0\0\0\0";
    print join("\t", $field[0], $field[2], unpack("l<", $field[3]), $field[4], $field[5],
               $fields == 8 ? $field[6] : ""), "\n";
  ' "$1"
}
# A journal with changes (a run's commit that the next start finishes), or
# any that is no record.
full_journal() { [ -f "$1" ] && ! journal_record "$1" >/dev/null; }

# A folder's files (logs and locks left out) with their SHA-1, by name.
manifest() {
  (cd "$1" && find . -type f ! -name '*.log' ! -name '*.lock' -print0 | LC_ALL=C sort -z | xargs -0r sha1sum)
}
# The commit journals in a folder (records among them), a line each.
journals() { (cd "$1" && find . -type f -name '*commit.journal' | LC_ALL=C sort); }
# The folder's files but what runs stopped before their commit point left
# (*.staged, *.staged2, a notice in Qarn/: the next start removes them).
state() { manifest "$1" | grep -vE '\.staged2?$|commit\.[0-9a-f]{16}\.notice$'; }

# tracked_step STEP FOLDER OUTPUT [WRAPPER...]: run_step, counting in
# 'steps' the steps done: a run that finds no commit journal in the folder
# is a step of its own, done once it got past its commit point (a journal
# stands after it: its commit, or its record put back; or none, and the
# folder's files changed). A run that finds one finishes or matches it.
# 'after_end' is set once a run was killed after its last act (no journal
# after it, and it changed the files or removed the journal it found).
steps=0
after_end=0
tracked_step() {
  local folder="$2" had before code now changed=0
  had=$(journals "$folder")
  before=$(state "$folder")
  run_step "$@"
  code=$?
  now=$(journals "$folder")
  [ "$(state "$folder")" = "$before" ] || changed=1
  if [ -z "$had" ] && { [ -n "$now" ] || [ "$changed" = 1 ]; }; then steps=$((steps + 1)); fi
  if [ "$code" = 137 ] && [ -z "$now" ] && { [ -n "$had" ] || [ "$changed" = 1 ]; }; then after_end=1; fi
  return "$code"
}
# changes EXPECTED-MANIFEST FOLDER: what the folder holds other than the
# manifest, a line each: "changed", "missing" or "extra", a tab, the file.
changes() {
  manifest "$2" | awk '
    function entry(line) {  # sha1sum puts a "\" before a line whose name it escapes
      if (substr(line, 1, 1) == "\\") line = substr(line, 2)
      hash = substr(line, 1, 40); path = substr(line, 43); sub(/^\.\//, "", path)
    }
    FILENAME == ARGV[1] { entry($0); want[path] = hash; order[++n] = path; next }
    { entry($0); seen[path] = 1
      if (!(path in want)) print "extra\t" path
      else if (want[path] != hash) print "changed\t" path }
    END { for (i = 1; i <= n; i++) if (!(order[i] in seen)) print "missing\t" order[i] }' "$1" -
}
# The changes in a few words: "changed a b, missing c, extra d", five names
# of each at most.
describe() {
  awk -F '\t' '
    { count[$1]++; if (count[$1] <= 5) names[$1] = names[$1] " " $2 }
    END {
      split("changed missing extra", kinds, " ")
      for (i = 1; i <= 3; i++) {
        k = kinds[i]
        if (!count[k]) continue
        text = text (text != "" ? ", " : "") k names[k] (count[k] > 5 ? " (+" count[k] - 5 " more)" : "")
      }
      print text
    }'
}
# differences EXPECTED-MANIFEST FOLDER: the changes in a few words; empty
# when the folder holds the same bytes.
differences() { changes "$1" "$2" | describe; }

# What a run that failed on the way left in a folder, against the
# undisturbed result and the start, in one word:
#   undisturbed  the undisturbed result
#   unchanged    the start folder as it was
#   committed    a journal stands in the campaign folder (the run failed
#                past its commit point): the next start finishes it
#   documents    the undisturbed result without documents or logbook lines
#                of a Qarn run (the war diary, air victories, summary,
#                personnel news, halls of fame, their index, the logbook:
#                left out when they cannot be written, and the run goes on),
#                or without situation texts of a Vusk generate run (and the
#                briefings that quote them)
#   partial      anything else
outcome() {
  local folder="$1" list
  list=$(changes "$sdir/result.manifest" "$folder")
  if [ -z "$list" ]; then echo undisturbed
  elif [ -z "$(changes "$sdir/start.manifest" "$folder")" ]; then echo unchanged
  elif grep -qE '^extra[[:space:]](.*/)?commit\.journal$' <<<"$list"; then
    echo committed
  elif [ "$program" = Qarn ] &&
       ! grep -qvE '^(changed|missing)[[:space:]](.*/)?(WarDiary|AirKills|Summary|Personnel|HallOfFame)\.txt$|^(changed|missing)[[:space:]](.*/)?(Documents|logbook)\.dat$|^extra[[:space:]](.*/)?logbook\.pending$' <<<"$list"; then
    echo documents
  elif [ "$program" = Vusk ] &&
       ! grep -qvE '^(changed|missing)[[:space:]]Situation(_[a-z]+)?\.txt$|^changed[[:space:]].*\.properties$' <<<"$list"; then
    echo documents
  else
    echo partial
  fi
}

# ---- Cases ----
# A case runs in a folder of its own under the scenario's, leaves one line
# in the mode's results file ("ok", "fault" or "skip", then what it did) and
# prints its fault, if any. These are set for the scenario: scenario, sdir,
# start, the manifests sdir/start.manifest and sdir/result.manifest, code
# (the undisturbed exit code), fin (a finished run's code) and program.

record() {  # record STATUS TEXT
  printf '%s %s\n' "$1" "$2" >>"$results"
  if [ "$1" = fault ]; then
    printf 'FAULT %s\n' "$2"
  elif [ "$verbose" = 1 ]; then
    printf '%-5s %s\n' "$1" "$2"
  fi
}
# A case's folder: a copy of the start folder in dir/home.
case_folder() {
  casedir="$sdir/cases/$1"
  rm -rf "$casedir" && mkdir -p "$casedir" && cp -r "$start" "$casedir/home"
}
case_done() {  # case_done FAULTY
  if [ "$1" = 0 ] || [ "$keep" = 0 ]; then rm -rf "$casedir"; fi
}
# retry_fault WHAT FOLDER CODE [STEPS [documents]]: the fault after a run
# that must leave what the step done STEPS times undisturbed leaves (1, the
# default: the undisturbed result; 2 or 3: the step run twice or three
# times), or nothing; with "documents", the documents or situation texts a
# run on the way left out (and the briefings that quote them) are no fault.
# A folder that holds what the step run twice leaves where once was due is
# said to.
retry_fault() {
  local diff twice="" want
  local end="$code"
  case "${4:-1}" in 1) want=result ;; 2) want=twice end="$code_twice" ;; *) want=thrice end="$code_thrice" ;; esac
  if [ "${5:-}" = documents ]; then
    diff=$(changes "$sdir/$want.manifest" "$2" |
      grep -vE '^(changed|missing)[[:space:]]Situation(_[a-z]+)?\.txt$|^changed[[:space:]].*\.properties$|^(changed|missing)[[:space:]](.*/)?(WarDiary|AirKills|Summary|Personnel|HallOfFame)\.txt$|^(changed|missing)[[:space:]](.*/)?(Documents|logbook)\.dat$|^(extra|changed)[[:space:]](.*/)?logbook\.pending$' | describe)
  else
    diff=$(differences "$sdir/$want.manifest" "$2")
  fi
  if [ -n "$diff" ]; then
    [ "$want" != result ] || [ -n "$(differences "$sdir/twice.manifest" "$2")" ] || twice=", as the step run twice"
    [ "$want" = result ] || diff+=" against the step done ${4} times"
    echo "$1 left $diff (exit $3$twice)"
  elif [ "$3" != "$end" ]; then
    echo "$1 left the files of the step done ${4:-1} times but ended with $3, not $end"
  fi
}
# The status of a case that found no fault: "limit" where a run was killed
# after its last act and the step done twice leaves other files, else "ok".
done_status() {
  if [ "$after_end" = 1 ] && [ "$advances" = 1 ]; then echo limit; else echo ok; fi
}

# kill: killed at the k-th call of a kind (kind "repeat": not killed), then
# run again.
case_kill() {
  local kind="$1" k="$2" what="$scenario kill $1:$2" first fault status
  case_folder "kill-$kind-$k"
  steps=0 after_end=0
  if [ "$kind" = repeat ]; then
    what="$scenario kill repeat"
    tracked_step "$scenario" "$casedir/home" "$casedir/1.out"
  else
    tracked_step "$scenario" "$casedir/home" "$casedir/1.out" \
      strace -f -qq -o /dev/null -e trace="$kind" -e inject="$kind:signal=KILL:when=$k"
    first=$?
    if [ "$first" != 137 ]; then record skip "$what: not killed (exit $first)"; case_done 0; return; fi
  fi
  # Killed before its last act, the run leaves what makes the run again end
  # as it would have: the undisturbed result. Killed after it (or ended),
  # the run again is the step again.
  tracked_step "$scenario" "$casedir/home" "$casedir/2.out"
  fault=$(retry_fault "the run again" "$casedir/home" $? "$steps")
  status=$(done_status)
  if [ -n "$fault" ]; then record fault "$what: $fault"; case_done 1; else record "$status" "$what"; case_done 0; fi
}

# kill2: killed at the k-th call of a kind, the retry killed at a point too,
# then a third run.
case_kill2() {
  local kind="$1" k="$2" point="$3" what="$scenario kill2 $1:$2 then ${3}" first second fault
  case_folder "kill2-$kind-$k-${point/:/-}"
  steps=0 after_end=0
  tracked_step "$scenario" "$casedir/home" "$casedir/1.out" \
    strace -f -qq -o /dev/null -e trace="$kind" -e inject="$kind:signal=KILL:when=$k"
  first=$?
  if [ "$first" != 137 ]; then record skip "$what: not killed (exit $first)"; case_done 0; return; fi
  tracked_step "$scenario" "$casedir/home" "$casedir/2.out" \
    strace -f -qq -o /dev/null -e trace="${point%:*}" -e inject="${point%:*}:signal=KILL:when=${point#*:}"
  second=$?
  [ "$second" = 137 ] || what+=" (the retry not killed: exit $second)"
  tracked_step "$scenario" "$casedir/home" "$casedir/3.out"
  fault=$(retry_fault "the third run" "$casedir/home" $? "$steps")
  if [ -n "$fault" ]; then record fault "$what: $fault"; case_done 1; else record "$(done_status)" "$what"; case_done 0; fi
}

# early_stop FOLDER: true when the run stopped where the programs end with
# the code of a finished run, as the simulator and the server expect: a
# file the run needs before any work did not open (conf.ini, conf.dat, a
# message file; a war database of a new campaign, the event log of a turn
# or a debrief run).
early_stop() {
  local log
  if [ "$program" = Qarn ]; then
    log="$1/Qarn.log"
  else
    log="$1/Vusk.log $1/$(dirname "${cmd_words[-1]}")/Vusk.log"
  fi
  # shellcheck disable=SC2086
  grep -qsE "War DB not found or bad|Daemon: Can't open|Debrief:Can't open|Can't open conf.ini|Can't find eventlog= line|Can't open Message file|Message file .* is too long|Can't open .*conf.dat|Expected \[\\\$select\]|Language settings not found" $log
}
# rewrite_stop FOLDER: true when a Vusk generate run stopped as its
# conf.dat rewrite began: NewConf.dat, or the conf.dat it read, did not open
# ("Can't open NewConf.dat", "Can't open" and the conf.dat, in the
# campaign's log). The run ends with its own failure code then, -101 (155):
# the mission written went with the abandoned commit.
rewrite_stop() {
  local log
  [ "$program" = Vusk ] && [ "${cmd_words[1]}" != debrief ] || return 1
  log="$1/$(dirname "${cmd_words[-1]}")/Vusk.log"
  grep -qsF -e "Can't open NewConf.dat" -e "Can't open ${cmd_words[-1]}" "$log"
}

# first_run_fault WHAT FOLDER CODE: the fault of a run that failed on the
# way (an I/O error, a full disk), whose outcome is in left, or nothing. It
# must leave the undisturbed result, documents left out, its commit for the
# next start, or nothing changed, and then never end with a finished run's
# code.
first_run_fault() {
  case "$left" in
    unchanged)
      if rewrite_stop "$2"; then
        [ "$3" = 155 ] ||
          echo "$1 stopped as the conf.dat rewrite began but ended with $3, not 155 (-101); log: $(log_tail "$scenario" "$2")"
      else
        [ "$3" != "$fin" ] || early_stop "$2" ||
          echo "$1 changed nothing but ended with $3, a finished run's code; log: $(log_tail "$scenario" "$2")"
      fi ;;
    committed)
      [ "$3" != "$fin" ] ||
        echo "$1 left its commit to the next start but ended with $3, a finished run's code; log: $(log_tail "$scenario" "$2")" ;;
    documents)
      [ "$3" = "$fin" ] || echo "$1 left documents out but ended with $3, not $fin; log: $(log_tail "$scenario" "$2")" ;;
    partial)
      echo "$1 left $(differences "$sdir/result.manifest" "$2") (exit $3; log: $(log_tail "$scenario" "$2"))" ;;
  esac
}
# after_failure_fault WHAT FOLDER CODE FIRST-MANIFEST: after a run that
# failed on the way (its outcome in left, the files it left in the
# manifest), the step again must give the undisturbed result (the step done
# 'steps' times); after documents left out, what the first run left will do
# too (a repeat changes nothing).
after_failure_fault() {
  local fault docs=""
  [ "$left" != documents ] || docs=documents
  fault=$(retry_fault "$1" "$2" "$3" "$steps" "$docs")
  if [ -n "$fault" ] && [ "$left" = documents ] && [ "$3" = "$code" ] &&
     [ -z "$(differences "$4" "$2")" ]; then
    fault=""
  fi
  printf '%s' "$fault"
}
# The note of a case that went through, on the results file's line.
outcome_note() {  # outcome_note CODE
  case "$left" in
    undisturbed) echo "(exit $1)" ;;
    *) echo "($left, exit $1)" ;;
  esac
}

# eio: the k-th call of a kind fails with an error, then the step again.
case_eio() {
  local kind="$1" k="$2" error="$3" what="$scenario eio $1:$2 $3" first fault
  case_folder "eio-$kind-$k-$error"
  steps=0 after_end=0
  tracked_step "$scenario" "$casedir/home" "$casedir/1.out" \
    strace -f -qq -o "$casedir/trace" -e trace="$kind" -e inject="$kind:error=$error:when=$k"
  first=$?
  if ! grep -q INJECTED "$casedir/trace"; then record skip "$what: not reached (exit $first)"; case_done 0; return; fi
  left=$(outcome "$casedir/home")
  fault=$(first_run_fault "the failing run" "$casedir/home" "$first")
  manifest "$casedir/home" >"$casedir/first.manifest"
  tracked_step "$scenario" "$casedir/home" "$casedir/2.out"
  fault+=$(after_failure_fault "${fault:+; }the run again" "$casedir/home" $? "$casedir/first.manifest")
  if [ -n "$fault" ]; then record fault "$what: $fault"; case_done 1; else record "$(done_status)" "$what $(outcome_note "$first")"; case_done 0; fi
}

# full: the step on a disk with LEVEL pages or inodes free beyond the start
# folder (a tmpfs of the case's own), then with room again. Without a tmpfs
# ("fsize"), each file the run writes is limited to LEVEL bytes.
big_disk="size=256m,nr_inodes=100000"
case_full() {
  local resource="$1" level="$2" what="$scenario full $1:$2" disk used first fault wrap=()
  casedir="$sdir/cases/full-$resource-$level"
  disk="$casedir/disk"
  rm -rf "$casedir" && mkdir -p "$disk"
  if [ "$resource" = fsize ]; then
    cp -r "$start" "$casedir/home"
    wrap=(bash -c 'trap "" XFSZ; exec "$@"' limit prlimit --fsize="$level" --)
  else
    mount -t tmpfs -o "$big_disk" fault-sweep "$disk" || { record skip "$what: no tmpfs"; rm -rf "$casedir"; return; }
    cp -r "$start" "$disk/home" && ln -s disk/home "$casedir/home"
    if [ "$resource" = space ]; then
      used=$(df -B4096 --output=used "$disk" | tail -n 1)
      mount -o remount,size=$(((used + level) * 4096)) "$disk"
    else
      used=$(df --output=iused "$disk" | tail -n 1)
      mount -o remount,nr_inodes=$((used + level)) "$disk"
    fi || { record skip "$what: the tmpfs cannot be made that small"; umount "$disk"; rm -rf "$casedir"; return; }
  fi
  steps=0 after_end=0
  tracked_step "$scenario" "$casedir/home/" "$casedir/1.out" "${wrap[@]}"
  first=$?
  left=$(outcome "$casedir/home/")
  fault=$(first_run_fault "the run" "$casedir/home/" "$first")
  manifest "$casedir/home/" >"$casedir/first.manifest"
  [ "$resource" = fsize ] || mount -o remount,"$big_disk" "$disk"
  tracked_step "$scenario" "$casedir/home/" "$casedir/2.out"
  fault+=$(after_failure_fault "${fault:+; }the run again with room" "$casedir/home/" $? "$casedir/first.manifest")
  if [ -n "$fault" ]; then record fault "$what: $fault"; else record "$(done_status)" "$what $(outcome_note "$first")"; fi
  # A kept case keeps its files, off the tmpfs.
  if [ "$resource" != fsize ]; then
    if [ -n "$fault" ] && [ "$keep" = 1 ]; then rm "$casedir/home" && cp -r "$disk/home" "$casedir/home"; fi
    umount "$disk"
  fi
  case_done "$([ -n "$fault" ] && echo 1 || echo 0)"
}

# pair: the scenario's step (A) and its partner's (B) at once on one copy,
# the second started OFFSET seconds after the first, each slowed by strace;
# both must finish as when run one after the other (A then B, or B then A).
case_pair() {
  local order="$1" offset="$2" partner what first second fault="" diff a b pa pb slow
  partner=$(pair_partner "$scenario")
  what="$scenario pair $order+${offset}s ($partner)"
  case_folder "pair-$order-$offset"
  slow=(strace -f -qq -o /dev/null -e trace=openat -e inject=openat:delay_exit=1000)
  if [ "$order" = ab ]; then first="$scenario" second="$partner"; else first="$partner" second="$scenario"; fi
  run_step "$first" "$casedir/home" "$casedir/1.out" "${slow[@]}" &
  pa=$!
  sleep "$offset"
  run_step "$second" "$casedir/home" "$casedir/2.out" "${slow[@]}" &
  pb=$!
  wait "$pa"; a=$?
  wait "$pb"; b=$?
  [ "$order" = ab ] || { local t="$a"; a="$b"; b="$t"; }
  [ "$a" = "$code" ] || fault="$scenario ended with $a, not $code ($(log_tail "$scenario" "$casedir/home")); "
  [ "$b" = "$(cat "$sdir/partner.code")" ] ||
    fault+="$partner ended with $b, not $(cat "$sdir/partner.code") ($(log_tail "$partner" "$casedir/home")); "
  diff=$(differences "$sdir/pair-ab.manifest" "$casedir/home")
  [ -n "$diff" ] && [ -n "$(differences "$sdir/pair-ba.manifest" "$casedir/home")" ] &&
    fault+="the two left $diff (against one after the other)"
  if [ -n "$fault" ]; then record fault "$what: ${fault%; }"; case_done 1; else record ok "$what"; case_done 0; fi
}

# The scenario's campaign folder, from the home folder, with "/".
campaign_path() {
  case "$1" in
    qarn-*-de) printf '%s' "${de_campaign//\\//}" ;;
    qarn-*-un) printf '%s' "${un_campaign//\\//}" ;;
    vusk-gen-carrier) echo carrier/ ;;
    vusk-*) echo land/ ;;
  esac
}
# A copy of a folder without what commits leave (journals, notices): as a
# fresh installation would be.
without_commit_files() {  # without_commit_files FROM TO
  rm -rf "$2" && cp -r "$1" "$2" && find "$2" \( -name 'commit*.journal' -o -name 'commit.*.notice' \) -delete
}

# retry: the step killed just past its commit point (sdir/committed, made at
# set-up), its retry disturbed at the k-th call of a kind, then a third run.
case_retry() {
  local action="$1" kind="$2" k="$3" error="${4:-EIO}" what inject second third fault=""
  what="$scenario retry $action $2:$3"
  [ "$action" = kill ] || what+=" $error"
  casedir="$sdir/cases/retry-$action-$kind-$k-$error"
  rm -rf "$casedir" && mkdir -p "$casedir" && cp -r "$sdir/committed" "$casedir/home"
  if [ "$action" = kill ]; then inject="$kind:signal=KILL:when=$k"; else inject="$kind:error=$error:when=$k"; fi
  # The first run got past its commit point.
  steps=1 after_end=0
  tracked_step "$scenario" "$casedir/home" "$casedir/2.out" strace -f -qq -o "$casedir/trace" -e trace="$kind" -e inject="$inject"
  second=$?
  if { [ "$action" = kill ] && [ "$second" != 137 ]; } || { [ "$action" = fail ] && ! grep -q INJECTED "$casedir/trace"; }; then
    record skip "$what: not reached (exit $second)"; case_done 0; return
  fi
  if [ "$action" = fail ]; then
    # A retry that failed on the way is judged as a first run that did
    # (first_run_fault): the record it leaves is a commit for the next start,
    # and the documents it left out (a flush that failed as one went in) are
    # left out after the third run too (after_failure_fault).
    left=$(outcome "$casedir/home")
    fault=$(first_run_fault "the failing retry" "$casedir/home" "$second")
    [ -z "$fault" ] || fault+="; "
    manifest "$casedir/home" >"$casedir/first.manifest"
  fi
  # As in kill2: killed once it had removed the record it matched, the
  # retry has done its last act, and the third run is the step again.
  tracked_step "$scenario" "$casedir/home" "$casedir/3.out"
  third=$?
  if [ "$action" = fail ]; then
    fault+=$(after_failure_fault "the third run" "$casedir/home" "$third" "$casedir/first.manifest")
  else
    fault+=$(retry_fault "the third run" "$casedir/home" "$third" "$steps")
  fi
  if [ -n "$fault" ]; then record fault "$what: ${fault%; }"; case_done 1; else record "$(done_status)" "$what"; case_done 0; fi
}

# places: killed at the k-th rename, then what a user or an operator does.
places_of() {
  case "$1" in
    qarn-new-de|qarn-new-un) echo deleted ;;
    qarn-turn-de|qarn-empty-de|qarn-turn-un) echo deleted copied ;;
    qarn-warend-un) echo deleted copied restored ;;
    vusk-*) echo deleted reset ;;
  esac
}
# compare_to REFERENCE-FOLDER FOLDER: their differences in a few words.
compare_to() {
  manifest "$1" >"$casedir/ref.manifest"
  differences "$casedir/ref.manifest" "$2"
}
case_places() {
  local place="$1" k="$2" what="$scenario places $1 rename:$2" camp committed=0 fault="" a b step words diff
  case_folder "places-$place-$k"
  run_step "$scenario" "$casedir/home" "$casedir/1.out" strace -f -qq -o /dev/null -e trace=rename -e inject="rename:signal=KILL:when=$k"
  [ $? = 137 ] || { record skip "$what: not killed"; case_done 0; return; }
  camp=$(campaign_path "$scenario")
  full_journal "$casedir/home/${camp}commit.journal" && committed=1
  what+=$([ "$committed" = 1 ] && echo " (past its commit point)" || echo " (before its commit point)")
  case "$place" in
    deleted)
      # The folder deleted (a new career: a new campaign in it; a server
      # campaign: made again from the sample, its conf.dat edited), then the
      # new campaign's first run: as on an installation where the old run
      # never was.
      if [ "$program" = Qarn ]; then
        step=qarn-new-de
        [[ "$scenario" == *-un ]] && step=qarn-new-un
      else
        step=vusk-gen-land
        [ "$scenario" = vusk-gen-carrier ] && step=vusk-gen-carrier
      fi
      rm -rf "$casedir/home/$camp"
      if [ "$program" = Vusk ]; then
        cp -r "$root/sample/server/$camp" "$casedir/home/$camp"
        sed -i 's/AIskill: 1/AIskill: 2/' "$casedir/home/${camp}conf.dat"
      fi
      without_commit_files "$casedir/home" "$casedir/ref"
      run_step "$step" "$casedir/home" "$casedir/2.out"; a=$?
      run_step "$step" "$casedir/ref" "$casedir/ref.out"; b=$?
      [ "$a" = "$b" ] || fault="the new campaign ended with $a, not $b ($(log_tail "$step" "$casedir/home")); "
      diff=$(compare_to "$casedir/ref" "$casedir/home")
      [ -z "$diff" ] || fault+="the new campaign left $diff against a fresh one"
      ;;
    reset)
      # conf.dat and the state files reset in place, the rest (the journal
      # among it) left: a journal of the old run stops the run, nothing
      # changed; without one the run goes as on a fresh campaign.
      cp "$root/sample/server/${camp}conf.dat" "$casedir/home/${camp}conf.dat"
      sed -i 's/AIskill: 1/AIskill: 2/' "$casedir/home/${camp}conf.dat"
      for file in History Losses Casualties Airfields Warriors LastRun; do rm -f "$casedir/home/$camp$file.dat"; done
      manifest "$casedir/home" >"$casedir/reset.manifest"
      without_commit_files "$casedir/home" "$casedir/ref"
      run_step "$scenario" "$casedir/home" "$casedir/2.out"; a=$?
      if [ "$committed" = 1 ]; then
        # A generate refused: -101 (155); a debriefing's every failure: 0.
        refused=155
        [[ "$scenario" == vusk-debrief-* ]] && refused=0
        [ "$a" = "$refused" ] || fault="the run on a campaign reset in place ended with $a, not $refused ($(log_tail "$scenario" "$casedir/home")); "
        diff=$(differences "$casedir/reset.manifest" "$casedir/home")
        [ -z "$diff" ] || fault+="it left $diff"
        grep -q "Commit journal of a campaign reset since its run, nothing changed" "$casedir/home/${camp}Vusk.log" ||
          fault+="; no word of the reset campaign"
      else
        run_step "$scenario" "$casedir/ref" "$casedir/ref.out"; b=$?
        [ "$a" = "$b" ] || fault="ended with $a, not $b; "
        diff=$(compare_to "$casedir/ref" "$casedir/home")
        [ -z "$diff" ] || fault+="left $diff against a fresh campaign"
      fi
      ;;
    copied)
      # The career folder copied, the turn run in the copy: it finishes its
      # own journal there, as the undisturbed turn; the original untouched.
      if [ "$committed" = 0 ]; then record skip "$what: nothing committed to copy"; case_done 0; return; fi
      local copy="${camp%/}_Copy/" cmd home finished
      cp -r "$casedir/home/$camp" "$casedir/home/$copy"
      manifest "$casedir/home/$camp" >"$casedir/original.manifest"
      step_command "$scenario"
      words=("${cmd[@]:1}")
      words[1]="${copy//\//\\}"
      ( cd "$casedir/home" && "$build/bin/Qarn" "${words[@]}" >"$casedir/2.out" 2>&1 </dev/null ); a=$?
      [ "$a" = "$code" ] || fault="the turn in the copy ended with $a, not $code ($(log_tail "$scenario" "$casedir/home")); "
      diff=$(compare_to "$sdir/result/$camp" "$casedir/home/$copy")
      [ -z "$diff" ] || fault+="the copy holds $diff against the undisturbed turn; "
      diff=$(differences "$casedir/original.manifest" "$casedir/home/$camp")
      [ -z "$diff" ] || fault+="the original folder changed: $diff; "
      rm -rf "$casedir/home/$copy"
      run_step "$scenario" "$casedir/home" "$casedir/3.out"
      fault+=$(retry_fault "the turn in the original" "$casedir/home" $?)
      ;;
    restored)
      # A copy of the data folder taken, the war's end run again, a new
      # career made there, the data folder restored from the copy, the new
      # career's first turn: as the same steps undisturbed with the data
      # folder restored from that copy (its notices aside).
      cp -r "$casedir/home/Qarn" "$casedir/backup"
      run_step "$scenario" "$casedir/home" "$casedir/2.out"
      fault=$(retry_fault "the war's end again" "$casedir/home" $?)
      rm -rf "$casedir/ref" && cp -r "$sdir/result" "$casedir/ref"
      for folder in home ref; do
        run_step qarn-new-un "$casedir/$folder" "$casedir/new-$folder.out"
        rm -rf "$casedir/$folder/Qarn" && cp -r "$casedir/backup" "$casedir/$folder/Qarn"
        qarn_event_log "$casedir/$folder" "$un_campaign" || fault+="no event log; "
      done
      find "$casedir/ref/Qarn" -name 'commit.*.notice' -delete
      run_step qarn-turn-un "$casedir/home" "$casedir/3.out"; a=$?
      run_step qarn-turn-un "$casedir/ref" "$casedir/ref.out"; b=$?
      [ "$a" = "$b" ] || fault+="the new career's turn ended with $a, not $b ($(log_tail qarn-turn-un "$casedir/home")); "
      grep -q "Interrupted run finished" "$casedir/home/Qarn.log" && fault+="the new career's turn finished an old run; "
      diff=$(compare_to "$casedir/ref" "$casedir/home")
      [ -z "$diff" ] || fault+="the new career's turn left $diff"
      ;;
  esac
  if [ -n "$fault" ]; then record fault "$what: ${fault%; }"; case_done 1; else record ok "$what"; case_done 0; fi
}

# ---- Scenario set-up ----

# The calls of a step that the kinds name, counted in an undisturbed run in
# a copy of the start (sdir/calls: "name count" lines); calls of the same
# kind under another name (unlinkat, renameat2, ...) are said, not swept.
# count_calls [FROM NAME]: the calls of the step run undisturbed in a copy of
# FROM (default the start), in sdir/NAME (default calls).
count_calls() {
  local from="${1:-$start}" name="${2:-calls}" folder="$sdir/count" traced="$sdir/count.trace" extra
  rm -rf "$folder" && cp -r "$from" "$folder"
  run_step "$scenario" "$folder" "$sdir/count.out" strace -f -qq -o "$traced" \
    -e trace=rename,renameat,renameat2,unlink,unlinkat,rmdir,fsync,fdatasync,flock,mkdir,mkdirat,write,pwrite64,writev,pwritev,open,openat,creat,close,ftruncate,link,linkat,newfstatat,statx,lstat,stat,getdents64
  sed -n 's/^[0-9]* *\([a-z0-9_]*\)(.*/\1/p' "$traced" | sort | uniq -c | awk '{ print $2, $1 }' >"$sdir/$name.all"
  : >"$sdir/$name"
  for kind in "${kinds[@]}"; do
    echo "$kind $(awk -v k="$kind" '$1 == k { n = $2 } END { print n + 0 }' "$sdir/$name.all")" >>"$sdir/$name"
  done
  extra=$(awk 'NR == FNR { swept[$1] = 1; next } !($1 in swept) { printf " %s %d", $1, $2 }' "$sdir/$name" "$sdir/$name.all")
  [ -z "$extra" ] || echo "   calls not swept ($name):$extra"
  rm -rf "$folder"
}
calls_of() { awk -v k="$1" '$1 == k { print $2 }' "$sdir/${2:-calls}"; }

# 1, 1+every, ... up to n, and n itself.
points() {
  local n="$1" k
  [ "$n" -gt 0 ] || return 0
  for ((k = 1; k <= n; k += every)); do echo "$k"; done
  [ $(((n - 1) % every)) = 0 ] || echo "$n"
}

# Sets up a scenario: its start folder, its undisturbed result (the step run
# twice from the start, both runs giving the same bytes, or the
# sweep stops: a comparison that would find faults where there are none),
# its calls.
setup_scenario() {
  local cmd home finished code2 diff partner
  step_command "$scenario"
  fin="$finished" program="${cmd[0]}" cmd_words=("${cmd[@]}")
  sdir="$work/$scenario"
  start="$sdir/start"
  rm -rf "$sdir" && mkdir -p "$sdir/cases" || die "cannot make $sdir"
  prepare_start "$scenario" "$start" || die "$scenario: the start folder could not be prepared"
  manifest "$start" >"$sdir/start.manifest"
  cp -r "$start" "$sdir/result" && cp -r "$start" "$sdir/result2"
  run_step "$scenario" "$sdir/result" "$sdir/result.out"
  code=$?
  run_step "$scenario" "$sdir/result2" "$sdir/result2.out"
  code2=$?
  manifest "$sdir/result" >"$sdir/result.manifest"
  diff=$(differences "$sdir/result.manifest" "$sdir/result2")
  [ -z "$diff" ] && [ "$code" = "$code2" ] ||
    die "$scenario: two undisturbed runs differ ($diff; exit $code and $code2): the comparison would not hold"
  [ -z "$(differences "$sdir/start.manifest" "$sdir/result")" ] &&
    die "$scenario: the undisturbed step changed nothing (exit $code: $(log_tail "$scenario" "$sdir/result"))"
  # The step run again on its result, and once more: what a run after one
  # that ended leaves (a step of its own: the next mission, another
  # uneventful flight; or, for a step that consumed its input, the same).
  # Their exit codes may differ from the first's (the Pacific war's end run
  # again is the turn after it: 2).
  run_step "$scenario" "$sdir/result2" "$sdir/twice.out"
  code_twice=$?
  manifest "$sdir/result2" >"$sdir/twice.manifest"
  run_step "$scenario" "$sdir/result2" "$sdir/thrice.out"
  code_thrice=$?
  manifest "$sdir/result2" >"$sdir/thrice.manifest"
  rm -rf "$sdir/result2"
  advances=0
  cmp -s "$sdir/result.manifest" "$sdir/twice.manifest" || advances=1
  partner=$(pair_partner "$scenario")
  if [ -n "$partner" ]; then
    # One after the other, both orders: what a pair must leave.
    cp -r "$start" "$sdir/pair-ab" && cp -r "$start" "$sdir/pair-ba"
    run_step "$scenario" "$sdir/pair-ab" /dev/null
    run_step "$partner" "$sdir/pair-ab" /dev/null
    echo $? >"$sdir/partner.code"
    run_step "$partner" "$sdir/pair-ba" /dev/null
    run_step "$scenario" "$sdir/pair-ba" /dev/null
    manifest "$sdir/pair-ab" >"$sdir/pair-ab.manifest"
    manifest "$sdir/pair-ba" >"$sdir/pair-ba.manifest"
    # How long the slowed step takes, for the offsets.
    rm -rf "$sdir/pair-time" && cp -r "$start" "$sdir/pair-time"
    local t0=$EPOCHREALTIME
    run_step "$scenario" "$sdir/pair-time" /dev/null strace -f -qq -o /dev/null -e trace=openat -e inject=openat:delay_exit=1000
    awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }' >"$sdir/pair.seconds"
    rm -rf "$sdir/pair-time"
  fi
  count_calls
  if [[ " ${modes[*]} " == *" retry "* ]]; then
    # Killed just past its commit point: at the first rename after which a
    # journal with its changes stands in the campaign folder.
    local camp r renames
    camp=$(campaign_path "$scenario")
    renames=$(calls_of rename)
    rm -rf "$sdir/committed"
    for ((r = 1; r <= renames; r++)); do
      rm -rf "$sdir/committed" && cp -r "$start" "$sdir/committed"
      run_step "$scenario" "$sdir/committed" /dev/null strace -f -qq -o /dev/null -e trace=rename -e inject="rename:signal=KILL:when=$r"
      full_journal "$sdir/committed/${camp}commit.journal" && break
    done
    if full_journal "$sdir/committed/${camp}commit.journal"; then
      echo "   retry: killed at rename:$r, just past its commit point"
      count_calls "$sdir/committed" retry.calls
    else
      echo "   retry: no commit point ($renames renames)"
      rm -rf "$sdir/committed"
    fi
  fi
}

# ---- Running the cases ----

# Runs the cases read from the input ("function words...", one a line), jobs
# at once, each with its own output.
run_cases() {
  local line running=0 words
  while IFS= read -r line; do
    if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
    read -r -a words <<<"$line"
    "${words[@]}" </dev/null &
    running=$((running + 1))
  done
  wait
}

# The cases of a mode for the scenario, one a line.
cases_of() {
  local kind k point n level limit error
  case "$1" in
    kill)
      echo "case_kill repeat 0"
      for kind in "${kinds[@]}"; do
        for k in $(points "$(calls_of "$kind")"); do echo "case_kill $kind $k"; done
      done ;;
    kill2)
      for kind in rename unlink fsync; do
        [[ " ${kinds[*]} " == *" $kind "* ]] || continue
        for k in $(points "$(calls_of "$kind")"); do
          for point in "${retry_points[@]}"; do echo "case_kill2 $kind $k $point"; done
        done
      done ;;
    eio)
      for kind in "${kinds[@]}"; do
        for k in $(points "$(calls_of "$kind")"); do
          for error in EIO $([ "$kind" = write ] && echo ENOSPC); do echo "case_eio $kind $k $error"; done
        done
      done ;;
    full)
      if [ "$tmpfs" = 1 ]; then
        # Up to the pages and inodes of the whole result, with a few to spare:
        # beyond what the step can need beside the start.
        limit=$(($(du -s -B4096 "$sdir/result" | cut -f1) + 4))
        for level in $(points $((limit + 1))); do echo "case_full space $((level - 1))"; done
        limit=$(($(find "$sdir/result" | wc -l) + 4))
        for level in $(points $((limit + 1))); do echo "case_full inodes $((level - 1))"; done
      else
        limit=$(find "$sdir/result" -type f -printf '%s\n' | sort -n | tail -n 1)
        for level in $(points $((limit / 512 + 2))); do echo "case_full fsize $(((level - 1) * 512))"; done
      fi ;;
    retry)
      [ -d "$sdir/committed" ] || return 0
      for kind in "${kinds[@]}"; do
        for k in $(points "$(calls_of "$kind" retry.calls)"); do
          echo "case_retry kill $kind $k"
          for error in EIO $([ "$kind" = write ] && echo ENOSPC); do echo "case_retry fail $kind $k $error"; done
        done
      done ;;
    places)
      for point in $(places_of "$scenario"); do
        for k in $(points "$(calls_of rename)"); do echo "case_places $point $k"; done
      done ;;
    pair)
      [ -n "$(pair_partner "$scenario")" ] || return 0
      for ((n = 0; n < pairs; n++)); do
        for order in ab ba; do
          echo "case_pair $order $(awk -v s="$(cat "$sdir/pair.seconds")" -v n="$n" -v p="$pairs" 'BEGIN { printf "%.3f", s * n / p }')"
        done
      done ;;
  esac
}

# Mounts of the cases' tmpfs that a stopped sweep leaves are taken down,
# and the cases it started are ended.
cleanup() {
  local pid mnt
  for pid in $(jobs -p); do kill -- "$pid" 2>/dev/null; done
  wait 2>/dev/null
  while read -r _ mnt _; do
    [[ "$mnt" == "$work"/* ]] && umount "$mnt" 2>/dev/null
  done </proc/mounts
}
trap 'cleanup; echo "fault-sweep.sh: stopped" >&2; exit 2' INT TERM

tmpfs=0
if [[ " ${modes[*]} " == *" full "* ]]; then
  mkdir -p "$work/probe"
  if mount -t tmpfs -o size=1m fault-sweep "$work/probe" 2>/dev/null; then
    tmpfs=1
    umount "$work/probe"
  else
    echo "no tmpfs can be mounted here: full disks are file size limits"
  fi
  rmdir "$work/probe"
fi

echo "fault-sweep: $build; modes ${modes[*]}; every $every; $jobs at once; in $work"
summary=()
faults=0
for scenario in "${scenarios[@]}"; do
  step_command "$scenario"
  echo
  echo "== $scenario: ${cmd[*]}"
  setup_scenario
  echo "   undisturbed (twice, the same bytes): exit $code, $(wc -l <"$sdir/result.manifest") files; calls: $(tr '\n' ' ' <"$sdir/calls" | sed 's/ $//; s/\([0-9]\) /\1, /g')"
  for mode in "${modes[@]}"; do
    results="$sdir/$mode.results"
    : >"$results"
    t0=$EPOCHREALTIME
    cases_of "$mode" >"$sdir/$mode.cases"
    run_cases <"$sdir/$mode.cases"
    seconds=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')
    ran=$(grep -c -v '^skip ' "$results")
    found=$(grep -c '^fault ' "$results")
    twice=$(grep -c '^fault .*, as the step run twice)' "$results")
    documents=$(grep -c '^ok .*(documents, exit' "$results")
    limits=$(grep -c '^limit ' "$results")
    committed=$(grep -c '^ok .*(committed, exit' "$results")
    skipped=$(grep -c '^skip ' "$results")
    faults=$((faults + found))
    [ "$ran" -gt 0 ] || [ "$skipped" -gt 0 ] || continue
    line=$(printf '%-18s %-5s %5d cases %5d faults %5d s' "$scenario" "$mode" "$ran" "$found" "$seconds")
    [ "$twice" = 0 ] || line+=" ($twice of them leave what the step run twice leaves)"
    [ "$documents" = 0 ] || line+=" ($documents cases left documents out)"
    [ "$committed" = 0 ] || line+=" ($committed cases left their commit to the next run)"
    [ "$limits" = 0 ] || line+=" ($limits cases the stated limit: a run killed after its last act, the step run again)"
    [ "$skipped" = 0 ] || line+=" ($skipped cases not reached)"
    echo "   $line"
    summary+=("$line")
  done
  [ "$keep" = 1 ] || rm -rf "$sdir"
done

echo
echo "== Summary ($faults faults)"
printf '   %s\n' "${summary[@]}"
if [ "$keep" = 1 ]; then echo "   the cases with faults are kept in $work/<scenario>/cases"; else rm -rf "$work"; fi
[ "$faults" = 0 ]
