/*
 * Turns journals and notices into self-checking byte strings and back, leaving the reading and
 * writing of files to its callers. Encoding lines up length-prefixed fields and seals them with a
 * length and a hash. Decoding tests that seal first, then takes the fields in the same order
 * through a cursor whose first failure sticks, and refuses names that would leave their folder.
 * Fields carry no tags, so the encoder and its decoder must agree on their order.
 */
#include "common/files/CommitJournal.h"
#include "common/files/Fnv1a.h"

#include "common/text/AsciiCase.h"

#include <cstring>

const char kJournalName[] = "commit.journal";
// FileCommit.cpp forms the temporary's name by adding ".staged" to the journal's, so the two
// spellings must stay in step.
const char kJournalTemporary[] = "commit.journal.staged";

namespace {

const char kFormat[] = "UX7 commit journal 3\r\n";
const char kSecondFormat[] = "UX7 commit journal 2\r\n";
const char kFirstFormat[] = "UX7 commit journal 1\r\n";
const char kNoticeFormat[] = "UX7 commit notice 1\r\n";
constexpr std::size_t kCheckSize = 16;
// Bits of an entry's second head byte, as stored: a shared file put in place last has 1 | 8 = 9.
// Changing a value would misread journals already on disk.
enum : std::uint8_t { kLast = 1, kOptional = 2, kLeftOut = 4, kShared = 8 };

// Low byte first whatever the machine's own order: 300 in 4 bytes gives 2C 01 00 00. Bits above
// the given width are dropped.
void PutNumber(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// The caller makes sure that many bytes are there. The cast keeps a byte of 0x80 or more from
// being sign-extended over the others.
std::uint64_t Number(const char* in, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[i]);
    return value;
}

void PutField(std::string& out, const std::string& field) {
    PutNumber(out, field.size(), 4);
    out += field;
}

std::string NumberField(std::uint64_t value) {
    std::string field;
    PutNumber(field, value, 4);
    return field;
}

// The format's line, the fields, then their length and hash.
std::string Sealed(const char* format, const std::string& fields) {
    std::string out = format + fields;
    const std::uint64_t hash = Fnv1a64(out.data(), out.size());
    // Both numbers cover the format's line and the fields, not themselves. A notice with an empty
    // campaign and a 16-character id has 21 + 4 + 20 = 45 bytes here, so 45 is stored and 61 bytes
    // result.
    PutNumber(out, out.size(), 8);
    PutNumber(out, hash, 8);
    return out;
}

// Reads the fields one after the other; 'ok' turns false at the first one
// that runs past the end.
struct Fields {
    const std::string& bytes;
    std::size_t at;
    std::size_t end;
    bool ok = true;

    std::string Next() {
        // 'at' never passes 'end', so these subtractions cannot wrap. With 10 bytes left, a field
        // may claim at most 6; a larger claim fails before anything is copied.
        if (!ok || end - at < 4) return Fail();
        const std::uint64_t size = Number(bytes.data() + at, 4);
        if (size > end - at - 4) return Fail();
        at += 4;
        std::string field = bytes.substr(at, static_cast<std::size_t>(size));
        at += static_cast<std::size_t>(size);
        return field;
    }
    bool NextNumber(std::uint64_t& value) {
        const std::string field = Next();
        if (field.size() != 4) ok = false;
        // Zero after a failure, so an entry count that could not be read starts no loop.
        value = ok ? Number(field.data(), 4) : 0;
        return ok;
    }
    std::string Fail() {
        ok = false;
        return std::string();
    }
};

// The fields of sealed bytes of that format, when the check holds.
bool Unsealed(const std::string& bytes, const char* format, Fields& fields) {
    const std::size_t formatSize = std::strlen(format);
    // The size is tested first, or taking the check's size off a short input would wrap around.
    if (bytes.size() < formatSize + kCheckSize || bytes.compare(0, formatSize, format) != 0) return false;
    const std::size_t end = bytes.size() - kCheckSize;
    fields.at = formatSize;
    fields.end = end;
    return Number(bytes.data() + end, 8) == end && Number(bytes.data() + end + 8, 8) == Fnv1a64(bytes.data(), end);
}

// A journal of the text version (written whole, then renamed into place):
// its lines, then "commit" or "done", then nothing.
bool TextVersion(const std::string& bytes) {
    std::size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos) end = bytes.size();
        if (end > at && bytes[end - 1] == '\r') --end;
        const std::string line = bytes.substr(at, end - at);
        at = next;
        // The closing word counts only as the very last line; text after it makes the whole no
        // journal.
        if (line == "commit" || line == "done") return at == bytes.size();
        std::size_t tabs = 0;
        for (char c : line) tabs += c == '\t' ? 1 : 0;
        if ((tabs != 2 && tabs != 4) || line.size() < 2 || (line[0] != '0' && line[0] != '1') || line[1] != '\t') {
            return false;
        }
    }
    return false;
}

