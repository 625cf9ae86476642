// The texts a Pacific objective brings with it: the sound of its briefing and
// the message key of its logbook line. Both by OpCode (93 to 266); any other
// code takes the entry for codes without one of their own.
#pragma once

#include <cstdint>

// The sample path played with the briefing, for a carrier-borne player or
// another: the sirens of the scrambles, intercepts and reinforcements, the
// carrier briefings of the Allied carrier objectives ("CarrierUSA1" to "3",
// one draw) and of all others ("CarrierJAPAN1"), or a land briefing
// ("Briefing1" or "2", one draw). In one buffer, overwritten by the next call.
const char* GetPacificBriefSound(int32_t opCode, bool carrierBorne);

// The message key of the logbook's description ("logAttack", "logCAP", ...;
// "logNone" for codes without one). In one buffer, overwritten by the next
// call.
const char* GetPacificOpLogKey(int32_t opCode);
