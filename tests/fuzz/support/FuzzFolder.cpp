/*
 * Gives the process one temporary folder and turns fuzz input into files inside it. Folder() makes
 * the folder on first use and keeps its path in a file-wide string; WriteFile and RemoveFile
 * resolve their names through it, so either may come first. Parts cuts an input into the texts of
 * several files, and NoFileLeft compares the count of open files at both ends of a scope.
 */
#include "FuzzFolder.h"

#include "platform/Qmx.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fuzz {

namespace {

std::string folder;

void RemoveFolder() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

}  // namespace

const std::string& Folder() {
    if (!folder.empty()) return folder;
    std::string pattern = (std::filesystem::temp_directory_path() / "ux7-fuzz-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern holds the real path from here on.
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
        std::perror("fuzz folder");
        std::abort();
    }
    folder = pattern;
    // The string is constructed before main, so a handler registered from there runs before its
    // destructor and can still read the path.
    std::atexit(RemoveFolder);
    QMX_SetDataRoot(folder.c_str());
    if (symlink("/dev/null", "sound.log") != 0) std::perror("sound.log");
    return folder;
}

void WriteFile(const std::string& name, const void* data, size_t size) {
    std::filesystem::path path = std::filesystem::path(Folder()) / name;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
}

void WriteFile(const std::string& name, const std::string& bytes) { WriteFile(name, bytes.data(), bytes.size()); }

void RemoveFile(const std::string& name) {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(Folder()) / name, ignored);
}

std::vector<std::string> Parts(const uint8_t* data, size_t size, size_t count) {
    static const char kSeparator[] = "\n====\n";
    const size_t separatorSize = sizeof kSeparator - 1;
    std::string rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    // Stops one short of count, so later separators stay in the last part. With count 3,
    // "a\n====\nb" gives "a", "b" and, from the resize, "".
    while (parts.size() + 1 < count) {
        size_t at = rest.find(kSeparator);
        if (at == std::string::npos) break;
        parts.push_back(rest.substr(0, at));
        rest.erase(0, at + separatorSize);
    }
    parts.push_back(rest);
    parts.resize(count);
    return parts;
}

NoFileLeft::NoFileLeft() : open_(QMX_OpenFileCount()) {}

NoFileLeft::~NoFileLeft() {
    if (QMX_OpenFileCount() > open_) {
        std::fprintf(stderr, "a reader left %d file(s) of the virtual file system open\n",
                     QMX_OpenFileCount() - open_);
        std::abort();
    }
}

}  // namespace fuzz
