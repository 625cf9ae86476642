// The error routines without a host: every line goes to standard error.
#include "foundation/host/ErrorReport.h"

#include "platform/Win32.h"
#include "platform/Win32Test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What one captured call leaves behind. After a call that returns normally, the thrown fields keep
// their defaults: false and an empty text.
struct Outcome {
    std::string printed;  // what reached standard error
    bool thrown = false;
    std::string thrownText;
    bool thrownIsBuffer = false;  // the thrown error's text is MessageBuffer itself
};

// Runs the call with standard error captured and turns an EngineError into plain data, so that a
// test can compare the printed line and the exception side by side. Only EngineError is caught.
template <class Call>
Outcome Capture(Call call) {
    Outcome outcome;
    testing::internal::CaptureStderr();
    try {
        call();
    } catch (const EngineError& error) {
        outcome.thrown = true;
        outcome.thrownText = error.what();
        // Compares addresses, not text: what() has to return MessageBuffer itself. The std::string
        // filled above is a copy, so later messages cannot change it.
        outcome.thrownIsBuffer = error.what() == MessageBuffer;
    }
    // Reached whether or not the call threw, because a capture must be ended before the next one
    // may start.
    outcome.printed = testing::internal::GetCapturedStderr();
    return outcome;
}

Outcome RaiseWithLevel(unsigned level) {
    return Capture([level] { ErrRaise(level, "bad %s at line %d", "Land.ini", 7); });
}

class ErrorReport : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a current environment the routines run hostless. The message box answer is reset
        // as well, so that no test inherits one from the test before.
        CurEnv = nullptr;
        W32_SetMessageBoxAnswer(0);
    }
    void TearDown() override { W32_SetMessageBoxAnswer(0); }
};

}  // namespace

TEST_F(ErrorReport, SeverityWordsAndActions) {
    struct Case {
        unsigned level;
        const char* line;
        bool throws;
    };
    // The low byte is the severity and the bits above it are the action: 0x402 is severity 2 with
    // action 4. Action 1 prints and returns, while the other actions listed here throw. Action 3,
    // the message box, has its own test below.
    const Case cases[] = {
        {0x000, "INTERNAL ERROR: bad Land.ini at line 7\n", true},
        {0x001, "ERROR: Not enough memory: bad Land.ini at line 7\n", true},
        {0x002, "ERROR: bad Land.ini at line 7\n", true},
        {0x003, "Unknown ERROR: bad Land.ini at line 7\n", true},
        {0x007, "Unknown ERROR: bad Land.ini at line 7\n", true},  // any severity above 3
        {0x0ff, "Unknown ERROR: bad Land.ini at line 7\n", true},
        {0x100, "INTERNAL ERROR: bad Land.ini at line 7\n", false},  // report and continue
        {0x102, "ERROR: bad Land.ini at line 7\n", false},
        {0x200, "INTERNAL ERROR: bad Land.ini at line 7\n", true},
        {0x402, "ERROR: bad Land.ini at line 7\n", true},  // actions 4 to 255 throw
        {0xff01, "ERROR: Not enough memory: bad Land.ini at line 7\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level 0x" << std::hex << c.level);
        Outcome outcome = RaiseWithLevel(c.level);
        EXPECT_EQ(outcome.printed, c.line);
        EXPECT_EQ(outcome.thrown, c.throws);
        if (c.throws) {
            EXPECT_EQ(outcome.thrownText, c.line);
            EXPECT_TRUE(outcome.thrownIsBuffer);
        }
    }
}

TEST_F(ErrorReport, MessageBoxAnswerDecides) {
    struct Case {
        int answer;
        bool throws;
    };
    const Case cases[] = {
        {IDABORT, true},
        {IDRETRY, true},
        {IDIGNORE, false},
        {IDOK, true},  // an answer the box does not offer leaves action 3: throw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer);
        W32_SetMessageBoxAnswer(c.answer);
        // The count is compared as a difference, so boxes from earlier cases do not matter.
        int boxes = W32_MessageBoxCount();
        // Severity 2 with action 3: the answer set above decides between throwing and returning,
        // but the line is printed either way.
        Outcome outcome = RaiseWithLevel(0x302);
        EXPECT_EQ(W32_MessageBoxCount(), boxes + 1);
        EXPECT_STREQ(W32_LastMessageBoxCaption(), "Error");
        EXPECT_STREQ(W32_LastMessageBoxText(), "ERROR: bad Land.ini at line 7\n");
        EXPECT_EQ(outcome.printed, "ERROR: bad Land.ini at line 7\n");
        EXPECT_EQ(outcome.thrown, c.throws);
    }
}

TEST_F(ErrorReport, NamedRaisersUseTheirSeverity) {
    // thrownText stays empty when nothing is thrown, so these comparisons also prove that each
    // raiser throws.
    EXPECT_EQ(Capture([] { ErrInternal("no section [%s]", "Info"); }).thrownText, "INTERNAL ERROR: no section [Info]\n");
    EXPECT_EQ(Capture([] { ErrNoMemory("%d bytes", 64); }).thrownText, "ERROR: Not enough memory: 64 bytes\n");
    EXPECT_EQ(Capture([] { ErrGeneral("size %u", 3u); }).thrownText, "ERROR: size 3\n");
}

TEST_F(ErrorReport, WarningsAndMessagesArePlainLines) {
    EXPECT_EQ(Capture([] { ErrWarning("clamped %g", 2.5); }).printed, "WARNING: clamped 2.5\n");
    EXPECT_EQ(Capture([] { ErrMessage("GL %s", "ready"); }).printed, "GL ready\n");
    EXPECT_STREQ(MessageBuffer, "GL ready\n");
}

TEST_F(ErrorReport, ArgumentMayBeTheMessageBufferItself) {
    // A caught message passed on as the argument of the next one.
    Capture([] { ErrMessage("inner %d", 1); });
    // The first newline belongs to the inner message still in the buffer, the second ends the
    // outer line. The argument must therefore be read before the buffer is overwritten.
    EXPECT_EQ(Capture([] { ErrWarning("outer: %s", MessageBuffer); }).printed, "WARNING: outer: inner 1\n\n");
    Capture([] { ErrMessage("cause"); });
    EXPECT_EQ(Capture([] { ErrInternal("TT::Load(): %s", MessageBuffer); }).thrownText,
              "INTERNAL ERROR: TT::Load(): cause\n\n");
}

TEST_F(ErrorReport, OverlongTextIsCutInsideTheBuffer) {
    std::string name(700, 'n');
    // Uncut, the line would have 735 characters: 33 before the name, 700 of name, the closing
    // quote and the newline.
    Outcome outcome = Capture([&name] { ErrInternal("Can't open file '%s'", name.c_str()); });
    // One byte of the buffer is kept for the terminating zero.
    ASSERT_EQ(outcome.thrownText.size(), static_cast<size_t>(kMessageBufferSize - 1));
    EXPECT_EQ(outcome.thrownText.rfind("INTERNAL ERROR: Can't open file 'nnn", 0), 0u);
    // The cut falls on the text, so the line still ends in its newline.
    EXPECT_EQ(outcome.thrownText.back(), '\n');
}
