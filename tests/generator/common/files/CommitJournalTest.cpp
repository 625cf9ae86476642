// The journal's bytes: what a commit writes reads back whole, and bytes that
// pass the check but do not read as a journal (written by anything but a
// commit), or that name a file outside its folders, are damaged, never read
// past their end. A notice the same.
#include "common/files/CommitJournal.h"
#include "common/files/Fnv1a.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

namespace {

const std::string kFormat = "UX7 commit journal 3\r\n";
// The version before: no version of the guard file written.
const std::string kSecondFormat = "UX7 commit journal 2\r\n";

std::string Number(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

std::string Field(const std::string& bytes) { return Number(bytes.size(), 4) + bytes; }

// The format's line, 'body', then its length and hash: bytes that pass the
// check whatever the body holds.
std::string Sealed(const std::string& body, const std::string& format = kFormat) {
    const std::string bytes = format + body;
    return bytes + Number(bytes.size(), 8) + Number(Fnv1a64(bytes.data(), bytes.size()), 8);
}

// One entry's fields.
std::string Entry(char kind, char flags, const std::string& target, const std::string& bytes) {
    return Field(std::string{kind, flags}) + Field(target) + Field("") + Field(bytes);
}

TEST(CommitJournal, WhatACommitWritesReadsBackWhole) {
    Journal journal;
    journal.kind = "turn";
    journal.runId = "0123456789abcdef";
    journal.consumed = "event log 12:0123456789abcdef";
    journal.code = -101;
    journal.guard = "conf.dat";
    journal.guardVersion = "40:fedcba9876543210";
    journal.guardWritten = "-";
    JournalEntry put;
    put.name = "status.dat";
    put.bytes = std::string("a\0b\r\n", 5);
    put.last = true;
    JournalEntry optional;
    optional.name = "logbook.dat";
    optional.optional = true;
    optional.leftOut = true;
    JournalEntry standIn;
    standIn.name = "logbook.pending";
    standIn.standInFor = optional.name;
    standIn.bytes = "lines\r\n";
    JournalEntry gone;
    gone.put = false;
    gone.name = "sub/old.mis";
    JournalEntry shared;
    shared.shared = true;
    shared.name = "HallOfFame.txt";
    shared.bytes = "1 x\r\n";
    journal.entries = {put, optional, standIn, gone, shared};

    const std::string bytes = EncodeJournal(journal);
    Journal read;
    ASSERT_EQ(DecodeJournal(bytes, read), JournalBytes::kWhole);
    EXPECT_EQ(std::make_tuple(read.kind, read.runId, read.consumed, read.code, read.guard, read.guardVersion,
                              read.guardWritten, read.version),
              std::make_tuple(journal.kind, journal.runId, journal.consumed, journal.code, journal.guard,
                              journal.guardVersion, journal.guardWritten, 3));
    ASSERT_EQ(read.entries.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const JournalEntry& a = journal.entries[i];
        const JournalEntry& b = read.entries[i];
        EXPECT_EQ(std::make_tuple(a.put, a.last, a.optional, a.leftOut, a.shared, a.name, a.standInFor, a.bytes),
                  std::make_tuple(b.put, b.last, b.optional, b.leftOut, b.shared, b.name, b.standInFor, b.bytes));
    }
    EXPECT_EQ(EncodeJournal(read), bytes) << "the same bytes again";
    EXPECT_EQ(DecodeJournal(EncodeJournal(Journal()), read), JournalBytes::kWhole) << "no entries: a record";

    Notice notice{"Missions\\campaign\\de\\x\\", "0123456789abcdef"};
    Notice back;
    ASSERT_TRUE(DecodeNotice(EncodeNotice(notice), back));
    EXPECT_EQ(std::make_pair(back.campaign, back.runId), std::make_pair(notice.campaign, notice.runId));
}

TEST(CommitJournal, BytesThatPassTheCheckButAreNoJournalAreDamaged) {
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "version 2" : "version 3");
        const std::string& format = second ? kSecondFormat : kFormat;
        // Version 3's version of the guard file written.
        const std::string written = second ? "" : Field("");
        const std::string head = Field("turn") + Field("0123456789abcdef") + Field("") + Field(Number(0, 4)) +
                                 Field("") + Field("") + written;
        const std::string one = Field(Number(1, 4));
        const std::string entry = Entry(1, 0, "camp/a.dat", "new a");
        const struct {
            const char* what;
            std::string body;
        } cases[] = {
            {"more entries counted than there are", head + Field(Number(2, 4)) + entry},
            {"a count of the wrong size", head + Field(Number(1, 2)) + entry},
            {"a field longer than the rest", head + one + Field(std::string{1, 0}) + Number(1000, 4) + "camp/a.dat"},
            {"a length cut short", head + one + Field(std::string{1, 0}) + Number(10, 2)},
            {"a kind of no entry", head + one + Entry(3, 0, "camp/a.dat", "")},
            {"flags of no entry", head + one + Entry(1, 8, "camp/a.dat", "")},
            {"a deletion with bytes", head + one + Entry(2, 0, "camp/a.dat", "bytes")},
            {"no name", head + one + Entry(1, 0, "", "bytes")},
            {"bytes after the entries", head + one + entry + "x"},
            {"no fields at all", ""},
            {"an exit code of the wrong size",
             Field("turn") + Field("id") + Field("") + Field(Number(0, 2)) + Field("") + Field("") + written + one +
                 entry},
            // Names outside the journal's folders.
            {"a whole name", head + one + Entry(1, 0, "/etc/passwd", "x")},
            {"a name with a drive", head + one + Entry(1, 0, "c:x.dat", "x")},
            {"a name above its folder", head + one + Entry(1, 0, "../other/a.dat", "x")},
            {"a part '..'", head + one + Entry(1, 0, "sub/../../a.dat", "x")},
            {"a part '.'", head + one + Entry(1, 0, "./a.dat", "x")},
            {"an empty part", head + one + Entry(1, 0, "sub//a.dat", "x")},
            {"a backslash before it", head + one + Entry(1, 0, "\\a.dat", "x")},
            {"the journal's own name", head + one + Entry(1, 0, "Commit.Journal", "x")},
            {"its temporary's", head + one + Entry(1, 0, "commit.journal.staged", "x")},
            {"a shared file in a folder", head + one + Entry(1, 8, "sub/HallOfFame.txt", "x")},
            {"a stand-in for a file above", head + one + Field(std::string{1, 0}) + Field("a.dat") + Field("../b.dat") +
                                                Field("x")},
            {"a guard above its folder", Field("turn") + Field("id") + Field("") + Field(Number(0, 4)) +
                                             Field("../conf.dat") + Field("-") + written + one + entry},
            {"the other version's fields", (second ? head + Field("") : head.substr(0, head.size() - 4)) + one + entry},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            Journal journal;
            EXPECT_EQ(DecodeJournal(Sealed(c.body, format), journal), JournalBytes::kDamaged);
        }
        Journal journal;
        EXPECT_EQ(DecodeJournal(Sealed(head + one + entry, format), journal), JournalBytes::kWhole)
            << "the cases' own entry";
        EXPECT_EQ(journal.version, second ? 2 : 3);
        const std::string whole = Sealed(head + one + entry, format);
        EXPECT_EQ(DecodeJournal(whole.substr(0, whole.size() - 1), journal), JournalBytes::kDamaged) << "cut";
    }
    const std::string whole = Sealed(Field("turn") + Field("0123456789abcdef") + Field("") +
                                     Field(Number(0, 4)) + Field("") + Field("") + Field("") + Field(Number(0, 4)));

