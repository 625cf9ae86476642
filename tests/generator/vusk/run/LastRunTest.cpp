// LastRun.dat: what a debriefing consumed, and how the run again knows it.
#include "fixtures/VuskFixture.h"

#include "vusk/debrief/EventLog.h"
#include "vusk/run/LastRun.h"

#include <string>

namespace {

using LastRunTest = VuskTest;

const char kEarlier[] =
    "08:00:00 Mission: A.mis is Playing\n08:10:00 usa01000 landed at 1 1\n09:00:00 Server started\n";
const char kSessionLine[] = "10:00:00 Mission: B.mis is Playing";
const char kEvents[] = "\n10:05:00 usa01000 landed at 1 1\n10:06:00 ja01000 crashed at 2 2\n";
const char kEnd[] = "11:50:00 Mission END\n";

// The record of a debriefing of B.mis that read the log as it stands (the
// session it scores as ReadLastSession finds it: the log holds no chat).
LastRun DebriefedNow() {
    mp::EventLogSession session;
    EXPECT_TRUE(mp::ReadLastSession("events.log", session));
    return LastRun::OfDebriefing(LastRun(), "B.mis", &session);
}

// B's session debriefed from the log cut at every length, then found in the
// log completed ("Mission END" appended) however its front changed: cut off
// (rotated), grown by a line, or as it was. Once the debriefing read B's line
// whole, it is debriefed already; before, B's session is a new one. A session
// appended after it is always another, its line the same text included; so
// is one of its line with other events, once the debriefing read as far as
// they differ.
TEST_F(LastRunTest, ASessionIsFoundWhereverItNowBegins) {
    const std::string earlier = kEarlier;
    const std::string session = std::string(kSessionLine) + kEvents;
    const std::string log = earlier + session;
    const std::string again = std::string(kSessionLine) + "\n10:07:00 ja01010 crashed at 3 3\n";
    const std::size_t any = std::string::npos;
    const struct {
        const char* why;
        std::string then;
        std::size_t sameUpTo;  // B's session grown when the debriefing read at most this much of it
    } forms[] = {
        {"rotated", session + kEnd, any},
        {"rotated within the earlier session", earlier.substr(40) + session + kEnd, any},
        {"a line gained before", "09:30:00 Server restarted\n" + log + kEnd, any},
        {"as it was", log + kEnd, any},
        {"rotated, a session appended", session + kEnd + again, 0},
        {"a session byte for byte the same appended", log + session, 0},
        {"another session of its line", earlier + again, again.find("7:00")},
    };
    for (std::size_t cut = 0; cut <= log.size(); ++cut) {
        dir.Write("events.log", log.substr(0, cut));
        const LastRun record = DebriefedNow();
        const bool readBsLine = cut >= earlier.size() + std::string(kSessionLine).size();
        for (const auto& form : forms) {
            SCOPED_TRACE(std::to_string(cut) + " bytes read, " + form.why);
            dir.Write("events.log", form.then);
            mp::EventLogSession scored;
            ASSERT_TRUE(mp::ReadLastSession("events.log", scored));
            const bool expected = readBsLine && cut - earlier.size() <= form.sameUpTo;
            EXPECT_EQ(record.Debriefed("B.mis", "events.log"), expected) << record.eventLog;
            EXPECT_EQ(record.Debriefed("B.mis", "events.log", &scored), expected) << record.eventLog;
        }
    }
}

// A record reads back as it was written.
TEST_F(LastRunTest, ARecordReadsBackAsWritten) {
    dir.Write("events.log", std::string("\xEF\xBB\xBF") + kEarlier + kSessionLine + " \r\r\n" + kEnd);
    const LastRun record = DebriefedNow();
    ASSERT_TRUE(record.Write(""));
    const LastRun read = LastRun::Read("");
    EXPECT_EQ(read.kind, record.kind);
    EXPECT_EQ(read.mission, record.mission);
    EXPECT_EQ(read.eventLog, record.eventLog);
    EXPECT_EQ(read.sessionRead, record.sessionRead);
    EXPECT_EQ(record.eventLog, std::string("session 94 ") + kSessionLine + " \r");
    EXPECT_TRUE(read.Debriefed("B.mis", "events.log"));
}

}  // namespace
