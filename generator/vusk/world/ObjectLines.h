// The lines of a mission file that place its ground units, as the template
// reader and the debriefing read them:
//   [Chiefs]       "  <name> <class> <side>"                a moving group
//   [NStationary]  "<name> <class> <side> <x> <y> <heading>" a static object
// A name or class that does not fit its field makes the line unparsable.
#pragma once

#include "vusk/world/WorldRecords.h"

namespace mp {

enum class ObjectLine { Read, Unparsable, WrongSide };

// Sets the group's name, class and side; a side must be 1 or 2.
ObjectLine ParseGroupLine(const char* text, MovingGroup& group);
// Sets the object's name, class, side, position and heading; a side must be
// 0, 1 or 2.
ObjectLine ParseStaticLine(const char* text, StaticObject& object);

}  // namespace mp
