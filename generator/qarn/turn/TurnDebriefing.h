// The debriefing of a campaign turn, both theatres: the flown mission's
// event log read into the crew table, the player's air victories recorded,
// the squadron's supply, the losses into the damage database and the
// context, the logbook's events, the tally lines, the mission balance and
// the roster's personnel update; the event log is closed at the end. A log
// whose last session reports a mission the campaign's list has gone past
// (the turn run again on it) ends the run with code 0 and nothing changed
// ("The event log reports ", the mission, ", debriefed already: nothing
// changed").
#pragma once

struct TurnState;

void TurnDebriefing(TurnState& turn);
