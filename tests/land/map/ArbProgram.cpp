/*
 * Parses ARB assembly text into a parameter table and an instruction list, then answers questions
 * from those two. The constructor does all the parsing in one forward pass, and ParseOperand looks
 * names up in the parameter table, so a PARAM array has to be declared before an instruction
 * indexes it. After construction nothing changes: LocalsRead and TexturesRead scan the
 * instructions without running them, while Run executes them in order on doubles, fetching sources
 * through Read. Unknown input is reported with ADD_FAILURE, which does not stop the function, so
 * each such place also leaves a usable default behind.
 */
#include "ArbProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace arbtest {

namespace {

std::string Trim(const std::string& s) {
    const size_t from = s.find_first_not_of(" \t\r\n");
    if (from == std::string::npos) return "";
    return s.substr(from, s.find_last_not_of(" \t\r\n") - from + 1);
}

// Splits at commas outside braces.
std::vector<std::string> SplitOperands(const std::string& s) {
    // The depth count keeps a literal such as {0, 0, 1, 1} together as one operand. An empty piece
    // between two commas is kept as "", but a blank last piece is dropped.
    std::vector<std::string> parts;
    int depth = 0;
    std::string part;
    for (char c : s) {
        if (c == '{') ++depth;
        if (c == '}') --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(Trim(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!Trim(part).empty()) parts.push_back(Trim(part));
    return parts;
}

// One to four letters of xyzw in any order. A suffix in other letters does not match and stays
// part of the operand's name.
bool IsComponents(const std::string& s) {
    return !s.empty() && s.size() <= 4 && s.find_first_not_of("xyzw") == std::string::npos;
}

// Any letter but x, y or z gives 3, so callers pass only letters that IsComponents accepted.
int Component(char c) { return c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : 3; }

// These read just the first swizzled component of each source; LocalsRead relies on that when it
// counts components.
const std::set<std::string> kScalar = {"RCP", "RSQ", "EX2", "LG2", "POW"};
const std::set<std::string> kTexture = {"TEX", "TXL", "TXB", "TXP"};

}  // namespace

// Peels the text from the outside in: sign, literal or texture unit, component suffix, array
// index, and what remains is the name. With c a declared array, "-c[12].x" gives negate, name "c",
// index 12 and swizzle 0,0,0,0.
Program::Operand Program::ParseOperand(const std::string& text, bool destination) const {
    Operand o;
    std::string s = Trim(text);
    if (!s.empty() && s[0] == '-') {
        o.negate = true;
        s = Trim(s.substr(1));
    }
    if (!s.empty() && s[0] == '{') {
        o.literal = true;
        // The text between the braces has no braces of its own, so SplitOperands now cuts at its
        // commas. Values absent from a short literal stay 0.
        std::vector<std::string> values = SplitOperands(s.substr(1, s.find('}') - 1));
        if (values.size() != 4) ADD_FAILURE() << "a literal of four values: " << text;
        for (size_t i = 0; i < values.size() && i < 4; ++i) o.value[static_cast<int>(i)] = std::atof(values[i].c_str());
        return o;
    }
    if (s.rfind("texture[", 0) == 0) {
        o.texture = std::atoi(s.c_str() + 8);
        return o;
    }
    // A trailing .xyzw part is a swizzle or mask, unless it names an
    // attribute (result.color.secondary).
    const size_t dot = s.rfind('.');
    std::string components;
    if (dot != std::string::npos && IsComponents(s.substr(dot + 1))) {
        components = s.substr(dot + 1);
        s = s.substr(0, dot);
    }
    // Only a declared parameter loses its bracket. In "result.texcoord[3]" the bracket is part of
    // the register's name, so each texcoord is kept as a separate register.
    const size_t bracket = s.find('[');
    if (bracket != std::string::npos && params.count(s.substr(0, bracket))) {
        o.index = std::atoi(s.c_str() + bracket + 1);
        s = s.substr(0, bracket);
    }
    o.name = s;
    if (destination) {
        if (!components.empty()) {
            // The default mask of 15 is cleared before the named bits are set: ".xz" gives 1 | 4 =
            // 5, and no suffix leaves all four components written.
            o.mask = 0;
            for (char c : components) o.mask |= 1u << Component(c);
        }
    } else if (components.size() == 1) {
        // A single letter is replicated, so ".w" reads w into all four components; without a
        // suffix the identity swizzle stays.
        for (int& c : o.swizzle) c = Component(components[0]);
    } else if (!components.empty()) {
        if (components.size() != 4) ADD_FAILURE() << "a swizzle of one or four: " << text;
        for (size_t i = 0; i < components.size(); ++i) o.swizzle[i] = Component(components[i]);
    }
    return o;
}

Program::Program(const std::string& text) {
    // Zero doubles as "no header found", since a matched header moves the start to 10.
    size_t start = 0;
    for (const char* header : {"!!ARBvp1.0", "!!ARBfp1.0"}) {
        if (text.rfind(header, 0) == 0) start = std::string(header).size();
    }
    if (start == 0) ADD_FAILURE() << "not an ARB program: " << text.substr(0, 20);
    // A statement counts only when a semicolon closes it; text after the last one, such as a bare
    // final END, is not parsed.
    for (size_t end = text.find(';', start); end != std::string::npos; start = end + 1, end = text.find(';', start)) {
        const std::string statement = Trim(text.substr(start, end - start));
        if (statement.empty() || statement.rfind("OPTION ", 0) == 0) continue;
        // Declarations of temporaries need no record, because Run creates a register when it is
        // first written.
        if (statement.rfind("TEMP ", 0) == 0 || statement.rfind("ADDRESS ", 0) == 0) continue;
        if (statement.rfind("PARAM ", 0) == 0) {
            const size_t equals = statement.find('=');
            std::string name = Trim(statement.substr(6, equals - 6));
            const std::string value = Trim(statement.substr(equals + 1));
            Param param;
            if (name.find('[') != std::string::npos) {
                // name[N] = { program.local[a..b] }
                name = name.substr(0, name.find('['));
                const size_t local = value.find("program.local[");
                if (local == std::string::npos) ADD_FAILURE() << "an array of locals: " << statement;
                param.local = std::atoi(value.c_str() + local + 14);
                // Both bounds are inclusive: [10..13] gives local 10 and count 13 - 10 + 1 = 4.
                param.count = std::atoi(value.c_str() + value.find("..") + 2) - param.local + 1;
            } else if (value.rfind("program.local[", 0) == 0) {
                param.local = std::atoi(value.c_str() + 14);
            } else if (!value.empty() && value[0] == '{') {
                // ParseOperand serves for its literal branch here; local stays -1, which marks the
                // parameter as a constant for Read and LocalsRead.
                param.value = ParseOperand(value, false).value;
            } else {
                ADD_FAILURE() << "a parameter this reader does not know: " << statement;
            }
            params[name] = param;
            continue;
        }
        std::string rest = statement;
        if (rest.rfind("END", 0) == 0) {
            rest = Trim(rest.substr(3));  // the last instruction may follow END's line in the table
            if (rest.empty()) break;
        }
        const size_t space = rest.find(' ');
        Instruction instruction;
        instruction.op = rest.substr(0, space);
        const std::vector<std::string> operands = SplitOperands(rest.substr(space + 1));
        for (size_t i = 0; i < operands.size(); ++i) {
            // The texture target carries no data, and dropping it leaves only the destination,
            // sources and texture unit in the list.
            if (operands[i] == "2D" || operands[i] == "CUBE" || operands[i] == "3D") continue;
            instruction.operands.push_back(ParseOperand(operands[i], i == 0));
        }
        instructions.push_back(instruction);
    }
}

// Combines each source's swizzle with what the instruction consumes. If c starts at local 10, "MUL
// R0.xy, c[2].zwxx, R1" has mask 3, so it reads z and w of local 12: bits 4 | 8 = 12.
std::map<int, unsigned> Program::LocalsRead() const {
    std::map<int, unsigned> read;
    for (const Instruction& in : instructions) {
        std::string op = in.op;
        // The saturate suffix changes the result, not which components are read, so DP3_SAT must
        // be matched as DP3.
        if (op.size() > 4 && op.compare(op.size() - 4, 4, "_SAT") == 0) op = op.substr(0, op.size() - 4);
        const unsigned mask = in.operands.empty() ? 0 : in.operands[0].mask;
        for (size_t k = 1; k < in.operands.size(); ++k) {
            const Operand& o = in.operands[k];
            const auto found = params.find(o.name);
            // Skips temporaries, attributes, literals and texture units, whose names are not in
            // the table, and constants, whose local is -1.
            if (found == params.end() || found->second.local < 0) continue;
            const int local = found->second.local + std::max(o.index, 0);
            unsigned used = 0;
            if (op == "DP3") {
                // A dot product reads its components whatever the destination mask is; even a
                // write to .x alone needs all three.
                for (int i = 0; i < 3; ++i) used |= 1u << o.swizzle[i];
            } else if (op == "DP4") {
                for (int i = 0; i < 4; ++i) used |= 1u << o.swizzle[i];
            } else if (kScalar.count(op)) {
                used |= 1u << o.swizzle[0];
            } else {
                for (int i = 0; i < 4; ++i) {
                    // For the remaining instructions component i of the result depends on
                    // component i of the source, so unwritten components are not counted.
                    if (mask & (1u << i)) used |= 1u << o.swizzle[i];
                }
            }
            // Merged with OR, since several instructions may read different components of the same
            // local.
            read[local] |= used;
        }
    }
    return read;
}

std::set<int> Program::TexturesRead() const {
    std::set<int> units;
    for (const Instruction& in : instructions) {
        for (const Operand& o : in.operands) {
            if (o.texture >= 0) units.insert(o.texture);
        }
    }
    return units;
}

Vec4 Program::Read(const Operand& o, const std::map<std::string, Vec4>& registers, const std::vector<Vec4>& locals) const {
    Vec4 raw;
    if (o.literal) {
        raw = o.value;
    } else if (params.count(o.name)) {
        const Param& p = params.at(o.name);
        if (p.local >= 0) {
            // An operand without an index has -1, which max turns into element 0; local 5 with
            // index 2 reads locals[7].
            const size_t local = static_cast<size_t>(p.local + std::max(o.index, 0));
            if (local >= locals.size()) ADD_FAILURE() << "local " << local << " not given";
            raw = local < locals.size() ? locals[local] : Vec4{};
        } else {
            raw = p.value;
        }
    } else {
        const auto found = registers.find(o.name);
        if (found == registers.end()) ADD_FAILURE() << "read before written: " << o.name;
        // An unknown register leaves raw at zeros after the failure, so the run can go on.
        if (found != registers.end()) raw = found->second;
    }
    Vec4 out;
    // The swizzle picks first and the sign follows: (1, 2, 3, 4) read as -y gives -2 in all four.
    for (int i = 0; i < 4; ++i) out[i] = (o.negate ? -1.0 : 1.0) * raw[o.swizzle[i]];
    return out;
}

std::map<std::string, Vec4> Program::Run(const Vec4& position, const std::vector<Vec4>& locals,
                                         const Fetch& fetch) const {
    std::map<std::string, Vec4> registers;
    // The one attribute supplied; a program reading any other gets the "read before written"
    // failure.
    registers["vertex.position"] = position;
    for (const Instruction& in : instructions) {
        // Sources are copied out before anything is written, so "MOV R0, R0.yxzw" swaps x and y
        // from the old values. Texture units are left out, which makes s[0] the coordinate of a
        // texture read.
        std::vector<Vec4> s;
        for (size_t k = 1; k < in.operands.size(); ++k) {
            if (in.operands[k].texture < 0) s.push_back(Read(in.operands[k], registers, locals));
        }
        Vec4 r;
        const std::string& op = in.op;
        // Fills all four components of r; scalar and dot instructions ignore the index and repeat
        // one value, and the destination mask then selects what is stored.
        auto each = [&](auto f) {
            for (int i = 0; i < 4; ++i) r[i] = f(i);
        };
        if (op == "MOV") each([&](int i) { return s[0][i]; });
        else if (op == "ADD") each([&](int i) { return s[0][i] + s[1][i]; });
        else if (op == "SUB") each([&](int i) { return s[0][i] - s[1][i]; });
        else if (op == "MUL") each([&](int i) { return s[0][i] * s[1][i]; });
        else if (op == "MAD") each([&](int i) { return s[0][i] * s[1][i] + s[2][i]; });
        else if (op == "MIN") each([&](int i) { return std::min(s[0][i], s[1][i]); });
        else if (op == "MAX") each([&](int i) { return std::max(s[0][i], s[1][i]); });
        else if (op == "ABS") each([&](int i) { return std::fabs(s[0][i]); });
        else if (op == "FLR") each([&](int i) { return std::floor(s[0][i]); });
        else if (op == "FRC") each([&](int i) { return s[0][i] - std::floor(s[0][i]); });
        else if (op == "SGE") each([&](int i) { return s[0][i] >= s[1][i] ? 1.0 : 0.0; });
        else if (op == "SLT") each([&](int i) { return s[0][i] < s[1][i] ? 1.0 : 0.0; });
        else if (op == "DP3") each([&](int) { return s[0][0] * s[1][0] + s[0][1] * s[1][1] + s[0][2] * s[1][2]; });
        else if (op == "DP4") {
            each([&](int) { return s[0][0] * s[1][0] + s[0][1] * s[1][1] + s[0][2] * s[1][2] + s[0][3] * s[1][3]; });
        } else if (op == "RCP") each([&](int) { return 1.0 / s[0][0]; });
        else if (op == "RSQ") each([&](int) { return 1.0 / std::sqrt(std::fabs(s[0][0])); });
        else if (op == "EX2") each([&](int) { return std::exp2(s[0][0]); });
        else if (op == "LG2") each([&](int) { return std::log2(std::fabs(s[0][0])); });
        else if (op == "POW") each([&](int) { return std::pow(s[0][0], s[1][0]); });
        else if (kTexture.count(op)) {
            // The unit comes from the operand that names a texture. The instruction name goes
            // along so that the test's fetch can tell TXL from TEX.
            int unit = -1;
            for (const Operand& o : in.operands) unit = o.texture >= 0 ? o.texture : unit;
            r = fetch(unit, s[0], op);
        } else {
            ADD_FAILURE() << "an instruction this reader does not run: " << op;
        }
        const Operand& d = in.operands[0];
        // Creates the register with zeros on its first write; components outside the mask keep
        // their earlier value, or that zero.
        Vec4& target = registers[d.name];
        for (int i = 0; i < 4; ++i) {
            if (d.mask & (1u << i)) target[i] = r[i];
        }
    }
    std::map<std::string, Vec4> results;
    for (const auto& [name, value] : registers) {
        // Masks were cut from the names during parsing, so writes to result.position.x and
        // result.position.y end up in one entry. A result the program does not write is absent
        // from the map.
        if (name.rfind("result.", 0) == 0) results[name] = value;
    }
    return results;
}

}  // namespace arbtest
