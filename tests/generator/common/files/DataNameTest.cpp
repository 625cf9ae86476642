// Names of data files must stay inside their folder.
#include "common/files/DataName.h"

#include "fixtures/QarnFixture.h"

#include "DeathTests.h"

namespace {

using DataNameTest = QarnTest;

TEST_F(DataNameTest, NamesInsideTheirFolderPass) {
    RequireContainedName("missions\\campaign\\de\\qarn_b_\\");
    RequireContainedName("Qarn\\confDe.ini");
    // A ".." is allowed as long as the name never climbs above its start: "a" goes one folder
    // down, ".." comes back, and b.dat is still inside.
    RequireContainedName("a\\..\\b.dat");
    EXPECT_EQ(Log(), "");
}

TEST_F(DataNameTest, NamesLeavingTheirFolderStop) {
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"..\\..\\Windows\\win.ini", "Refused file name ..\\..\\Windows\\win.ini: name leaves its folder\n"},
        {"C:\\autoexec.bat", "Refused file name C:\\autoexec.bat: name with a drive letter\n"},
        {"\\etc\\passwd", "Refused file name \\etc\\passwd: absolute name\n"},
        {"/etc/passwd", "Refused file name /etc/passwd: absolute name\n"},
        {"", "Refused file name : empty name\n"},
    };
    for (const auto& c : cases) {
        // The refusal ends the process, so it runs in a child; the empty pattern accepts whatever
        // the child prints.
        UX7_EXPECT_EXIT(RequireContainedName(c.name), ::testing::ExitedWithCode(1), "") << c.name;
        // The child's log is read from the work folder and compared whole, so one refusal must
        // leave exactly one line.
        EXPECT_EQ(ReadLf("QarnERROR.log"), c.line);
    }
}

}  // namespace
