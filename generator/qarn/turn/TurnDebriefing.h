// The debriefing of a campaign turn, both theatres: the flown mission's
// event log read into the crew table, the player's air victories recorded,
// the squadron's supply, the losses into the damage database and the
// context, the logbook's events, the tally lines, the mission balance and
// the roster's personnel update; the event log is closed at the end.
#pragma once

struct TurnState;

void TurnDebriefing(TurnState& turn);
