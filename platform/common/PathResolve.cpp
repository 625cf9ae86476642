#include "platform/PathResolve.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#ifdef _WIN32
#include "platform/Win32.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include "platform/Win32Test.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A folder's flush taken as done where the file system keeps none, not yet
// taken (TakeNoFolderFlush).
std::atomic<bool> noFolderFlush{false};

std::vector<std::string> SplitComponents(const std::string& name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (IsSeparator(c)) {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

bool HasDriveLetter(const std::string& name) {
    return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

[[maybe_unused]] bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

#ifdef _WIN32
bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.empty() ? "." : path.c_str(), &st) == 0 && (st.st_mode & S_IFDIR) != 0;
}
#endif

std::string Join(const std::string& folder, const std::string& entry) {
    if (folder.empty()) return entry;
#ifdef _WIN32
    if (IsSeparator(folder.back())) return folder + entry;
    return folder + "\\" + entry;
#else
    if (folder.back() == '/') return folder + entry;
    return folder + "/" + entry;
#endif
}

#ifndef _WIN32
// The test seam's failing listings (W32_FailFolderReads).
struct ReadFault {
    std::mutex lock;
    std::string folder;  // the last part of the folder's name; "" for none
    int error = 0;
    int after = 0;
    int only = 0;      // the listing that fails (from 1); 0: every one
    int listings = 0;  // the folder's listings begun so far
    // W32_FailFolderFlushes: the same for a folder's flushes.
    std::string flushFolder;
    int flushError = 0;
    // W32_FailFileChecks: the same for the looks whether a name is there.
    std::string checkName;
    int checkError = 0;
    // W32_FailOneFlush: the kind and the name of the one flush that fails
    // ("" for none, or once it has failed), and its error.
    int oneFlushKind = 0;
    std::string oneFlushName;
    int oneFlushError = 0;
};

// (Never destroyed: names are resolved until the process ends.)
ReadFault& FolderReadFault() {
    static ReadFault* fault = new ReadFault;
    return *fault;
}

// The error the seam gives a listing of 'folder' once it has read 'read'
// names, or 0.
// True when the last part of the folder's name is 'name' (any case).
bool IsFaultFolder(const std::string& folder, const std::string& name) {
    std::string last = folder;
    while (last.size() > 1 && last.back() == '/') last.pop_back();
    const std::size_t slash = last.find_last_of('/');
    if (slash != std::string::npos) last.erase(0, slash + 1);
    return !name.empty() && EqualNoCase(last, name);
}

// Counts a listing of 'folder' begun; true when the seam's failure takes it.
bool TakesListing(const std::string& folder) {
    ReadFault& fault = FolderReadFault();
    std::lock_guard<std::mutex> guard(fault.lock);
    if (!IsFaultFolder(folder, fault.folder)) return false;
    ++fault.listings;
    return fault.only == 0 || fault.listings == fault.only;
}

int FaultOfRead(const std::string& folder, std::size_t read) {
    ReadFault& fault = FolderReadFault();
    std::lock_guard<std::mutex> guard(fault.lock);
    if (read < static_cast<std::size_t>(fault.after)) return 0;
    return IsFaultFolder(folder, fault.folder) ? fault.error : 0;
}

// The error the seam gives a flush of 'folder', or 0.
int FaultOfFlush(const std::string& folder) {
    ReadFault& fault = FolderReadFault();
    std::lock_guard<std::mutex> guard(fault.lock);
    return fault.flushFolder == "*" || IsFaultFolder(folder, fault.flushFolder) ? fault.flushError : 0;
}

// True while W32_FailOneFlush waits for a flush of that kind.
bool OneFlushWaits(int kind) {
    ReadFault& fault = FolderReadFault();
    std::lock_guard<std::mutex> guard(fault.lock);
    return fault.oneFlushKind == kind && !fault.oneFlushName.empty();
}

// The name of an open file, as the system gives it ("" when it cannot).
std::string NameOfOpenFile(int fd) {
    char name[4096];
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name);
    return length > 0 && static_cast<std::size_t>(length) < sizeof name ? std::string(name, length) : std::string();
}

// The error the seam gives a look at 'path', or 0.
int FaultOfCheck(const std::string& path) {
    ReadFault& fault = FolderReadFault();
    std::lock_guard<std::mutex> guard(fault.lock);
    return IsFaultFolder(path, fault.checkName) ? fault.checkError : 0;
}

