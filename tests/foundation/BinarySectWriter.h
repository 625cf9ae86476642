// Writes binary section files for the tests, from the layout the engine
// reads: a 28-byte header, the section table, the key index, the line-offset
// table (differences after the first), the name items and then the lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsect {

// One line of items: Text("Size").Int(4).Float(1.5f).
class Items {
public:
    Items& Text(const std::string& text);
    Items& Int(int16_t value);
    Items& Float(float value);
    // Raw bytes (for damaged items).
    Items& Bytes(const std::vector<uint8_t>& bytes);
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// One packed row of the given element type (1 uint8, 2 int16, 3 fixed
// 24-bit, 4 float32), from the values it is to read as.
std::vector<uint8_t> PackedRow(int type, const std::vector<double>& values);

struct Section {
    std::string name;  // "[Name]"
    int packedType = 0;
    bool delta = false;  // the writer stores the block as differences
    std::vector<std::vector<uint8_t>> lines;
};

// Where the parts of a written file lie (for damaging it on purpose).
struct Layout {
    std::string bytes;
    int sectionTable = 0;
    int keyIndex = 0;
    int lineTable = 0;
    std::vector<int> nameItems;
    int firstLine = 0;
};

Layout Write(const std::vector<Section>& sections);

// Little-endian field writers over a written file.
void Put32(std::string& bytes, int at, int32_t value);
void Put16(std::string& bytes, int at, uint16_t value);

}  // namespace testsect
