// Our own Linux stand-ins for the Win32 calls the project makes.
#include "StandInClock.h"

#include "platform/PathResolve.h"
#include "platform/Win32.h"
#include "platform/Win32Test.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex controlLock;
int messageBoxAnswer = 0;
int messageBoxCount = 0;
std::string lastBoxText;
std::string lastBoxCaption;

bool tickFixed = false;
uint32_t fixedTicks = 0;

int beepCount = 0;
uint32_t lastBeepFrequency = 0;
uint32_t lastBeepDuration = 0;

thread_local DWORD lastError = 0;
// MoveFileExA failed at the flush of its file before the rename.
thread_local bool moveFlushFailed = false;

// W32_KeepDeletedFiles: the last name part of the files whose deletion
// leaves them in place ("" for none).
std::string keptOnDeletion;
// W32_FailFileFlushes: the last name part of the files whose flush fails
// ("" for none), and the error it fails with.
std::string flushFailing;
int flushFailure = 0;

// Windows error codes that callers may look at.
constexpr DWORD kErrorFileNotFound = 2;
constexpr DWORD kErrorPathNotFound = 3;
constexpr DWORD kErrorTooManyOpenFiles = 4;
constexpr DWORD kErrorAccessDenied = 5;
constexpr DWORD kErrorNotEnoughMemory = 8;
constexpr DWORD kErrorNoMoreFiles = 18;
constexpr DWORD kErrorGenFailure = 31;
constexpr DWORD kErrorDiskFull = 112;
constexpr DWORD kErrorFileExists = 80;
constexpr DWORD kErrorAlreadyExists = 183;
constexpr DWORD kErrorFilenameExcedRange = 206;
constexpr DWORD kErrorIoDevice = 1117;

// The Windows code of a system error; "not found" only for ENOENT and
// ENOTDIR, every other one a failure.
DWORD CodeOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM: return kErrorAccessDenied;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case ENOMEM: return kErrorNotEnoughMemory;
    case ENAMETOOLONG: return kErrorFilenameExcedRange;
    case EIO: return kErrorIoDevice;
    case ENOSPC: return kErrorDiskFull;
    default: return kErrorGenFailure;
    }
}

// A name resolved for a call, or the code of the listing that failed on
// the way (then the call fails with it).
bool Resolved(const char* name, std::string& path) {
    int failure = 0;
    path = platform::ResolveName("", name, failure);
    if (failure == 0) return true;
    lastError = CodeOf(failure);
    return false;
}

// A listing: the names that match, in name order, then the listing's end or
// the code of its failure (a read that failed part way ends it there).
struct FindState {
    std::string folder;
    std::vector<std::string> names;
    size_t next = 0;
    DWORD failure = 0;
};

enum class Filled { kEntry, kGone, kFailed };

Filled FillFindData(FindState& state, const std::string& name, WIN32_FIND_DATAA* data) {
    std::memset(data, 0, sizeof *data);
    std::string path = state.folder.empty() ? name : state.folder + "/" + name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) {
        // An entry removed since the folder was read is no longer there, as
        // on Windows; one that cannot be looked at fails the listing. (A link
        // to nothing is listed as itself.)
        if (errno == ENOENT) return Filled::kGone;
        state.failure = CodeOf(errno);
        return Filled::kFailed;
    }
    data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    uint64_t size = static_cast<uint64_t>(st.st_size);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xffffffffu);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    std::snprintf(data->cFileName, sizeof data->cFileName, "%s", name.c_str());
    return Filled::kEntry;
}

// The next entry of a listing, or FALSE with its end or its failure.
BOOL NextEntry(FindState& state, WIN32_FIND_DATAA* data) {
    while (state.next < state.names.size()) {
        switch (FillFindData(state, state.names[state.next++], data)) {
        case Filled::kEntry: return TRUE;
        case Filled::kGone: continue;
        case Filled::kFailed: state.next = state.names.size(); break;
        }
    }
    lastError = state.failure != 0 ? state.failure : kErrorNoMoreFiles;
    return FALSE;
}

bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// The last name part of a path.
const char* LastPart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// The folder part of a path ("" for the working folder).
std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// True when the seam keeps the file at 'path' in place on its deletion.
bool KeptOnDeletion(const std::string& path) {
    std::lock_guard<std::mutex> guard(controlLock);
    return !keptOnDeletion.empty() && strcasecmp(LastPart(path), keptOnDeletion.c_str()) == 0;
}

