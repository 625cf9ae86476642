/*
 * Checks how a plane key gets its class number: a line of the career's data file answers first,
 * and the built-in table answers when no line does. The lookup keeps its last file answer between
 * calls, so the fixture clears it around each test, and loops that rewrite the file clear it again
 * before asking. One test counts the real opens of the file to prove when the kept answer is used;
 * the rest compare results with tables of cases.
 */
#include "qarn/loadout/AircraftClass.h"

#include "fixtures/InWorkFolder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <string>

namespace {

#ifndef _WIN32
// Counts the opens of one file as the kernel reports them (Linux only).
class OpenCounter {
public:
    explicit OpenCounter(const std::string& path) {
        // Non-blocking, so that reading an empty event queue returns at once instead of hanging
        // the test.
        fd_ = inotify_init1(IN_NONBLOCK);
        if (fd_ >= 0) inotify_add_watch(fd_, path.c_str(), IN_OPEN);
    }
    ~OpenCounter() {
        if (fd_ >= 0) close(fd_);
    }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    bool Watching() const { return fd_ >= 0; }

    // Opens so far.
    int Count() {
        // The kernel writes whole event structs into this buffer, so it must be aligned for the
        // cast below.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (char* p = buffer; p < buffer + n;) {
                const inotify_event* event = reinterpret_cast<const inotify_event*>(p);
                if (event->mask & IN_OPEN) ++opens_;
                // Events vary in size: a name of len bytes may follow the struct, and the next
                // event starts after it.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return opens_;
    }

private:
    int fd_ = -1;
    // Running total that is never reset; callers subtract an earlier count.
    int opens_ = 0;
};
#endif

struct ClassCase {
    const char* plane;
    int32_t value;
};

// Zero is the answer where nothing matches, and matching minds case and blanks: "jU_87B2" and
// "JU_87B2 " both give 0. A prefix entry covers longer keys, so HurricaneMkIIbMod gets 31 through
// HurricaneMkIIb, while HurricaneMkIIc only meets the shorter Hurricane and gets 3.
const ClassCase kBuiltInCases[] = {
    {"JU_87B2", 28},
    {"JU_87G1", 12},
    {"BF_109G2", 7},
    {"YAK_1", 31},
    {"YAK_3", 3},
    {"ME_163B1A", 32},
    {"A6M3", 71},
    {"SBD3", 93},
    {"UX_7I", 31},
    {"B_17G", 0},
    {"", 0},
    // Prefix entries.
    {"P_47D27", 31},
    {"P_51D20NA", 31},
    {"SPITFIRE9CCLP", 31},
    {"KI_84_IA", 31},
    {"KI_61_I", 31},
    {"SPITFIRE5BCLP", 3},
    {"SPITFIRE8CLP", 3},
    {"KI_43_IA", 3},
    {"KI_46_OTSU", 3},
    {"GLADIATOR1J8A", 7},
    {"N1K1JA", 7},
    {"F4F3", 71},
    {"F4F_FM2", 71},
    // "HurricaneMkIIb" stands before "Hurricane".
    {"HurricaneMkIIbMod", 31},
    {"HurricaneMkIIb", 31},
    {"HurricaneMkIa", 3},
    {"HurricaneMkIIc", 3},
    // Exact entries.
    {"A6M2_21", 71},
    {"A6M2", 7},
    {"A6M2N", 7},
    {"jU_87B2", 0},
    {"ju_87b2", 0},
    {"JU_87B2 ", 0},
    {"hurricaneMkIa", 0},
    {"PE_2SERIES1", 0},
    {"JU_52_3MG4E", 0},
    {"TBF1", 0},
    {"B5N2", 0},
};

class PlaneClasses : public InWorkFolder {
protected:
    void SetUp() override {
        InWorkFolder::SetUp();
        ClearPlaneClassCache();
    }
    void TearDown() override {
        ClearPlaneClassCache();
        InWorkFolder::TearDown();
    }
    std::string WriteClasses(const std::string& careerId, const std::string& content) {
        return dir.Write("Qarn/classes" + careerId + ".dat", content);
    }
};

}  // namespace

TEST_F(PlaneClasses, BuiltInValuesWithoutAFile) {
    for (const ClassCase& c : kBuiltInCases) {
        EXPECT_EQ(GetPlaneClass(c.plane, "DeB"), c.value) << '"' << c.plane << '"';
        EXPECT_EQ(BuiltInPlaneClass(c.plane), c.value) << '"' << c.plane << '"';
    }
}

TEST_F(PlaneClasses, FileAnswerIsKeptForTheRun) {
#ifdef _WIN32
    GTEST_SKIP() << "the opens of a file are counted through Linux's inotify";
#else
    std::string path = WriteClasses("DeB", "bf_109g2 ground\n");
    // Watching starts after the file is written, so the write itself is not counted.
    OpenCounter opens(path);
    ASSERT_TRUE(opens.Watching());
    struct Call {
        const char* plane;
        int32_t value;
        int opens;  // of the file, by this call
        const char* why;
    };
    // One sequence, not independent rows: each count depends on what the call before left in the
    // cache. The YAK_1 calls find nothing in the file, yet they push out the kept BF_109G2, which
    // then costs an open again.
    const Call calls[] = {
        {"BF_109G2", 28, 1, "the file answers"},
        {"BF_109G2", 28, 0, "kept"},
        {"BF_109G2", 28, 0, "still kept"},
        {"YAK_1", 31, 1, "the built-in table answers after the file"},
        {"YAK_1", 31, 1, "a built-in answer is not kept"},
        {"BF_109G2", 28, 1, "the kept key was replaced"},
        {"Bf_109G2", 28, 1, "the kept key compares with case"},
        {"Bf_109G2", 28, 0, "kept under its own spelling"},
    };
    int before = opens.Count();
    for (const Call& call : calls) {
        EXPECT_EQ(GetPlaneClass(call.plane, "DeB"), call.value) << call.why;
        // Read after every call: the kernel merges repeated events left unread.
        int now = opens.Count();
        EXPECT_EQ(now - before, call.opens) << call.why;
        before = now;
    }
#endif
}

