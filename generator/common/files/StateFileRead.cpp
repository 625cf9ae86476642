#include "common/files/StateFileRead.h"

#include "common/files/FileCommit.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"

#include "platform/PathResolve.h"

StateRead OpenStateFile(const char* name, std::FILE*& file, std::string* named) {
    file = OpenTextFile(name);
    if (file) return StateRead::kRead;
    // Each look below looks the name up again, and one that succeeds
    // forgets a listing that failed before it: the first failure names it.
    const std::string given = name ? name : "";
    std::string unread = UnreadName(given);
    const auto note = [&] {
        if (unread == given) unread = UnreadName(given);
    };
    if (!StateFileExists(name)) {
        note();
        // A name whose folder could not be listed may be a file's in another
        // case: not known to be missing.
        int failure = 0;
        platform::ResolveName("", given, failure);
        if (failure == 0) return StateRead::kMissing;
    }
    note();
    if (named) *named = unread;
    return StateRead::kUnreadable;
}

StateRead ReadStateFile(const char* name, std::string& bytes, std::string* named) {
    bytes.clear();
    std::FILE* file = nullptr;
    const StateRead opened = OpenStateFile(name, file, named);
    if (opened != StateRead::kRead) return opened;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, got);
    const bool whole = !std::ferror(file);
    std::fclose(file);
    if (whole) return StateRead::kRead;
    bytes.clear();
    if (named) *named = name ? name : "";
    return StateRead::kUnreadable;
}

std::FILE* OpenStateFileOrStop(const char* name) {
    std::FILE* file = nullptr;
    std::string named;
    if (OpenStateFile(name, file, &named) == StateRead::kUnreadable) StopUnreadable(named);
    return file;
}

void StopUnreadableStateFile(const char* name) { StopUnreadable(UnreadName(name ? name : "")); }

void StopUnreadable(const std::string& named) {
    LogFormat("Can't read %s: nothing changed\n", named.c_str());
    FatalError();
}

std::string UnreadName(const std::string& name) {
    std::string folder;
    if (!platform::UnlistedFolder(name, folder)) return name;
    return FolderNamed(folder);
}

std::string FolderNamed(const std::string& folder) {
    if (!folder.empty()) return folder;
    const std::string working = platform::WorkingFolder();
    return working.empty() ? std::string(".") : working;
}
