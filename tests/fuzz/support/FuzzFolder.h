// What every fuzz target stands on: a folder of its own that is both the
// working folder (the generators, "sound.log") and the data root of the
// virtual file system (the engine, the sound engine), the input written there
// as files, and the check that a reader gave back every file it opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Made on the first call: a fresh folder under the system's temporary
// folder, entered, set as the data root, removed when the process exits.
// "sound.log" there is a link to /dev/null, so logs do not grow.
const std::string& Folder();

// Writes a file of the folder ('/' between components; folders are made).
void WriteFile(const std::string& name, const void* data, size_t size);
void WriteFile(const std::string& name, const std::string& bytes);
void RemoveFile(const std::string& name);

// The input cut into 'count' parts at each "\n====\n" (the separator the seed
// files use between the files of a target that reads several); the last part
// takes the rest, parts that are missing are empty.
std::vector<std::string> Parts(const uint8_t* data, size_t size, size_t count);

// Aborts when the virtual file system holds more open files than when the
// object was made: a reader that lost a handle.
class NoFileLeft {
public:
    NoFileLeft();
    ~NoFileLeft();
    NoFileLeft(const NoFileLeft&) = delete;
    NoFileLeft& operator=(const NoFileLeft&) = delete;

private:
    int open_;
};

}  // namespace fuzz