// A name inside its folder: parts between separators, none empty, "." or
// "..", no drive; in the shared folder a name of no folder. Never the
// journal's own names.
bool InsideItsFolder(const std::string& name, bool shared) {
    if (name.empty() || name.find(':') != std::string::npos || name.find('\0') != std::string::npos) return false;
    if (shared && name.find_first_of("/\\") != std::string::npos) return false;
    if (ascii::EqualNoCase(name.c_str(), kJournalName) || ascii::EqualNoCase(name.c_str(), kJournalTemporary)) {
        return false;
    }
    // The bound includes the size itself so that a separator at the end is seen: "a/" gives "a",
    // then an empty part at 2, and is refused.
    for (std::size_t from = 0; from <= name.size();) {
        std::size_t end = name.find_first_of("/\\", from);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(from, end - from);
        if (part.empty() || part == "." || part == "..") return false;
        from = end + 1;
    }
    return true;
}

}  // namespace

std::string EncodeJournal(const Journal& journal) {
    std::string out;
    PutField(out, journal.kind);
    PutField(out, journal.runId);
    PutField(out, journal.consumed);
    PutField(out, NumberField(static_cast<std::uint32_t>(journal.code)));
    PutField(out, journal.guard);
    PutField(out, journal.guardVersion);
    PutField(out, journal.guardWritten);
    PutField(out, NumberField(journal.entries.size()));
    for (const JournalEntry& entry : journal.entries) {
        std::string head;
        head += static_cast<char>(entry.put ? 1 : 2);
        head += static_cast<char>((entry.last ? kLast : 0) | (entry.optional ? kOptional : 0) |
                                  (entry.leftOut ? kLeftOut : 0) | (entry.shared ? kShared : 0));
        PutField(out, head);
        PutField(out, entry.name);
        PutField(out, entry.standInFor);
        // A deletion stores no bytes even if the entry holds some, because DecodeJournal takes a
        // deletion with bytes for damage.
        PutField(out, entry.put ? entry.bytes : std::string());
    }
    return Sealed(kFormat, out);
}

JournalBytes DecodeJournal(const std::string& bytes, Journal& journal) {
    journal = Journal();
    Fields fields{bytes, 0, 0};
    // The format lines differ, so at most one of the two tries can succeed; the second sets the
    // cursor afresh. Version 3 is what the reset journal already says.
    if (Unsealed(bytes, kSecondFormat, fields)) {
        journal.version = 2;
    } else if (!Unsealed(bytes, kFormat, fields)) {
        // The first binary form is known by its line alone, its check not tested.
        if (bytes.compare(0, std::strlen(kFirstFormat), kFirstFormat) == 0 || TextVersion(bytes)) {
            return JournalBytes::kOldFormat;
        }
        return JournalBytes::kDamaged;
    }
    journal.kind = fields.Next();
    journal.runId = fields.Next();
    journal.consumed = fields.Next();
    std::uint64_t code = 0;
    fields.NextNumber(code);
    journal.code = static_cast<int32_t>(static_cast<std::uint32_t>(code));
    journal.guard = fields.Next();
    journal.guardVersion = fields.Next();
    // Version 2 lacks this field; reading it there would take the entry count for it and shift all
    // that follows.
    if (journal.version > 2) journal.guardWritten = fields.Next();
    std::uint64_t count = 0;
    fields.NextNumber(count);
    if (!fields.ok || (!journal.guard.empty() && !InsideItsFolder(journal.guard, false))) {
        return JournalBytes::kDamaged;
    }
    for (; fields.ok && count > 0; --count) {
        const std::string head = fields.Next();
        JournalEntry entry;
        entry.name = fields.Next();
        entry.standInFor = fields.Next();
        entry.bytes = fields.Next();
        // A head of the wrong size becomes 0xff, whose unknown bits fail the test below, so one
        // condition refuses both cases.
        const std::uint8_t flags = head.size() == 2 ? static_cast<std::uint8_t>(head[1]) : 0xff;
        if (!fields.ok || (head[0] != 1 && head[0] != 2) || (flags & ~(kLast | kOptional | kLeftOut | kShared)) != 0 ||
            (head[0] == 2 && !entry.bytes.empty())) {
            return JournalBytes::kDamaged;
        }
        entry.put = head[0] == 1;
        entry.last = flags & kLast;
        entry.optional = flags & kOptional;
        entry.leftOut = flags & kLeftOut;
        entry.shared = flags & kShared;
        if (!InsideItsFolder(entry.name, entry.shared) ||
            (!entry.standInFor.empty() && !InsideItsFolder(entry.standInFor, entry.shared))) {
            return JournalBytes::kDamaged;
        }
        journal.entries.push_back(entry);
    }
    // Bytes left over after the last entry are damage too, though the seal held.
    if (!fields.ok || fields.at != fields.end) return JournalBytes::kDamaged;
    return JournalBytes::kWhole;
}

std::string EncodeNotice(const Notice& notice) {
    std::string out;
    PutField(out, notice.campaign);
    PutField(out, notice.runId);
    return Sealed(kNoticeFormat, out);
}

bool DecodeNotice(const std::string& bytes, Notice& notice) {
    notice = Notice();
    Fields fields{bytes, 0, 0};
    if (!Unsealed(bytes, kNoticeFormat, fields)) return false;
    notice.campaign = fields.Next();
    notice.runId = fields.Next();
    // An empty campaign passes here; Settle in FileCommit.cpp checks which folder is named before
    // using it.
    return fields.ok && fields.at == fields.end && !notice.runId.empty();
}