// What is at a path ("" the working folder), 'error' the errno of a look
// that failed but for "no such file or folder" (kUnknown).
Presence Look(const std::string& path, int& error) {
    error = FaultOfCheck(path.empty() ? "." : path);
    if (error != 0) return Presence::kUnknown;
    struct stat st;
    if (stat(path.empty() ? "." : path.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode) ? Presence::kFolder : Presence::kFile;
    }
    error = errno;
    if (error == ENOENT || error == ENOTDIR) {
        error = 0;
        return Presence::kNone;
    }
    if (error == 0) error = EIO;
    return Presence::kUnknown;
}

// The paths ResolveName gave for names it could not resolve, with the error
// of the listing that failed on the way, until a resolution of the same
// path succeeds; and the same names by their key (NameKey), with the depth
// of the folder whose listing failed.
struct Unresolved {
    std::mutex lock;
    std::map<std::string, int> paths;
    std::map<std::string, std::size_t> unlisted;
};

Unresolved& UnresolvedPaths() {
    static Unresolved* unresolved = new Unresolved;
    return *unresolved;
}

// A name's components below the root, "." dropped and ".." applied, in
// lower case and joined by '/' ("/" first for an absolute name): the same
// for a name as given and as resolved.
std::string NameKey(const std::string& root, const std::string& name) {
    const std::string whole = root.empty() || (!name.empty() && name[0] == '/') ? name : root + "/" + name;
    std::vector<std::string> parts;
    for (std::string part : SplitComponents(whole)) {
        if (part == ".") continue;
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
            continue;
        }
        for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        parts.push_back(part);
    }
    std::string key = !whole.empty() && whole[0] == '/' ? "/" : "";
    for (const std::string& part : parts) key += part + "/";
    return key;
}

void NoteResolution(const std::string& path, const std::string& key, int failure, std::size_t depth) {
    Unresolved& unresolved = UnresolvedPaths();
    std::lock_guard<std::mutex> guard(unresolved.lock);
    if (failure != 0) {
        unresolved.paths[path] = failure;
        unresolved.unlisted[key] = depth;
    } else {
        if (!unresolved.paths.empty()) unresolved.paths.erase(path);
        if (!unresolved.unlisted.empty()) unresolved.unlisted.erase(key);
    }
}

// The listing's error when 'path' is one ResolveName could not resolve, else 0.
int UnresolvedError(const std::string& path) {
    Unresolved& unresolved = UnresolvedPaths();
    std::lock_guard<std::mutex> guard(unresolved.lock);
    const auto found = unresolved.paths.find(path);
    return found == unresolved.paths.end() ? 0 : found->second;
}
#endif

// The entry of 'folder' that matches 'component': the exact spelling when it
// exists, else the first case-insensitive match in name order, else the
// component as given. 'failure' receives the error of a listing that
// failed (the component is then as given, and unknown).
std::string MatchEntry(const std::string& folder, const std::string& component, int& failure) {
    failure = 0;
#ifdef _WIN32
    (void)folder;
    return component;  // the file system ignores case itself
#else
    std::string exact = Join(folder, component);
    struct stat st;
    if (stat(exact.c_str(), &st) == 0) return component;
    std::vector<std::string> names;
    failure = ReadFolderNames(folder, names);
    if (failure == ENOENT || failure == ENOTDIR) failure = 0;  // the folder went: nothing is in it
    std::vector<std::string> matches;
    for (const std::string& name : names) {
        if (EqualNoCase(name, component)) matches.push_back(name);
    }
    // A match read before a failure is the entry all the same.
    if (matches.empty()) return component;
    failure = 0;
    std::sort(matches.begin(), matches.end());
    return matches.front();
#endif
}

}  // namespace

bool IsContainedName(const std::string& name, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (name.empty()) return refuse("empty name");
    if (IsSeparator(name[0])) return refuse("absolute name");
    if (HasDriveLetter(name)) return refuse("name with a drive letter");
    int depth = 0;
    for (const std::string& part : SplitComponents(name)) {
        if (part == ".") continue;
        if (part == "..") {
            if (--depth < 0) return refuse("name leaves its folder");
        } else {
            ++depth;
        }
    }
    return true;
}

