/*
 * Turns one group or static line into a record and writes the caller's record only after the whole
 * line has passed, so a refused line leaves it as it was.
 */
#include "vusk/world/ObjectLines.h"

#include "common/text/FixedText.h"
#include "common/text/TextScanner.h"

#include <string>

namespace mp {

ObjectLine ParseGroupLine(const char* text, MovingGroup& group) {
    TextScanner s(text);
    std::string name, className;
    int32_t side = 0;
    // Each limit is one below the field's size, which leaves room for the terminating zero.
    if (!s.Word(name, sizeof group.name - 1) || !s.Word(className, sizeof group.className - 1) || !s.Int(side)) {
        return ObjectLine::Unparsable;
    }
    if (side != 1 && side != 2) return ObjectLine::WrongSide;
    CopyText(group.name, name.c_str());
    CopyText(group.className, className.c_str());
    group.side = side;
    return ObjectLine::Read;
}

ObjectLine ParseStaticLine(const char* text, StaticObject& object) {
    TextScanner s(text);
    std::string name, className;
    StaticObject read;
    if (!s.Word(name, sizeof read.name - 1) || !s.Word(className, sizeof read.className - 1) || !s.Int(read.side) ||
        !s.Real(read.x) || !s.Real(read.y) || !s.Real(read.heading)) {
        return ObjectLine::Unparsable;
    }
    if (read.side < 0 || read.side > 2) return ObjectLine::WrongSide;
    CopyText(read.name, name.c_str());
    CopyText(read.className, className.c_str());
    // Replaces the whole record: members the line does not give take the values of a fresh
    // StaticObject.
    object = read;
    return ObjectLine::Read;
}

}  // namespace mp
