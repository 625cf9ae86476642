#include "common/files/CommitJournal.h"
#include "common/files/Fnv1a.h"

#include <cstring>

namespace {

const char kFormat[] = "UX7 commit journal 1\r\n";
constexpr std::size_t kFormatSize = sizeof kFormat - 1;
constexpr std::size_t kCheckSize = 16;
enum : std::uint8_t { kLast = 1, kOptional = 2, kLeftOut = 4 };

void PutNumber(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint64_t Number(const char* in, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[i]);
    return value;
}

void PutField(std::string& out, const std::string& field) {
    PutNumber(out, field.size(), 4);
    out += field;
}

// Reads the fields one after the other; 'ok' turns false at the first one
// that runs past the end.
struct Fields {
    const std::string& bytes;
    std::size_t at;
    std::size_t end;
    bool ok = true;

    std::string Next() {
        if (!ok || end - at < 4) return Fail();
        const std::uint64_t size = Number(bytes.data() + at, 4);
        if (size > end - at - 4) return Fail();
        at += 4;
        std::string field = bytes.substr(at, static_cast<std::size_t>(size));
        at += static_cast<std::size_t>(size);
        return field;
    }
    std::string Fail() {
        ok = false;
        return std::string();
    }
};

// A journal of the earlier version (written whole, then renamed into
// place): its lines, then "commit" or "done", then nothing.
bool EarlierVersion(const std::string& bytes) {
    std::size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos) end = bytes.size();
        if (end > at && bytes[end - 1] == '\r') --end;
        const std::string line = bytes.substr(at, end - at);
        at = next;
        if (line == "commit" || line == "done") return at == bytes.size();
        std::size_t tabs = 0;
        for (char c : line) tabs += c == '\t' ? 1 : 0;
        if ((tabs != 2 && tabs != 4) || line.size() < 2 || (line[0] != '0' && line[0] != '1') || line[1] != '\t') {
            return false;
        }
    }
    return false;
}

}  // namespace

std::string EncodeJournal(const Journal& journal) {
    std::string out = kFormat;
    PutField(out, journal.campaign);
    PutField(out, journal.consumed);
    std::string count;
    PutNumber(count, journal.entries.size(), 4);
    PutField(out, count);
    for (const JournalEntry& entry : journal.entries) {
        std::string head;
        head += static_cast<char>(entry.put ? 1 : 2);
        head += static_cast<char>((entry.last ? kLast : 0) | (entry.optional ? kOptional : 0) |
                                  (entry.leftOut ? kLeftOut : 0));
        PutField(out, head);
        PutField(out, entry.target);
        PutField(out, entry.standInFor);
        PutField(out, entry.put ? entry.bytes : std::string());
    }
    const std::uint64_t hash = Fnv1a64(out.data(), out.size());
    PutNumber(out, out.size(), 8);
    PutNumber(out, hash, 8);
    return out;
}

JournalBytes DecodeJournal(const std::string& bytes, Journal& journal) {
    journal = Journal();
    if (bytes.compare(0, kFormatSize, kFormat) != 0) {
        return EarlierVersion(bytes) ? JournalBytes::kOldFormat : JournalBytes::kDamaged;
    }
    if (bytes.size() < kFormatSize + kCheckSize) return JournalBytes::kDamaged;
    const std::size_t end = bytes.size() - kCheckSize;
    if (Number(bytes.data() + end, 8) != end || Number(bytes.data() + end + 8, 8) != Fnv1a64(bytes.data(), end)) {
        return JournalBytes::kDamaged;
    }
    Fields fields{bytes, kFormatSize, end};
    journal.campaign = fields.Next();
    journal.consumed = fields.Next();
    const std::string count = fields.Next();
    if (count.size() != 4) return JournalBytes::kDamaged;
    for (std::uint64_t n = Number(count.data(), 4); fields.ok && n > 0; --n) {
        const std::string head = fields.Next();
        JournalEntry entry;
        entry.target = fields.Next();
        entry.standInFor = fields.Next();
        entry.bytes = fields.Next();
        const std::uint8_t flags = head.size() == 2 ? static_cast<std::uint8_t>(head[1]) : 0xff;
        if (!fields.ok || (head[0] != 1 && head[0] != 2) || (flags & ~(kLast | kOptional | kLeftOut)) != 0 ||
            entry.target.empty() || (head[0] == 2 && !entry.bytes.empty())) {
            return JournalBytes::kDamaged;
        }
        entry.put = head[0] == 1;
        entry.last = flags & kLast;
        entry.optional = flags & kOptional;
        entry.leftOut = flags & kLeftOut;
        journal.entries.push_back(entry);
    }
    if (!fields.ok || fields.at != end) return JournalBytes::kDamaged;
    return JournalBytes::kWhole;
}