    // A notice: whole, or nothing.
    const std::string notice = Sealed(Field("camp/") + Field("0123456789abcdef"), "UX7 commit notice 1\r\n");
    Notice read;
    EXPECT_TRUE(DecodeNotice(notice, read));
    for (std::size_t length = 0; length < notice.size(); ++length) {
        EXPECT_FALSE(DecodeNotice(notice.substr(0, length), read)) << "cut to " << length;
    }
    EXPECT_FALSE(DecodeNotice(Sealed(Field("camp/") + Field(""), "UX7 commit notice 1\r\n"), read)) << "no run id";
    EXPECT_FALSE(DecodeNotice(Sealed(Field("camp/") + Field("0123") + "x", "UX7 commit notice 1\r\n"), read));
    EXPECT_FALSE(DecodeNotice(whole, read)) << "a journal";
}

// An earlier version's journal is known by its own text: the first binary
// form's line, or tab-separated lines ending with "commit" or "done" (an
// editor's line ends and byte-order mark among them); anything else that is
// no whole journal, a whole one whose format line an editor rewrote among
// them, is damaged, so that its campaign is not told to run an earlier
// version.
TEST(CommitJournal, AnEarlierVersionIsKnownByItsTextAnythingElseIsDamaged) {
    const std::string whole = Sealed(Field("turn") + Field("0123456789abcdef") + Field("") + Field(Number(0, 4)) +
                                     Field("") + Field("") + Field("") + Field(Number(1, 4)) +
                                     Entry(1, 0, "a.dat", "a"));
    const std::string body = whole.substr(kFormat.size());
    const struct {
        const char* what;
        std::string bytes;
        JournalBytes read;
    } cases[] = {
        {"committing", "1\tcamp/a.dat.staged\tcamp/a.dat\n0\tcamp/b.dat.staged\tcamp/b.dat\ncommit\n",
         JournalBytes::kOldFormat},
        {"done, with signatures, CR LF", "1\tv\tcamp/a.dat\t5:0123\t-\r\ndone\r\n", JournalBytes::kOldFormat},
        {"a byte-order mark, no last line end", "\xEF\xBB\xBF" "0\tv\tcamp/a.dat\ncommit", JournalBytes::kOldFormat},
        {"no files", "done\n", JournalBytes::kOldFormat},
        {"the first binary form", Sealed(Field("camp/") + Field("") + Field(Number(0, 4)), "UX7 commit journal 1\r\n"),
         JournalBytes::kOldFormat},
        {"a byte-order mark before a whole one", "\xEF\xBB\xBF" + whole, JournalBytes::kDamaged},
        {"its first line ending LF", "UX7 commit journal 3\n" + body, JournalBytes::kDamaged},
        {"version 3's fields under version 2's line", Sealed(body.substr(0, body.size() - 16), kSecondFormat),
         JournalBytes::kDamaged},
        {"its format line cut", kFormat.substr(0, 10), JournalBytes::kDamaged},
        {"empty", "", JournalBytes::kDamaged},
        {"a text line after the last", "0\tv\tcamp/a.dat\ncommit\nmore\n", JournalBytes::kDamaged},
        {"a line of three fields", "2\tv\tcamp/a.dat\ncommit\n", JournalBytes::kDamaged},
        {"a line of four fields", "1\tv\tcamp/a.dat\tx\ncommit\n", JournalBytes::kDamaged},
        {"no last line", "1\tv\tcamp/a.dat\n", JournalBytes::kDamaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Journal journal;
        EXPECT_EQ(DecodeJournal(c.bytes, journal), c.read);
    }
}

// The seeds of the journal's fuzz target that the encoder writes: each must
// be the encoder's bytes of today's format, else the
// target refuses it as an earlier version or damaged and never reaches what
// it is there for. After a change of the format,
// UX7_WRITE_FUZZ_SEEDS=1 test_generator --gtest_filter='CommitJournal.TheFuzzSeeds*'
// writes them anew (tests/fuzz/README.md).
TEST(CommitJournal, TheFuzzSeedsAreTheEncodersBytes) {
    // A whole journal but for one name above its folder: a start that takes
    // it would write outside the campaign.
    Journal above;
    above.kind = "turn";
    above.runId = "0123456789abcdef";
    JournalEntry put;
    put.name = "..\\outside.dat";
    put.bytes = "changed\r\n";
    above.entries = {put};
    Journal inside = above;
    inside.entries[0].name = "outside.dat";
    Journal read;
    ASSERT_EQ(DecodeJournal(EncodeJournal(inside), read), JournalBytes::kWhole) << "whole with a name inside";

    const struct {
        const char* file;
        Journal journal;
    } seeds[] = {
        {"name_above_its_folder", above},
    };
    const bool write = std::getenv("UX7_WRITE_FUZZ_SEEDS") != nullptr;
    for (const auto& seed : seeds) {
        SCOPED_TRACE(seed.file);
        const std::string path = std::string(UX7_SOURCE_DIR) + "/tests/fuzz/corpus/qarn_commit_journal/" + seed.file;
        const std::string bytes = EncodeJournal(seed.journal);
        if (write) std::ofstream(path, std::ios::binary) << bytes;
        std::ifstream in(path, std::ios::binary);
        const std::string stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(stored == bytes) << path << " is not the encoder's: write it anew with UX7_WRITE_FUZZ_SEEDS=1";
    }
}

}  // namespace