TEST_F(PlaneClasses, EveryClassWordInAnyCase) {
    WriteClasses("RuA",
                 "K1 FIGHTER\nK2 light\nK3 Tank\nK4 GROUND\nK5 jabo\nK6 All\n"
                 "K7 FIGHTER_N\nK8 light_n\nK9 GROUND_N\nK10 Jabo_N\nK11 ALL_N\n");
    // Each _N word is its plain word plus 64, for example FIGHTER 3 and FIGHTER_N 67. K12 stands
    // in no line and ends at 0.
    const ClassCase cases[] = {{"K1", 3},  {"K2", 7},  {"K3", 12}, {"K4", 28},
                               {"K5", 29}, {"K6", 31}, {"K7", 67}, {"K8", 71},
                               {"K9", 92}, {"k10", 93}, {"K11", 95}, {"K12", 0}};
    for (const ClassCase& c : cases) {
        EXPECT_EQ(GetPlaneClass(c.plane, "RuA"), c.value) << c.plane;
        EXPECT_EQ(ReadClassOverride(c.plane, "RuA"), c.value) << c.plane;
    }
}

TEST_F(PlaneClasses, WhichLineDecides) {
    struct Case {
        const char* file;
        int32_t value;
        const char* why;
    };
    // The value 7 is the built-in class of BF_109G2 and so means that no line of the file decided.
    const Case cases[] = {
        {"BF_109G2 FAST\nBF_109G2 TANK\n", 12, "a wrong class word leaves later lines free"},
        {"\nBF_109G2 GROUND\n", 7, "an empty line ends the search"},
        {"YAK_1\nBF_109G2 GROUND\n", 7, "so does a line of one word"},
        {"BF_109G2 GROUND\nBF_109G2 TANK\n", 28, "the first valid line decides"},
        {"BF_109G2 Kursk CARRIER\n", 7, "a carrier line gives no class"},
        {"  BF_109G2\tjabo extra words\n", 29, "blanks, tabs and more words"},
        {"BF_109G2 GROUND\r\n", 28, "CR LF line ends"},
        {"BF_109G2 GROUND", 28, "no line end at the end of the file"},
        {"BF_109G21 TANK\nBF_109G TANK\n", 7, "whole keys only"},
        {"", 7, "an empty file"},
    };
    for (const Case& c : cases) {
        WriteClasses("DeB", c.file);
        // Every case asks for the same key, so without this the answer kept from the case before
        // would hide the new file.
        ClearPlaneClassCache();
        EXPECT_EQ(GetPlaneClass("BF_109G2", "DeB"), c.value) << c.why;
    }
}

TEST_F(PlaneClasses, LinesAreReadInPiecesOf131Characters) {
    std::string words = "A B";
    // Two words padded to exactly 131 characters: the first piece is a two-word line for another
    // key, and what follows on the same line is read as the next one.
    std::string full(words + std::string(131 - words.size(), ' '));
    std::string justFits(words + std::string(130 - words.size(), ' '));
    struct Case {
        std::string file;
        int32_t value;
        const char* why;
    };
    const Case cases[] = {
        {full + "BF_109G2 TANK\n", 12, "the tail of a long line is a line of its own"},
        {full + "X\nBF_109G2 TANK\n", 7, "a tail of one word ends the search"},
        {justFits + "\r\nBF_109G2 TANK\r\n", 12, "130 characters and the line end are one piece"},
    };
    for (const Case& c : cases) {
        WriteClasses("DeB", c.file);
        ClearPlaneClassCache();
        EXPECT_EQ(GetPlaneClass("BF_109G2", "DeB"), c.value) << c.why;
    }
}

TEST_F(PlaneClasses, FileIsNamedAfterTheCareer) {
    WriteClasses("", "YAK_1 TANK\n");
    WriteClasses("RuB", "YAK_1 GROUND\n");
    // The same plane is asked for under several careers without clearing, so a kept answer must
    // not serve another career. A null id reads the same file as an empty one.
    EXPECT_EQ(GetPlaneClass("YAK_1", ""), 12);
    EXPECT_EQ(GetPlaneClass("YAK_1", "RuB"), 28);
    EXPECT_EQ(GetPlaneClass("YAK_1", "RuC"), 31);
    EXPECT_EQ(GetPlaneClass("YAK_1", nullptr), 12);
}

TEST_F(PlaneClasses, FolderAndFileNamesMatchWithoutRegardToCase) {
    dir.Write("QARN/CLASSESdeb.DAT", "YAK_1 JABO\n");
    EXPECT_EQ(GetPlaneClass("YAK_1", "DeB"), 29);
}

TEST_F(PlaneClasses, LongKeysAreServedWhole) {
    // The first piece of 131 letters holds no blank, so it counts as a line of one word and ends
    // the search.
    std::string longKey(150, 'K');
    WriteClasses("DeB", longKey + " TANK\n");
    EXPECT_EQ(GetPlaneClass(longKey.c_str(), "DeB"), 0);  // the piece cuts the file's key
    WriteClasses("DeB", std::string(120, 'K') + " TANK\n");
    std::string fits(120, 'K');
    EXPECT_EQ(GetPlaneClass(fits.c_str(), "DeB"), 12);
    EXPECT_EQ(GetPlaneClass(fits.c_str(), "DeB"), 12);
    EXPECT_EQ(GetPlaneClass((fits + "X").c_str(), "DeB"), 0);
}
