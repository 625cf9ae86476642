// Loadable engine classes of the tests, with their factories on the engine's
// factory list:
//   "TestFObj"     extensions "tsx;Ts2"
//   "TestSniffed"  no extensions (reached by "{TestSniffed" or a file's first word)
//   "TestRefused"  extension "nul": its factory creates nothing
//   "TestThrowing" extension "thr": its factory throws
// Load fails for a name containing "noload" and throws for one containing
// "throw"; every other name loads.
#pragma once

#include "foundation/objects/FObj.h"

#include <string>
#include <vector>

class TestFObj : public FObj {
public:
    TestFObj();
    ~TestFObj() noexcept(false) override;

    CppClassRec* GetCppClassRec() override;
    bool Load() override;
    bool ReLoad() override;

    CppClassRec* classRec;
    int reloads = 0;
};

namespace testfobj {

// Objects of the test classes alive now.
int Alive();
// Names Load was called with, in order.
std::vector<std::string>& Loads();

}  // namespace testfobj