std::string ResolveName(const std::string& root, const std::string& name) {
    int failure = 0;
    return ResolveName(root, name, failure);
}

std::string ResolveName(const std::string& root, const std::string& name, int& failure) {
    failure = 0;
    std::string base = root;
    std::string rest = name;
    if (!rest.empty() && rest[0] == '/') {
        base = "/";
    } else if (HasDriveLetter(rest)) {
#ifdef _WIN32
        base = rest.substr(0, 2) + "\\";
#else
        base = "/";
#endif
        rest = rest.substr(2);
    }
    std::vector<std::string> resolved;
    // Each resolved component's failure: the error of the listing that
    // failed as it was matched. Below one, nothing is known.
    std::vector<int> failures;
    const auto firstFailure = [&failures] {
        for (const int error : failures) {
            if (error != 0) return error;
        }
        return 0;
    };
    for (const std::string& part : SplitComponents(rest)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!resolved.empty() && resolved.back() != "..") {
                resolved.pop_back();
                failures.pop_back();
            } else {
                resolved.push_back(part);
                failures.push_back(0);
            }
            continue;
        }
        std::string folder = base;
        for (const std::string& done : resolved) folder = Join(folder, done);
        int unmatched = 0;
#ifdef _WIN32
        const bool listed = firstFailure() == 0 && IsDirectory(folder);
#else
        // A folder that cannot be looked at leaves the case of what is in it
        // unknown.
        const bool listed = firstFailure() == 0 && Look(folder, unmatched) == Presence::kFolder;
#endif
        resolved.push_back(listed ? MatchEntry(folder, part, unmatched) : part);
        failures.push_back(unmatched);
    }
    failure = firstFailure();
    std::string path = base;
    for (const std::string& done : resolved) path = Join(path, done);
    if (path.empty()) path = ".";
#ifndef _WIN32
    // The folder whose listing failed holds the first unknown component.
    const std::size_t depth = std::find_if(failures.begin(), failures.end(), [](int error) { return error != 0; }) -
                              failures.begin();
    NoteResolution(path, NameKey(root, name), failure, depth);
#endif
    return path;
}

bool ResolveContained(const std::string& root, const std::string& name, std::string& out, std::string* why) {
    if (!IsContainedName(name, why)) return false;
    out = ResolveName(root, name);
    return true;
}

std::FILE* OpenFile(const char* name, const char* mode) {
    if (!name || !mode) return nullptr;
    int failure = 0;
    const std::string path = ResolveName("", name, failure);
    if (failure != 0) {
        errno = failure;
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), mode);
#ifndef _WIN32
    // Linux opens a folder for reading and reads it as an empty file; the
    // target refuses it.
    struct stat st;
    if (file && fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
#endif
    return file;
}

std::FILE* OpenExactToAppend(const char* name, bool read) {
    if (!name || !*name) return nullptr;
#ifdef _WIN32
    const int fd =
        _open(name, _O_APPEND | _O_CREAT | _O_BINARY | (read ? _O_RDWR : _O_WRONLY), _S_IREAD | _S_IWRITE);
    std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, read ? "a+b" : "ab");
    if (fd >= 0 && !file) _close(fd);
#else
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    const int fd = open(path.c_str(), O_APPEND | O_CREAT | O_CLOEXEC | (read ? O_RDWR : O_WRONLY), 0666);
    std::FILE* file = fd < 0 ? nullptr : fdopen(fd, read ? "a+b" : "ab");
    if (fd >= 0 && !file) close(fd);
#endif
    return file;
}

std::FILE* OpenExactToRewrite(const char* name) {
    if (!name || !*name) return nullptr;
#ifdef _WIN32
    const int fd = _open(name, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (fd >= 0 && !file) _close(fd);
#else
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (fd >= 0 && !file) close(fd);
#endif
    return file;
}

Presence PresenceOf(const std::string& path) {
    if (path.empty()) return Presence::kUnknown;
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Presence::kFolder : Presence::kFile;
    }
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Presence::kNone : Presence::kUnknown;
#else
    int error = 0;
    const Presence there = Look(path, error);
    // Not there as spelt, but perhaps in another case.
    if (there == Presence::kNone && UnresolvedError(path) != 0) return Presence::kUnknown;
    return there;
#endif
}

