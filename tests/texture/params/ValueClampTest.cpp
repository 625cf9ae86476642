// Clamped number readers of parameter files and the section reader of their
// loaders (no host: lines go to standard error).
#include "texture/params/SectReader.h"
#include "texture/params/ValueClamp.h"

#include "foundation/host/ErrorReport.h"
#include "platform/Qmx.h"

#include "Raised.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

// The outcome keeps the printed text apart from the thrown one, so a clamp that only prints a line
// can be told from one that also throws.
template <class Call>
RaisedOutcome Capture(Call call) {
    return CaptureRaised(call);
}

TEST(ValueClamp, FloatsOutsideTheirRangeAreClampedWithALine) {
    // With no host set, the lines go to standard error, where the capture can read them.
    CurEnv = nullptr;
    struct Case {
        const char* text;
        float lo, hi, expected;
        const char* printed;
    };
    // The delta is the result minus the value read: 128 - 200 = -72. "junk" reads as 0 and is then
    // clamped like any number, so it gives the low bound 2 and not the default 9.
    const Case cases[] = {
        {"200", 0, 128, 128, "INTERNAL ERROR: Str2FloatClamp() - Clamped 200 -> 128 (delta = -72) to Range 0..128\n"},
        {"-0.5", 0, 1, 0, "INTERNAL ERROR: Str2FloatClamp() - Clamped -0.5 -> 0 (delta = 0.5) to Range 0..1\n"},
        {"0.25", 0, 1, 0.25f, ""},
        {"1", 0, 1, 1, ""},  // the bounds are inside
        {"junk", 2, 3, 2, "INTERNAL ERROR: Str2FloatClamp() - Clamped 0 -> 2 (delta = 2) to Range 2..3\n"},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a call that throws before assigning fails the comparison.
        float result = -1;
        const RaisedOutcome outcome = Capture([&] { result = Str2FloatClamp(c.text, 9, c.lo, c.hi, 0); });
        EXPECT_EQ(result, c.expected) << c.text;
        EXPECT_EQ(outcome.printed, c.printed) << c.text;
        EXPECT_EQ(outcome.thrown, "") << c.text;
    }
    float result = 0;
    // A null text skips the range check altogether, even with the last argument at 1; a throw
    // would leave the result at 0.
    EXPECT_EQ(Capture([&] { result = Str2FloatClamp(nullptr, 7.5f, 0, 1, 1); }).printed, "");
    EXPECT_EQ(result, 7.5f);  // the default, unclamped and silent

    // A text the run time reads as no number never leaves the range.
    const RaisedOutcome outcome = Capture([&] { result = Str2FloatClamp("nan", 9, 2, 3, 0); });
    EXPECT_EQ(result, 2.0f);
    // How a value that is no number is printed depends on the run time, so only the two ends of
    // the line are compared.
    EXPECT_NE(outcome.printed.find("Str2FloatClamp() - Clamped "), std::string::npos) << outcome.printed;
    EXPECT_NE(outcome.printed.find(" to Range 2..3\n"), std::string::npos) << outcome.printed;
}

