// A fresh folder for one test, removed with everything in it at the end.
#pragma once

#include <string>

namespace testhost {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // Path of a file inside (forward slashes).
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file inside, making its folders; returns its path.
    std::string Write(const std::string& name, const std::string& content) const;
    // Reads a file inside; "" when it is missing.
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::string path_;
    bool borrowed_ = false;  // a death test's process uses its parent's folder
};

// Copies the folder 'from' with everything in it into 'to', replacing the
// files that are there already. (libstdc++'s std::filesystem::copy refuses
// to copy over an existing file on Windows.)
void CopyTree(const std::string& from, const std::string& to);

}  // namespace testhost