bool UnlistedFolder(const std::string& name, std::string& folder) {
#ifdef _WIN32
    (void)name;
    (void)folder;
    return false;
#else
    std::size_t depth = 0;
    {
        Unresolved& unresolved = UnresolvedPaths();
        std::lock_guard<std::mutex> guard(unresolved.lock);
        const auto found = unresolved.unlisted.find(NameKey("", name));
        if (found == unresolved.unlisted.end()) return false;
        depth = found->second;
    }
    // The name up to the component that the folder's listing was to match.
    std::size_t at = 0;
    std::size_t reached = 0;
    while (at < name.size()) {
        while (at < name.size() && IsSeparator(name[at])) ++at;
        const std::size_t end = std::find_if(name.begin() + at, name.end(), IsSeparator) - name.begin();
        const std::string part = name.substr(at, end - at);
        if (part.empty() || part == ".") {
            at = end;
            continue;
        }
        if (part == ".." && reached > 0) {
            --reached;
        } else if (reached == depth) {
            folder = name.substr(0, at);
            return true;
        } else {
            ++reached;
        }
        at = end;
    }
    return false;
#endif
}

bool FileExists(const std::string& path) { return PresenceOf(path) == Presence::kFile; }

bool FolderExists(const std::string& path) { return PresenceOf(path) == Presence::kFolder; }

bool FolderGone(const std::string& path) {
    const Presence there = PresenceOf(path);
    return there == Presence::kNone || there == Presence::kFile;
}

bool WriteDenied(const std::string& path) {
    if (path.empty()) return false;
#ifdef _WIN32
    // The right a replacing rename needs: a read-only file refuses it.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return GetLastError() == ERROR_ACCESS_DENIED;
#else
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && IsWriteDenial(errno);
#endif
}

bool IsWriteDenial(int error) { return error == EACCES || error == EPERM || error == EROFS; }

bool FlushFile(std::FILE* file) {
    if (!file || std::fflush(file) != 0 || std::ferror(file)) return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    if (OneFlushWaits(W32_FLUSH_WRITTEN)) {
        if (const int fault = FaultOfOneFlush(W32_FLUSH_WRITTEN, NameOfOpenFile(fileno(file)))) {
            errno = fault;
            return false;
        }
    }
    return fsync(fileno(file)) == 0;
#endif
}

bool FlushFolder(const std::string& folder) {
#ifdef _WIN32
    (void)folder;
    return true;  // a rename with write-through is on the disk already
#else
    const std::string path = folder.empty() ? "." : folder;
    int error = FaultOfFlush(path);
    if (error == 0) {
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        error = fsync(fd) == 0 ? 0 : errno;
        close(fd);
    }
    return FolderFlushAnswer(error);
#endif
}

#ifndef _WIN32
bool FolderFlushAnswer(int error) {
    // The folder was opened as one: these say the file system has no flush
    // for folders (the kernel answers so before any write-back; some FUSE,
    // network and cluster volumes answer so themselves). A failed
    // write-back comes as EIO, ENOSPC, EDQUOT or EROFS.
    if (error == EINVAL || error == EOPNOTSUPP) {
        noFolderFlush.store(true);
        return true;
    }
    // The flush's error, as errno says it.
    if (error != 0) errno = error;
    return error == 0;
}
#endif

bool TakeNoFolderFlush() { return noFolderFlush.exchange(false); }

std::string WorkingFolder() {
    std::string folder;
#ifdef _WIN32
    // The length with its NUL when the buffer is short, else without it.
    DWORD size = GetCurrentDirectoryA(0, nullptr);
    while (size > 0) {
        folder.assign(size, '\0');
        const DWORD length = GetCurrentDirectoryA(size, &folder[0]);
        if (length == 0 || length < size) {
            folder.resize(length);
            break;
        }
        size = length;
    }
    if (folder.empty()) return folder;
    if (!IsSeparator(folder.back())) folder += '\\';
#else
    char* const path = getcwd(nullptr, 0);
    if (!path) return folder;
    folder = path;
    std::free(path);
    // A working folder that was removed: "(unreachable)" and the rest.
    if (folder.empty() || folder[0] != '/') return std::string();
    if (folder.back() != '/') folder += '/';
#endif
    return folder;
}