// Flushes the file at 'path' to the disk: 0, or the error of the open or
// the flush that failed (the seam's, W32_FailFileFlushes, first).
int FlushFileAt(const std::string& path) {
    {
        std::lock_guard<std::mutex> guard(controlLock);
        if (!flushFailing.empty() && strcasecmp(LastPart(path), flushFailing.c_str()) == 0) return flushFailure;
    }
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return errno;
    const int error = fsync(fd) == 0 ? 0 : errno;
    close(fd);
    return error;
}

}  // namespace

bool platform::MoveFailedAtItsFlush() { return moveFlushFailed; }

extern "C" {

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    std::lock_guard<std::mutex> guard(controlLock);
    ++messageBoxCount;
    lastBoxText = text ? text : "";
    lastBoxCaption = caption ? caption : "";
    if (messageBoxAnswer != 0) return messageBoxAnswer;
    std::fprintf(stderr, "[%s] %s\n", lastBoxCaption.c_str(), lastBoxText.c_str());
    std::fflush(stderr);
    return IDABORT;
}

DWORD GetTickCount(void) {
    {
        std::lock_guard<std::mutex> guard(controlLock);
        if (tickFixed) return fixedTicks;
    }
    uint32_t ticks;
    if (platform::TestClockTicks(ticks)) return ticks;
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

BOOL Beep(DWORD frequency, DWORD durationMs) {
    std::lock_guard<std::mutex> guard(controlLock);
    ++beepCount;
    lastBeepFrequency = frequency;
    lastBeepDuration = durationMs;
    return TRUE;  // no speaker to drive; the call is recorded
}

void Sleep(DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void InitializeCriticalSection(CRITICAL_SECTION* section) { section->impl = new std::recursive_mutex; }

void DeleteCriticalSection(CRITICAL_SECTION* section) {
    delete static_cast<std::recursive_mutex*>(section->impl);
    section->impl = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
    static_cast<std::recursive_mutex*>(section->impl)->lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    static_cast<std::recursive_mutex*>(section->impl)->unlock();
}

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
    if (!pattern || !data) {
        lastError = kErrorFileNotFound;
        return INVALID_HANDLE_VALUE;
    }
    std::string text = pattern;
    size_t cut = text.find_last_of("\\/");
    std::string folderName = cut == std::string::npos ? std::string() : text.substr(0, cut);
    std::string mask = cut == std::string::npos ? text : text.substr(cut + 1);
    if (mask == "*.*") mask = "*";  // Windows: every name, with an extension or not
    auto state = std::make_unique<FindState>();
    if (!folderName.empty() && !Resolved(folderName.c_str(), state->folder)) return INVALID_HANDLE_VALUE;
    if (cut == 0) state->folder = "/";
    // Only a folder that is not there is "not found"; a listing that fails
    // at its start fails the call, one that fails part way ends in its
    // failure after the names read before it.
    std::vector<std::string> names;
    const int error = platform::ReadFolderNames(state->folder, names);
    if (error != 0) state->failure = CodeOf(error);
    if (error != 0 && names.empty()) {
        lastError = state->failure;
        return INVALID_HANDLE_VALUE;
    }
    for (const std::string& name : names) {
        if (platform::WildcardMatch(mask.c_str(), name.c_str())) state->names.push_back(name);
    }
    std::sort(state->names.begin(), state->names.end(), LessNoCase);
    if (!NextEntry(*state, data)) {
        if (lastError == kErrorNoMoreFiles) lastError = kErrorFileNotFound;  // nothing matched
        return INVALID_HANDLE_VALUE;
    }
    return state.release();
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
    if (find == INVALID_HANDLE_VALUE || !find || !data) return FALSE;
    return NextEntry(*static_cast<FindState*>(find), data);
}

BOOL FindClose(HANDLE find) {
    if (find == INVALID_HANDLE_VALUE || !find) return FALSE;
    delete static_cast<FindState*>(find);
    return TRUE;
}

BOOL DeleteFileA(LPCSTR name) {
    if (!name) return FALSE;
    std::string path;
    if (!Resolved(name, path)) return FALSE;
    // The link itself, not what it names: a dangling link is deleted, a
    // link to a folder is refused as the folder is; a target is never touched.
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        lastError = errno == ENOENT || errno == ENOTDIR ? kErrorFileNotFound : CodeOf(errno);
        return FALSE;
    }
    if (S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        lastError = kErrorFileNotFound;
        return FALSE;
    }
    if (KeptOnDeletion(path)) return TRUE;
    if (unlink(path.c_str()) != 0) {
        lastError = kErrorAccessDenied;
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR name, LPVOID) {
    if (!name || !name[0]) {
        lastError = kErrorPathNotFound;
        return FALSE;
    }
    std::string path;
    if (!Resolved(name, path)) return FALSE;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (mkdir(path.c_str(), 0777) == 0) return TRUE;
    lastError = errno == EEXIST ? kErrorAlreadyExists : CodeOf(errno);
    return FALSE;
}

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
    if (!from || !to) return FALSE;
    std::string source, target;
    if (!Resolved(from, source) || !Resolved(to, target)) return FALSE;
    struct stat st;
    if (failIfExists && stat(target.c_str(), &st) == 0) {
        lastError = kErrorFileExists;
        return FALSE;
    }
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) {
        lastError = kErrorFileNotFound;
        return FALSE;
    }
    // Copy into a temporary beside the target, then rename: the target is
    // either the old file or the whole new one.
    std::string temporary = target + ".copy-tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        lastError = kErrorAccessDenied;
        return FALSE;
    }
    char buffer[65536];
    bool ok = true;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        if (std::fwrite(buffer, 1, n, out) != n) {
            ok = false;
            break;
        }
    }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (std::fclose(out) != 0) ok = false;
    if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        lastError = kErrorAccessDenied;
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    moveFlushFailed = false;
    if (!from || !to) return FALSE;
    std::string source, target;
    if (!Resolved(from, source) || !Resolved(to, target)) return FALSE;
    struct stat st;
    if (stat(source.c_str(), &st) != 0) {
        lastError = kErrorFileNotFound;
        return FALSE;
    }
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && stat(target.c_str(), &st) == 0) {
        lastError = kErrorFileExists;
        return FALSE;
    }
    // With write-through the move is on the disk when the call returns:
    // the file's data before it bears the new name, then the names of its
    // folders. A flush that fails before the rename fails the call, nothing
    // moved; one after it fails the call too, the file moved but not known
    // to be kept.
    const bool through = (flags & MOVEFILE_WRITE_THROUGH) != 0;
    if (through) {
        int error = platform::FaultOfOneFlush(W32_FLUSH_MOVED, source);
        if (error == 0) error = FlushFileAt(source);
        if (error != 0) {
            lastError = CodeOf(error);
            moveFlushFailed = true;
            return FALSE;
        }
    }
    if (std::rename(source.c_str(), target.c_str()) != 0) {
        lastError = kErrorAccessDenied;
        return FALSE;
    }
    if (!through) return TRUE;
    // The seam's failure of the folders' flush answers as a flush would.
    if (const int error = platform::FaultOfOneFlush(W32_FLUSH_RENAMED, target)) {
        if (!platform::FolderFlushAnswer(error)) {
            lastError = CodeOf(error);
            return FALSE;
        }
    }
    std::vector<std::string> folders = {FolderPart(target)};
    if (FolderPart(source) != folders.front()) folders.push_back(FolderPart(source));
    for (const std::string& folder : folders) {
        errno = 0;
        if (!platform::FlushFolder(folder)) {
            lastError = CodeOf(errno != 0 ? errno : EIO);
            return FALSE;
        }
    }
    return TRUE;
}

