// The ranges the EAX 1.0, 2.0 and 3.0 and I3DL2 interfaces document for the
// listener values the host sets (Reverb.jniSet, Reverb.jniSetType). A
// reverb keeps its record as the host set it, so that its getters return
// what was set; the record is held to these ranges as it is written to the
// card, where a value outside them would be refused.
#pragma once

#include "reverb/ReverbKinds.h"

#include <cstdint>

namespace snd {

// The room level of a listener record, held to -10000..0 millibels.
int32_t heldRoom(int64_t millibels);

// The record as the card takes it.
Eax1Record heldForCard(const Eax1Record& record);
Eax2Record heldForCard(const Eax2Record& record);
Eax3Record heldForCard(const Eax3Record& record);
I3dl2Record heldForCard(const I3dl2Record& record);

}  // namespace snd
