// A reader of the ARB assembly programs of the landscape's table for what
// Mesa cannot run: which program parameters (by component) and texture
// units a program reads, and a vertex program run on the processor, its
// texture reads answered by the test. It knows the instructions and
// operand forms the table's programs use; anything else is a test failure.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace arbtest {

struct Vec4 {
    double v[4] = {0, 0, 0, 0};
    double& operator[](int i) { return v[i]; }
    double operator[](int i) const { return v[i]; }
};

class Program {
public:
    // The program's text as the table's section joins it.
    explicit Program(const std::string& text);

    // program.local[n] -> the components read (bit 0 x .. bit 3 w).
    std::map<int, unsigned> LocalsRead() const;
    // The texture units read.
    std::set<int> TexturesRead() const;

    // A texture read: the unit, the coordinate (w the level of TXL), the
    // instruction's name.
    using Fetch = std::function<Vec4(int unit, const Vec4& coordinate, const std::string& op)>;
    // Runs a vertex program on one vertex position with the program's
    // local parameters; the results by name ("result.position",
    // "result.texcoord[3]", ...).
    std::map<std::string, Vec4> Run(const Vec4& position, const std::vector<Vec4>& locals, const Fetch& fetch) const;

private:
    struct Operand {
        bool negate = false;
        std::string name;   // a temporary, parameter, attribute or result
        int index = -1;     // an element of a parameter array
        int swizzle[4] = {0, 1, 2, 3};
        unsigned mask = 15; // a destination's components
        bool literal = false;
        Vec4 value;         // of a literal
        int texture = -1;   // texture[n]
    };
    struct Instruction {
        std::string op;
        std::vector<Operand> operands;  // destination first
    };
    struct Param {
        int local = -1;  // program.local[local + element]
        int count = 1;
        Vec4 value;      // a constant
    };
    Operand ParseOperand(const std::string& text, bool destination) const;
    Vec4 Read(const Operand& operand, const std::map<std::string, Vec4>& registers, const std::vector<Vec4>& locals) const;

    std::map<std::string, Param> params;
    std::vector<Instruction> instructions;
};

}  // namespace arbtest