DWORD GetLastError(void) { return lastError; }

void W32_SetMessageBoxAnswer(int answer) {
    std::lock_guard<std::mutex> guard(controlLock);
    messageBoxAnswer = answer;
}

int W32_MessageBoxCount(void) {
    std::lock_guard<std::mutex> guard(controlLock);
    return messageBoxCount;
}

const char* W32_LastMessageBoxText(void) { return lastBoxText.c_str(); }
const char* W32_LastMessageBoxCaption(void) { return lastBoxCaption.c_str(); }

void W32_SetTickCount(int enable, uint32_t ticks) {
    std::lock_guard<std::mutex> guard(controlLock);
    tickFixed = enable != 0;
    fixedTicks = ticks;
}

void W32_KeepDeletedFiles(const char* name) {
    std::lock_guard<std::mutex> guard(controlLock);
    keptOnDeletion = name ? name : "";
}

void W32_FailFileFlushes(const char* name, int error) {
    std::lock_guard<std::mutex> guard(controlLock);
    flushFailing = name ? name : "";
    flushFailure = error;
}

int W32_BeepCount(void) {
    std::lock_guard<std::mutex> guard(controlLock);
    return beepCount;
}

uint32_t W32_LastBeepFrequency(void) { return lastBeepFrequency; }
uint32_t W32_LastBeepDuration(void) { return lastBeepDuration; }

}  // extern "C"
