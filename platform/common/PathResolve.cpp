#include "platform/PathResolve.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include "platform/Win32.h"

#include <io.h>
#include <sys/stat.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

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

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.empty() ? "." : path.c_str(), &st) == 0 && (st.st_mode & S_IFDIR) != 0;
}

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

// The entry of 'folder' that matches 'component': the exact spelling when it
// exists, else the first case-insensitive match in name order, else the
// component as given.
std::string MatchEntry(const std::string& folder, const std::string& component) {
#ifdef _WIN32
    (void)folder;
    return component;  // the file system ignores case itself
#else
    std::string exact = Join(folder, component);
    struct stat st;
    if (stat(exact.c_str(), &st) == 0) return component;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return component;
    std::vector<std::string> matches;
    while (dirent* entry = readdir(dir)) {
        if (EqualNoCase(entry->d_name, component)) matches.emplace_back(entry->d_name);
    }
    closedir(dir);
    if (matches.empty()) return component;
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
    for (const std::string& part : SplitComponents(rest)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!resolved.empty() && resolved.back() != "..") {
                resolved.pop_back();
            } else {
                resolved.push_back(part);
            }
            continue;
        }
        std::string folder = base;
        for (const std::string& done : resolved) folder = Join(folder, done);
        resolved.push_back(IsDirectory(folder) ? MatchEntry(folder, part) : part);
    }
    std::string path = base;
    for (const std::string& done : resolved) path = Join(path, done);
    if (path.empty()) path = ".";
    return path;
}

bool ResolveContained(const std::string& root, const std::string& name, std::string& out, std::string* why) {
    if (!IsContainedName(name, why)) return false;
    out = ResolveName(root, name);
    return true;
}

std::FILE* OpenFile(const char* name, const char* mode) {
    if (!name || !mode) return nullptr;
    std::FILE* file = std::fopen(ResolveName("", name).c_str(), mode);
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

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
#else
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
#endif
}

bool FolderExists(const std::string& path) {
    if (path.empty()) return false;
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
    return IsDirectory(path);
#endif
}

bool FolderGone(const std::string& path) {
    if (path.empty()) return false;
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
#else
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return !S_ISDIR(st.st_mode);
    return errno == ENOENT || errno == ENOTDIR;
#endif
}

bool FlushFile(std::FILE* file) {
    if (!file || std::fflush(file) != 0 || std::ferror(file)) return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

bool FlushFolder(const std::string& folder) {
#ifdef _WIN32
    (void)folder;
    return true;  // a rename with write-through is on the disk already
#else
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
#endif
}

bool IsLink(const std::string& name) {
    if (name.empty()) return false;
    const std::string path = ResolveName("", name);
#ifdef _WIN32
    // Only a reparse point that names another place (a symbolic link, a
    // junction) is a link; a cloud-sync placeholder or a deduplicated file
    // is the file itself.
    WIN32_FIND_DATAA data;
    const HANDLE find = FindFirstFileA(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           IsReparseTagNameSurrogate(data.dwReserved0);  // dwReserved0 holds the reparse tag
#else
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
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

}  // namespace platform
