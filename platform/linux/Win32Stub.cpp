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
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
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

// Windows error codes that callers may look at.
constexpr DWORD kErrorFileNotFound = 2;
constexpr DWORD kErrorAccessDenied = 5;
constexpr DWORD kErrorNoMoreFiles = 18;
constexpr DWORD kErrorPathNotFound = 3;
constexpr DWORD kErrorFileExists = 80;
constexpr DWORD kErrorAlreadyExists = 183;

struct FindState {
    std::string folder;
    std::vector<std::string> names;
    size_t next = 0;
};

bool FillFindData(const FindState& state, const std::string& name, WIN32_FIND_DATAA* data) {
    std::memset(data, 0, sizeof *data);
    std::string path = state.folder.empty() ? name : state.folder + "/" + name;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    uint64_t size = static_cast<uint64_t>(st.st_size);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xffffffffu);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    std::snprintf(data->cFileName, sizeof data->cFileName, "%s", name.c_str());
    return true;
}

bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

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
    auto* state = new FindState;
    state->folder = folderName.empty() ? std::string() : platform::ResolveName("", folderName);
    if (cut == 0) state->folder = "/";
    DIR* dir = opendir(state->folder.empty() ? "." : state->folder.c_str());
    if (dir) {
        while (dirent* entry = readdir(dir)) {
            if (platform::WildcardMatch(mask.c_str(), entry->d_name)) state->names.emplace_back(entry->d_name);
        }
        closedir(dir);
    }
    std::sort(state->names.begin(), state->names.end(), LessNoCase);
    while (state->next < state->names.size()) {
        if (FillFindData(*state, state->names[state->next++], data)) return state;
    }
    delete state;
    lastError = kErrorFileNotFound;
    return INVALID_HANDLE_VALUE;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
    if (find == INVALID_HANDLE_VALUE || !find || !data) return FALSE;
    auto* state = static_cast<FindState*>(find);
    while (state->next < state->names.size()) {
        if (FillFindData(*state, state->names[state->next++], data)) return TRUE;
    }
    lastError = kErrorNoMoreFiles;
    return FALSE;
}

BOOL FindClose(HANDLE find) {
    if (find == INVALID_HANDLE_VALUE || !find) return FALSE;
    delete static_cast<FindState*>(find);
    return TRUE;
}

BOOL DeleteFileA(LPCSTR name) {
    if (!name) return FALSE;
    std::string path = platform::ResolveName("", name);
    // The link itself, not what it names: a dangling link is deleted, a
    // link to a folder is refused as the folder is; a target is never touched.
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) ||
        (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        lastError = kErrorFileNotFound;
        return FALSE;
    }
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
    std::string path = platform::ResolveName("", name);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (mkdir(path.c_str(), 0777) == 0) return TRUE;
    lastError = errno == EEXIST ? kErrorAlreadyExists : kErrorPathNotFound;
    return FALSE;
}

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
    if (!from || !to) return FALSE;
    std::string source = platform::ResolveName("", from);
    std::string target = platform::ResolveName("", to);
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
    if (!from || !to) return FALSE;
    std::string source = platform::ResolveName("", from);
    std::string target = platform::ResolveName("", to);
    struct stat st;
    if (stat(source.c_str(), &st) != 0) {
        lastError = kErrorFileNotFound;
        return FALSE;
    }
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && stat(target.c_str(), &st) == 0) {
        lastError = kErrorFileExists;
        return FALSE;
    }
    if (flags & MOVEFILE_WRITE_THROUGH) {
        int fd = open(source.c_str(), O_RDONLY);
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
    }
    if (std::rename(source.c_str(), target.c_str()) != 0) {
        lastError = kErrorAccessDenied;
        return FALSE;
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

int W32_BeepCount(void) {
    std::lock_guard<std::mutex> guard(controlLock);
    return beepCount;
}

uint32_t W32_LastBeepFrequency(void) { return lastBeepFrequency; }
uint32_t W32_LastBeepDuration(void) { return lastBeepDuration; }

}  // extern "C"
