// Qarn's message tables: a message file parsed as a European and as a
// Pacific table, then every key of the input looked up escaped and raw, with
// its alternatives, placeholders set from its texts and expanded.
#include "QarnRun.h"

#include "qarn/messages/MessageTable.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The first word after each "<" that starts a line, at most 64 of them.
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
    fuzz::StartQarnRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile("Qarn/MessageEn.dat", text);
    const std::vector<std::string> keys = KeysOf(text);
    for (bool pacific : {false, true}) {
        fuzz::StartQarnRun();
        fuzz::RunToStop([&] {
            MessageTable& table = TheMessages;
            table = MessageTable();
            if (pacific) table.ParsePacific("Qarn\\MessageEn.dat");
            else table.Parse("Qarn\\MessageEn.dat");
            table.SetMapVariant(pacific ? "Guadalcanal" : "");
            for (const std::string& key : keys) {
                const char* k = key.c_str();
                table.Get(k);
                table.GetRaw(k);
                table.FindVariant(k, "Guadalcanal");
                table.GetWithSuffix(k, "_2");
                table.TryKeys(k, "missing", k);
                const char* raw = table.FindRaw(k);
                if (raw) {
                    const std::string value = raw;
                    table.SetMacro(k, value.c_str());
                    table.ExpandMacros(value.c_str());
                    table.ExpandRawMacros(value.c_str());
                    table.Escape(value.c_str());
                    EscapeCp1251(value.c_str());
                    EscapeCp1250(value.c_str());
                }
            }
            table.Free();
        });
    }
    return 0;
}
