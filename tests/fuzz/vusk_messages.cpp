// Vusk's message tables: a message file parsed in each language, then every
// key of the input looked up, with its alternatives and Pacific variants.
#include "VuskRun.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> KeysOf(const std::string& text) {
    std::vector<std::string> keys;
    std::istringstream lines(text);
    std::string line;
    while (keys.size() < 64 && std::getline(lines, line)) {
        if (line.empty() || line[0] != '<') continue;
        const size_t end = line.find_first_of("> \t", 1);
        keys.push_back(line.substr(1, end == std::string::npos ? std::string::npos : end - 1));
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartVuskRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> keys = KeysOf(text);
    // English, Russian (code page 1251) and Polish (1250).
    const int32_t language = size ? static_cast<int32_t>(data[0] % 3) : 0;
    const int32_t languages[] = {mp::language::English, mp::language::Russian, mp::language::Polish};
    for (int32_t other : languages) {
        std::string name = mp::MessageTable::FileName("US_", other);
        for (char& c : name) c = c == '\\' ? '/' : c;
        // Only the chosen language's file exists: no file of an earlier input is read.
        if (other == languages[language]) fuzz::WriteFile(name, text);
        else fuzz::RemoveFile(name);
    }
    fuzz::StartVuskRun();
    fuzz::RunToStop([&] {
        mp::Messages.SetPrefix("US_");
        mp::Messages.SetPacific(size > 1 && (data[1] & 1));
        mp::Messages.Load(languages[language]);
        for (const std::string& key : keys) {
            mp::Messages.Get(key.c_str());
            mp::Messages.Find(key.c_str());
            mp::Messages.GetVariant(key.c_str());
        }
    });
    mp::Messages.Free();
    return 0;
}
