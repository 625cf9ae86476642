# The event logs that the simulator and the server write after a mission,
# written for the generators' runs on a copy of the sample installation.
# Sourced by run.sh and tests/run/fault-sweep.sh; the functions read the
# caller's variables:
#   sim      the simulator's folder (write_qarn_event_log)
#   server   the server's folder, conf its campaign's conf.dat there
#            (write_vusk_event_log)

# The event log of the mission that the status.dat of a European campaign
# folder (its path under sim/, with "/") names last, as the simulator writes
# it after the player flew it: he shoots down the first aircraft of the
# other side, the first target is done, he lands.
write_qarn_event_log() {
  local folder="$1"
  tr -d '\r' <"$sim/${folder}status.dat" | awk -v path="$folder" '
    NR == 3 { mission = $1 }
    NR == 9 { split($0, p, ","); player = p[1] "," p[2] }
    NR >= 10 { side[NR] = $1; plane[NR] = $2; if ($4 == player) { me = $2; my_side = $1 } }
    END {
      for (i = 10; i <= NR; i++) if (side[i] != my_side) { enemy = plane[i]; break }
      if (mission == "" || me == "" || enemy == "") exit 1
      print "[08:00:00] Mission: " path mission " is Playing"
      print "08:30:00 " enemy " shot down by " me
      print "08:31:00 Target 0 Complete"
      print "09:00:00 " me " landed at 10.00 10.00"
      print "09:01:00 Mission END"
      print "09:01:01 END log session"
    }' >"$sim/eventlog.lst"
}

# The server's event log after the mission that conf.dat names last: Alice
# flies the first Red wing open to players, Carol the second, Bob the first
# Blue one; Alice shoots down a Blue plane and destroys a Blue column or
# train, then lands; Bob crashes; Carol bails out.
write_vusk_event_log() {
  local mission
  mission=$(tr -d '\r' <"$server/$conf" | awk '/^\[/ { on = ($0 == "[$missions]"); next } on && NF { m = $1 } END { print m }')
  [ -n "$mission" ] && [ -f "$server/land/$mission" ] || return 1
  tr -d '\r' <"$server/land/$mission" | awk -v name="${mission%.mis}" -v hour="$1" '
    function at(w) { return " at " int(landx[w]) " " int(landy[w]) }
    /^\[/ {
      header = substr($0, 2, index($0, "]") - 2)
      section = header; wing = ""
      if (header == "Wing") { inwings = 1 }
      else if (header == "Chiefs") { inwings = 0 }
      else if (header in listed) { wing = header }
      else if (header ~ /_Way$/ && substr(header, 1, length(header) - 4) in listed) { wing = substr(header, 1, length(header) - 4) }
      next
    }
    section == "Wing" && NF { listed[$1] = 1; order[++wings] = $1; side[$1] = ($1 ~ /^usa/) ? 1 : 2; next }
    section == "Chiefs" && NF >= 3 { if ($3 == 2 && $2 ~ /Chief\./ && target == "") target = $1; next }
    wing != "" && $1 == "OnlyAI" { ai[wing] = 1 }
    wing != "" && $1 == "LANDING" { landx[wing] = $2; landy[wing] = $3 }
    END {
      for (i = 1; i <= wings; i++) {
        w = order[i]
        if (side[w] == 1 && !ai[w]) { if (alice == "") alice = w; else if (carol == "") carol = w }
        if (side[w] == 2 && !ai[w] && bob == "") bob = w
        if (side[w] == 2 && ai[w] && prey == "") prey = w
      }
      if (alice == "" || carol == "" || bob == "") exit 1
      if (prey == "") prey = bob
      a = alice "0"; b = bob "0"; c = carol "0"; v = prey "1"; h = hour
      print h ":00:00 Mission: " name ".mis is Playing"
      print h ":00:03 " a "(0) is trying to occupy seat 0"
      print h ":00:04 " a "(0) seat occupied by Alice" at(alice)
      print h ":00:05 " b "(0) seat occupied by Bob" at(bob)
      print h ":00:06 " c "(0) seat occupied by Carol" at(carol)
      print h ":20:00 " v " shot down by " a at(prey)
      print h ":20:05 " v "(0) was killed" at(prey)
      if (target != "") print h ":25:00 " target "0 destroyed by " a at(bob)
      print h ":40:00 " a " landed" at(alice)
      print h ":41:00 " b " crashed" at(bob)
      print h ":42:00 " c " bailed out" at(carol)
    }' >>"$server/events.log"
}
