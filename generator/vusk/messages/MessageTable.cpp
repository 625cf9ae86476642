/*
 * Loads one language's message file into an ordered list of key and text pairs and answers lookups
 * from it. Load names the file, Parse fills the list, and Choose, which stands behind Find, Get
 * and GetVariant, scans it and draws a random number once it finds the key. A found text then goes
 * through Escaped, which for four of the languages hands out a shared, reused result slot.
 * Returned pointers are therefore short-lived, and a caller that keeps a text must copy it.
 */
#include "vusk/messages/MessageTable.h"

#include "vusk/run/RunExit.h"

#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/CodePageEscape.h"

#include "platform/CrtRand.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace mp {

MessageTable Messages;

namespace {

constexpr std::size_t kEscapeSlot = 10000;
constexpr int kEscapeSlots = 5;

const char* EscapeIntoSlot(EscapeCodePage codePage, const char* text) {
    static std::array<std::string, kEscapeSlots> slots1251, slots1250;
    static int next1251 = 0, next1250 = 0;
    auto& slots = codePage == EscapeCodePage::Cp1251 ? slots1251 : slots1250;
    int& next = codePage == EscapeCodePage::Cp1251 ? next1251 : next1250;
    std::string& slot = slots[static_cast<std::size_t>(next)];
    // Calls one to five of a code page fill slots 0 to 4; the sixth comes back to slot 0 and
    // overwrites the first result.
    next = (next + 1) % kEscapeSlots;
    slot = EscapeText(codePage, text, kEscapeSlot);
    return slot.c_str();
}

// One message line as "<%[^>]>%[^<]<%[^>]>%[^\n]" reads it: the key up to
// the first '>', at least one separator character other than '<', then the
// text up to the next '>' or the end of the line. Parts that do not come out
// stay empty.
void SplitMessageLine(const std::string& line, std::string& key, std::string& text) {
    key.clear();
    text.clear();
    // Traced on "<Escort> = <%d %s>": the key is "Escort", the separator " = ", the text "%d %s".
    // "<Escort><%d>" has no separator and leaves the text empty.
    std::size_t p = 1;  // after the opening '<'
    std::size_t end = line.find('>', p);
    if (end == p) return;
    key = line.substr(p, end == std::string::npos ? std::string::npos : end - p);
    if (end == std::string::npos) return;
    p = end + 1;
    std::size_t open = line.find('<', p);
    if (open == std::string::npos || open == p) return;  // no separator, or no text
    p = open + 1;
    end = line.find('>', p);
    text = line.substr(p, end == std::string::npos ? std::string::npos : end - p);
}

}  // namespace

void MessageTable::SetPrefix(const char* prefix) {
    prefix_ = prefix ? prefix : "";
    if (prefix_.size() > kMaxPrefix) prefix_.resize(kMaxPrefix);
}

std::string MessageTable::FileName(const std::string& prefix, int32_t language) {
    static const char* const kSuffixes[] = {"En", "De", "Fr", "Ru", "Cs", "Pl", "Hu"};
    const char* suffix = language >= 0 && language <= 6 ? kSuffixes[language] : kSuffixes[0];
    return "Vusk\\" + prefix + "Message" + suffix + ".dat";
}

void MessageTable::Load(int32_t language) {
    // The language stays the requested one even when Parse falls back to the English file, so
    // escaping and the word order of dates follow the request, not the file.
    language_ = language;
    Parse(FileName(prefix_, language).c_str());
}

int32_t MessageTable::FailureCode() const {
    return loaded_ ? OwnFailureCode() : exitcode::Generated;
}

void MessageTable::Parse(const char* path) {
    const std::string fallback = FileName(prefix_, language::English);
    pairs_.clear();
    // A file there but unreadable now stops the run, the English one as the
    // language's: read as missing, it would end the run as one that is not
    // there, or write other texts.
    std::FILE* file = OpenStateFileOrStop(path);
    if (!file) file = OpenStateFileOrStop(fallback.c_str());
    if (!file) {
        LogText("Can't open Message file ");
        LogLine(path);
        EndRun(FailureCode());
    }
    std::string line;
    while (ReadLine(file, line)) {
        line = WithoutLineEnd(line.c_str());
        if (line.empty() || line[0] != '<') continue;
        if (line.size() > kMaxLine) line.resize(kMaxLine);
        // Tested before the pair is added: 4,999 lines that begin with '<' fit, and the next one
        // ends the run. Lines that did not parse count too.
        if (static_cast<int>(pairs_.size()) == kMaxPairs) {
            std::fclose(file);
            LogText("Message file ");
            LogText(path);
            LogText(" is too long");
            EndRun(FailureCode());
        }
        Pair pair;
        SplitMessageLine(line, pair.key, pair.text);
        if (pair.key.size() > kMaxKey) pair.key.clear();
        if (pair.key.empty() || pair.text.empty()) {
            LogText("Can't parse message line:\n");
            LogLine(QuotedLine(line).c_str());
        }
        // A line that did not parse is logged but still stored. It can therefore separate equal
        // keys that would otherwise be alternatives, and a key without a text is found and gives
        // an empty text.
        pairs_.push_back(std::move(pair));
    }
    std::fclose(file);
    loaded_ = true;
}

const std::string* MessageTable::Choose(const char* key) const {
    if (!key) return nullptr;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        if (pairs_[i].key != key) continue;
        std::size_t n = 1;
        while (n < kMaxAlternatives && i + n < pairs_.size() && pairs_[i + n].key == key) ++n;
        // The draw is made even for a single alternative. With the first match at 4, three
        // alternatives and a draw of 41, 41 % 3 is 2 and pair 6 is taken.
        return &pairs_[i + static_cast<std::size_t>(CrtRand()) % n].text;
    }
    return nullptr;
}

const char* MessageTable::Escaped(const std::string& text) const {
    switch (language_) {
    case language::Russian:
        return EscapeCp1251(text.c_str());
    case language::Czech:
    case language::Polish:
    case language::Hungarian:
        return EscapeCp1250(text.c_str());
    default:
        // Not a copy: the pointer leads into the pair list and dies with the next Parse or Free.
        return text.c_str();
    }
}

const char* MessageTable::Get(const char* key) {
    const char* text = Find(key);
    return text ? text : key;
}

const char* MessageTable::Find(const char* key) {
    const std::string* text = Choose(key);
    return text ? Escaped(*text) : nullptr;
}

const char* MessageTable::GetVariant(const char* key) {
    if (pacific_ && key) {
        const std::string variant = std::string(key) + "(JA)";
        // Find rather than Get: a missing variant must come back as null, both to reach the plain
        // key and because the variant string ends with this block.
        if (const char* text = Find(variant.c_str())) return text;
    }
    return Get(key);
}

void MessageTable::Free() {
    pairs_.clear();
    pairs_.shrink_to_fit();
    loaded_ = false;
}

void FreeMessageTables() { Messages.Free(); }

const char* EscapeCp1251(const char* text) { return EscapeIntoSlot(EscapeCodePage::Cp1251, text); }
const char* EscapeCp1250(const char* text) { return EscapeIntoSlot(EscapeCodePage::Cp1250, text); }

}  // namespace mp
