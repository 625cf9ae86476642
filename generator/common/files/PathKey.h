// One rule for comparing the names of files and folders: the key of a name
// is the same for every spelling the platform resolves to the same place,
// whatever its case and separators, its "." and ".." parts, and whether it
// is given whole (absolute) or from the working folder.
#pragma once

#include <string>

// Lower case, "/" between the parts; from the working folder when the name
// lies inside it ("" for the working folder itself), else whole ("/srv/x",
// "c:/x"). A name given with a separator at its end (a folder, or the
// prefix of a server campaign's files) keeps one there.
std::string PathKey(const std::string& path);
