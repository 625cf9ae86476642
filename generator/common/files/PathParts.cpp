/*
 * Takes the drive and directory off the front first, so a dot in a folder's name cannot start the
 * extension.
 */
#include "common/files/PathParts.h"

PathParts SplitPath(const std::string& path) {
    PathParts parts;
    std::string rest = path;
    if (rest.size() >= 2 && rest[1] == ':') {
        parts.drive = rest.substr(0, 2);
        rest.erase(0, 2);
    }
    const std::size_t slash = rest.find_last_of("\\/");
    if (slash != std::string::npos) {
        parts.directory = rest.substr(0, slash + 1);
        rest.erase(0, slash + 1);
    }
    // The last dot decides: "a.b.db" gives "a.b" and ".db".
    const std::size_t dot = rest.find_last_of('.');
    if (dot != std::string::npos) {
        parts.extension = rest.substr(dot);
        rest.erase(dot);
    }
    parts.baseName = rest;
    return parts;
}
