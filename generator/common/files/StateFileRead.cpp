#include "common/files/StateFileRead.h"

#include "common/files/FileCommit.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"

#include "platform/PathResolve.h"

StateRead OpenStateFile(const char* name, std::FILE*& file) {
    file = OpenTextFile(name);
    if (file) return StateRead::kRead;
    if (StateFileExists(name)) return StateRead::kUnreadable;
    // A name whose folder could not be listed may be a file's in another
    // case: not known to be missing.
    int failure = 0;
    platform::ResolveName("", name ? name : "", failure);
    return failure != 0 ? StateRead::kUnreadable : StateRead::kMissing;
}

StateRead ReadStateFile(const char* name, std::string& bytes) {
    bytes.clear();
    std::FILE* file = nullptr;
    const StateRead opened = OpenStateFile(name, file);
    if (opened != StateRead::kRead) return opened;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
    const bool whole = !std::ferror(file);
    std::fclose(file);
    if (whole) return StateRead::kRead;
    bytes.clear();
    return StateRead::kUnreadable;
}

std::FILE* OpenStateFileOrStop(const char* name) {
    std::FILE* file = nullptr;
    if (OpenStateFile(name, file) == StateRead::kUnreadable) StopUnreadableStateFile(name);
    return file;
}

void StopUnreadableStateFile(const char* name) {
    LogFormat("Can't read %s: nothing changed\n", UnreadName(name ? name : "").c_str());
    FatalError();
}

std::string UnreadName(const std::string& name) {
    std::string folder;
    if (!platform::UnlistedFolder(name, folder)) return name;
    return folder.empty() ? std::string(".") : folder;
}