#ifdef _WIN32
bool MoveFailedAtItsFlush() { return false; }
#endif

bool IsLink(const std::string& name) {
    bool unknown = false;
    return IsLink(name, unknown);
}

bool IsLink(const std::string& name, bool& unknown) {
    unknown = false;
    if (name.empty()) return false;
    int failure = 0;
    const std::string path = ResolveName("", name, failure);
#ifdef _WIN32
    // Only a reparse point that names another place (a symbolic link, a
    // junction) is a link; a cloud-sync placeholder or a deduplicated file
    // is the file itself.
    WIN32_FIND_DATAA data;
    const HANDLE find = FindFirstFileA(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        unknown = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
        return false;
    }
    FindClose(find);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           IsReparseTagNameSurrogate(data.dwReserved0);  // dwReserved0 holds the reparse tag
#else
    struct stat st;
    if (FaultOfCheck(path) == 0 && lstat(path.c_str(), &st) == 0) return S_ISLNK(st.st_mode);
    unknown = FaultOfCheck(path) != 0 || (errno != ENOENT && errno != ENOTDIR) || failure != 0;
    return false;
#endif
}

bool WildcardMatch(const char* pattern, const char* text) {
    // Iterative match with one back-track point for the last '*'.
    const char* starPattern = nullptr;
    const char* starText = nullptr;
    while (*text) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starText = text;
        } else if (*pattern == '?' ||
                   std::tolower(static_cast<unsigned char>(*pattern)) ==
                       std::tolower(static_cast<unsigned char>(*text))) {
            ++pattern;
            ++text;
        } else if (starPattern) {
            pattern = starPattern;
            text = ++starText;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

#ifndef _WIN32
int ReadFolderNames(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    const std::string path = folder.empty() ? "." : folder;
    const bool failing = TakesListing(path);
    if (const int fault = failing ? FaultOfRead(path, 0) : 0) return fault;
    DIR* dir = opendir(path.c_str());
    if (!dir) return errno != 0 ? errno : EIO;
    int error = 0;
    for (;;) {
        if (failing && (error = FaultOfRead(path, names.size())) != 0) break;
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) {
            error = errno;  // 0 at the end
            break;
        }
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    return error;
}

int FaultOfOneFlush(int kind, const std::string& path) {
    ReadFault& fault = FolderReadFault();
    std::lock_guard<std::mutex> guard(fault.lock);
    if (fault.oneFlushKind != kind || !IsFaultFolder(path, fault.oneFlushName)) return 0;
    fault.oneFlushName.clear();
    return fault.oneFlushError;
}
#endif

}  // namespace platform

#ifndef _WIN32
extern "C" void W32_FailFolderReads(const char* folder, int error, int afterNames) {
    W32_FailFolderRead(folder, error, afterNames, 0);
}

extern "C" int W32_FolderListings(void) {
    auto& fault = platform::FolderReadFault();
    std::lock_guard<std::mutex> guard(fault.lock);
    return fault.listings;
}

extern "C" void W32_FailFolderRead(const char* folder, int error, int afterNames, int listing) {
    auto& fault = platform::FolderReadFault();
    std::lock_guard<std::mutex> guard(fault.lock);
    fault.folder = folder ? folder : "";
    fault.error = error;
    fault.after = afterNames < 0 ? 0 : afterNames;
    fault.only = listing < 0 ? 0 : listing;
    fault.listings = 0;
}
#endif

#ifndef _WIN32
extern "C" void W32_FailFolderFlushes(const char* folder, int error) {
    auto& fault = platform::FolderReadFault();
    std::lock_guard<std::mutex> guard(fault.lock);
    fault.flushFolder = folder ? folder : "";
    fault.flushError = error;
}

extern "C" void W32_FailOneFlush(int kind, const char* name, int error) {
    auto& fault = platform::FolderReadFault();
    std::lock_guard<std::mutex> guard(fault.lock);
    fault.oneFlushKind = kind;
    fault.oneFlushName = name ? name : "";
    fault.oneFlushError = error;
}

extern "C" void W32_FailFileChecks(const char* name, int error) {
    auto& fault = platform::FolderReadFault();
    std::lock_guard<std::mutex> guard(fault.lock);
    fault.checkName = name ? name : "";
    fault.checkError = error;
}
#endif