TEST(ValueClamp, IntsOutsideTheirRangeAreClampedWithALine) {
    CurEnv = nullptr;
    int result = 1;
    RaisedOutcome outcome = Capture([&] { result = Str2IntClamp("-5", 0, 255, 0); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(outcome.printed, "INTERNAL ERROR: Str2IntClamp() - Clamped -5 to Range 0..255\n");
    EXPECT_EQ(outcome.thrown, "");
    // The text saturates at the largest int before the clamp. Wrapped to 32 bits it would be
    // 1215752191, which also clamps to 255, so only the printed number shows the difference.
    outcome = Capture([&] { result = Str2IntClamp("99999999999", 0, 255, 0); });
    EXPECT_EQ(result, 255);
    EXPECT_EQ(outcome.printed, "INTERNAL ERROR: Str2IntClamp() - Clamped 2147483647 to Range 0..255\n");
    // Reading stops at the first character that is no digit, without a line.
    outcome = Capture([&] { result = Str2IntClamp("12abc", 0, 255, 0); });
    EXPECT_EQ(result, 12);
    EXPECT_EQ(outcome.printed, "");
    // Unlike the float reader, this one takes no default: null gives the low bound and a line.
    outcome = Capture([&] { result = Str2IntClamp(nullptr, 3, 9, 0); });
    EXPECT_EQ(result, 3);
    EXPECT_EQ(outcome.printed, "INTERNAL ERROR: Str2IntClamp() - Can't convert empty string\n");
}

TEST(ValueClamp, RequiredValuesThrow) {
    CurEnv = nullptr;
    RaisedOutcome outcome = Capture([] { Str2FloatClamp("200", 0, 0, 128, 1); });
    EXPECT_EQ(outcome.thrown, "INTERNAL ERROR: Str2FloatClamp() - Clamped 200 -> 128 (delta = -72) to Range 0..128\n");
    // A required value is reported in both ways, with the same text.
    EXPECT_EQ(outcome.printed, outcome.thrown);
    outcome = Capture([] { Str2IntClamp("300", 0, 255, 1); });
    EXPECT_EQ(outcome.thrown, "INTERNAL ERROR: Str2IntClamp() - Clamped 300 to Range 0..255\n");
    outcome = Capture([] { Str2IntClamp(nullptr, 0, 255, 1); });
    EXPECT_EQ(outcome.thrown, "INTERNAL ERROR: Str2IntClamp() - Can't convert empty string\n");
}

TEST(ValueClamp, ChecksClampSilently) {
    float f = 0;
    // The return value is 1 when the value had to be moved and 0 when it lay inside; the result is
    // stored in both cases.
    EXPECT_EQ(FloatClampCheck(5, 0, 1, &f), 1);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(FloatClampCheck(0.5f, 0, 1, &f), 0);
    EXPECT_EQ(f, 0.5f);
    // A value that is no number lies in no range: it becomes the low bound.
    EXPECT_EQ(FloatClampCheck(std::nanf(""), 0.5f, 1, &f), 1);
    EXPECT_EQ(f, 0.5f);
    int i = 0;
    EXPECT_EQ(IntClampCheck(-3, -2, 2, &i), 1);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(IntClampCheck(2, -2, 2, &i), 0);
    EXPECT_EQ(i, 2);
}

TEST(SectReader, ValuesOfTheCurrentSection) {
    CurEnv = nullptr;
    testhost::TempDir dir;
    dir.Write("data/test.mat", "[ClassInfo]\nClassName TMaterial\n[Layer0]\nTextureName  a.tga\nEmpty\n");
    QMX_SetDataRoot((dir / "data").c_str());
    SectReader reader;
    EXPECT_EQ(reader.section, -1);
    reader.Load("test.mat", ';');
    // Sections count from 0 in file order, so [ClassInfo] is 0 and [Layer0] is 1.
    EXPECT_EQ(reader.SelectSection("[Layer0]", 1), 1);
    // Names match without regard to case, and the run of blanks before the value is skipped.
    EXPECT_STREQ(reader.Value("texturename", 0), "a.tga");
    // Find gives null for a missing element, while Value with 0 still gives a string that can be
    // read.
    EXPECT_EQ(reader.Find("Missing"), nullptr);
    EXPECT_STREQ(reader.Value("Missing", 0), "");
    EXPECT_STREQ(reader.Find("Empty"), "");
    EXPECT_EQ(Capture([&] { reader.Value("Missing", 1); }).thrown,
              "INTERNAL ERROR: SectFile 'test.mat': GetElem: No element 'Missing' in section #1\n");
    // The last argument chooses between a quiet -1 and a throw.
    EXPECT_EQ(reader.SelectSection("[Layer1]", 0), -1);
    EXPECT_EQ(Capture([&] { reader.SelectSection("[Layer1]", 1); }).thrown,
              "INTERNAL ERROR: Can't find '[Layer1]' in file 'test.mat'\n");
    // The data root outlives this test, so later tests must not inherit its directory.
    QMX_SetDataRoot("");
}

}  // namespace
