/*
 * Reads one message file into a vector kept in file order and answers every lookup from it by a
 * linear search. Choose finds the key's first run of equal neighbours and lets the random sequence
 * pick one; Get and Find pass the result through Escape, while GetRaw and FindRaw turn its
 * line-break marks into real ones. Search tries keys with the map variant and then fills in the
 * placeholders set by SetMacro. Results mostly point into the entries or into shared buffers that
 * the next call overwrites, so callers copy what they keep. A load must come first, since it also
 * sets the language that Escape goes by.
 */
#include "qarn/messages/MessageTable.h"

#include "qarn/run/CampaignFiles.h"
#include "qarn/run/RunCodes.h"

#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/CodePageEscape.h"
#include "common/text/TextScanner.h"

#include "platform/CrtRand.h"

#include <cstdio>
#include <cstring>

MessageTable TheMessages;

namespace {

// Lines are read in pieces of up to 9,999 characters.
const int kLineSize = 10000;
// A key of 63 characters passes and one of 64 stops the run in ParseFile. The text between the
// second pair of brackets has no such check.
const std::size_t kMaxKey = 63;
const std::size_t kMaxGap = 511;

const char* LanguageSuffix(int32_t language) {
    switch (language) {
    case LanguageNo::German: return "De";
    case LanguageNo::French: return "Fr";
    case LanguageNo::Russian: return "Ru";
    case LanguageNo::Czech: return "Cs";
    case LanguageNo::Polish: return "Pl";
    case LanguageNo::Japanese: return "Jp";
    case LanguageNo::Hungarian: return "Hu";
    default: return "En";
    }
}

// The prefix goes in front of "Message", so file set 4 in German reads "Qarn\US_MessageDe.dat". A
// file set not listed here reads the file without a prefix.
const char* FileSetPrefix(int32_t fileSet) {
    switch (fileSet) {
    case 2: return "FI_";
    case 3: return "HU_";
    case 4: return "US_";
    case 5: return "NN_";
    case 7: return "RO_";
    case 8: return "WP_";
    case 9: return "GB_";
    case 10: return "SK_";
    default: return "";
    }
}

const char* VariantPrefix(int32_t fileSet) {
    switch (fileSet) {
    case 2: return "FI_";
    case 9: return "GB(M)_";
    default: return "";
    }
}

// The tags of a Pacific entry's gap that keep it for the player; null when
// every entry is kept.
const char* const* PacificTags() {
    static const char* const kJapanAir[] = {"*JA", "aJA", nullptr};
    static const char* const kJapanNavy[] = {"*JA", "nJA", nullptr};
    static const char* const kUsAir[] = {"*US", "aUS", "*U*", nullptr};
    static const char* const kUsNavy[] = {"*US", "nUS", "*U*", nullptr};
    static const char* const kUsMarines[] = {"*US", "mUS", "*U*", nullptr};
    static const char* const kUkAir[] = {"*UK", "aUK", "*U*", nullptr};
    static const char* const kUkNavy[] = {"*UK", "nUK", "*U*", nullptr};
    // One matching tag is enough to keep an entry. The lists for the United States and Great
    // Britain share "*U*", so an entry with that tag is kept for both, and Australia's air arm
    // reads with the British air list. A service without a list gives null, which switches the
    // filter off instead of dropping everything.
    switch (Nation) {
    case NationNo::Japan:
        if (Service == ServiceNo::AirArm) return kJapanAir;
        if (Service == ServiceNo::Navy) return kJapanNavy;
        return nullptr;
    case NationNo::UnitedStates:
        if (Service == ServiceNo::AirArm) return kUsAir;
        if (Service == ServiceNo::Navy) return kUsNavy;
        if (Service == ServiceNo::Marines) return kUsMarines;
        return nullptr;
    case NationNo::GreatBritain:
        if (Service == ServiceNo::AirArm) return kUkAir;
        if (Service == ServiceNo::Navy) return kUkNavy;
        return nullptr;
    case NationNo::Australia:
        if (Service == ServiceNo::AirArm) return kUkAir;
        return nullptr;
    default: return nullptr;
    }
}

bool KeptForPlayer(const std::string& gap) {
    // Only a gap whose very first character is "(" is filtered. With anything else in front, even
    // a blank, the entry is kept whatever tags follow.
    if (gap.empty() || gap[0] != '(') return true;
    const char* const* tags = PacificTags();
    if (!tags) return true;
    for (const char* const* tag = tags; *tag; ++tag) {
        if (gap.find(*tag) != std::string::npos) return true;
    }
    return false;
}

// "<%[^>]>%[^<]<%[^>]>": what is read before the first field that fails stays,
// the rest stays empty. The line's own end is not part of any field.
void SplitEntry(const char* line, std::string& key, std::string& gap, std::string& text) {
    // From "<K>(aUS)<Hello> x" come the key "K", the gap "(aUS)" and the text "Hello". The closing
    // ">" of the text is not demanded, so a text that runs to the line end still counts.
    TextScanner s(line);
    if (!s.Literal("<") || !s.Until(key, ">\n") || !s.Literal(">")) return;
    if (!s.Until(gap, "<\n") || !s.Literal("<")) return;
    s.Until(text, ">\n");
}

std::string escape1251;
std::string escape1250;

}  // namespace

const char* EscapeCp1251(const char* text) {
    // The result is complete before the swap, so 'text' may itself point into escape1251. SetMacro
    // relies on this in Russian when it escapes what Get has just returned.
    std::string result = EscapeText(EscapeCodePage::Cp1251, text, MessageTable::kEscapeBuffer);
    escape1251.swap(result);
    return escape1251.c_str();
}

const char* EscapeCp1250(const char* text) {
    std::string result = EscapeText(EscapeCodePage::Cp1250, text, MessageTable::kEscapeBuffer);
    escape1250.swap(result);
    return escape1250.c_str();
}

void MessageTable::Load(int32_t language, int32_t fileSet) {
    language_ = language;
    std::string path = std::string("Qarn\\") + FileSetPrefix(fileSet) + "Message" + LanguageSuffix(language) + ".dat";
    Parse(path.c_str());
}

void MessageTable::LoadVariant(int32_t language, int32_t fileSet) {
    language_ = language;
    std::string path = std::string("Qarn\\") + VariantPrefix(fileSet) + "Message" + LanguageSuffix(language) + ".dat";
    Parse(path.c_str());
}

void MessageTable::LoadPacific(int32_t language) {
    language_ = language;
    std::string path = std::string("Qarn\\Zemt_Message") + LanguageSuffix(language) + ".dat";
    ParsePacific(path.c_str());
    // Load and LoadVariant leave the placeholders alone; only this load empties them, so SetMacro
    // calls belong after it.
    macros_.clear();
}

void MessageTable::Parse(const char* path) { ParseFile(path, false); }
void MessageTable::ParsePacific(const char* path) { ParseFile(path, true); }

// Replaces the whole table, so pointers that earlier lookups gave into the entries end here. The
// old entries go only once the new file is open. FatalError must not return: the code after each
// call relies on the file being open and the line being within its limits.
void MessageTable::ParseFile(const char* path, bool pacific) {
    std::FILE* file = OpenStateFileOrStop(path);
    if (!file) {
        LogText("Can't open Message file ");
        LogLine(path ? path : "");
        FatalError();
    }
    entries_.clear();
    std::vector<char> line(kLineSize);
    while (ReadText(line.data(), kLineSize, file)) {
        if (line[0] != '<') continue;
        Entry entry;
        std::string gap;
        SplitEntry(line.data(), entry.key, gap, entry.text);
        if (entry.key.size() > kMaxKey || gap.size() > kMaxGap) {
            std::fclose(file);
            LogText("Message file ");
            LogText(path);
            LogText(": key or gap too long in line:\n");
            LogLine(QuotedLine(WithoutLineEnd(line.data())).c_str());
            FatalError();
        }
        // A line without a key or text is only logged. It still goes on to the filter and into the
        // table, where an empty text counts as found.
        if (entry.key.empty() || entry.text.empty()) {
            LogText("Can't parse message line:\n");
            LogLine(QuotedLine(WithoutLineEnd(line.data())).c_str());
        }
        // The filter comes before the capacity check, so entries meant for other nations or
        // services take no slot. With 4,999 entries kept, one more that passes the filter is
        // fatal.
        if (pacific && !KeptForPlayer(gap)) continue;
        if (static_cast<int>(entries_.size()) >= kMaxEntries) {
            std::fclose(file);
            LogText("Message file ");
            LogText(path);
            LogText(" is too long");
            FatalError();
        }
        entries_.push_back(std::move(entry));
    }
    std::fclose(file);
}

// Only the first run of the key is used; the same key further down, after a different one, is
// never reached. With a run of three starting at entry 5 and a draw of 7, 7 % 3 is 1 and entry 6
// is chosen. The draw is made for a single entry too, so adding a first alternative does not shift
// the random sequence. The pointer leads into the entries and lasts until the next load or Free.
const std::string* MessageTable::Choose(const char* key) const {
    if (!key) return nullptr;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].key != key) continue;
        std::size_t n = 1;
        while (n < static_cast<std::size_t>(kMaxAlternatives) && i + n < entries_.size() &&
               entries_[i + n].key == entries_[i].key) {
            ++n;
        }
        return &entries_[i + static_cast<std::size_t>(CrtRand()) % n].text;
    }
    return nullptr;
}

const char* MessageTable::Escape(const char* text) {
    switch (language_) {
    case LanguageNo::Russian: return EscapeCp1251(text);
    case LanguageNo::Czech:
    case LanguageNo::Polish:
    case LanguageNo::Hungarian: return EscapeCp1250(text);
    // For the remaining languages the argument itself comes back, not a copy, so the result lives
    // only as long as what was passed in.
    default: return text;
    }
}

const char* MessageTable::Get(const char* key) {
    const std::string* text = Choose(key);
    // The key comes back unescaped and is the caller's own pointer, so a key built in a temporary
    // string must outlive the use of the result.
    if (!text) return key ? key : "";
    return Escape(text->c_str());
}

const char* MessageTable::Find(const char* key) {
    const std::string* text = Choose(key);
    return text ? Escape(text->c_str()) : nullptr;
}

const char* MessageTable::RawCopy(const std::string& text, std::string& buffer) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The two characters "\" and "n" become one line break, so the four characters of "a\nb"
        // shrink to three. A backslash before any other character, or at the very end, is copied
        // as it stands.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    buffer.swap(out);
    return buffer.c_str();
}

const char* MessageTable::RawLookup(const char* key, std::string& buffer) {
    if (!key) return nullptr;
    // Looking for the key first means that a missing one costs no random draw. It also guarantees
    // that Choose below finds an entry, which is why its result is used without a null check.
    bool exists = false;
    for (const Entry& entry : entries_) {
        if (entry.key == key) {
            exists = true;
            break;
        }
    }
    if (!exists) return nullptr;
    CrtRand();  // the raw lookups draw once more, and drop it
    const std::string* text = Choose(key);
    return RawCopy(*text, buffer);
}

const char* MessageTable::GetRaw(const char* key) {
    const char* found = RawLookup(key, getRaw_);
    return found ? found : (key ? key : "");
}

const char* MessageTable::FindRaw(const char* key) { return RawLookup(key, findRaw_); }

const char* MessageTable::GetWithSuffix(const char* key, const char* suffix) {
    std::string joined = std::string(key ? key : "") + (suffix ? suffix : "");
    // Find, not Get, has to try the joined key: Get would answer a missing key with the joined
    // string itself, which ends with this function, and the fallback would never run.
    const char* found = Find(joined.c_str());
    return found ? found : Get(key);
}

const char* MessageTable::GetRawWithSuffix(const char* key, const char* suffix) {
    std::string joined = std::string(key ? key : "") + (suffix ? suffix : "");
    const char* found = FindRaw(joined.c_str());
    return found ? found : GetRaw(key);
}

const char* MessageTable::FindVariant(const char* key, const char* variant) {
    // An empty variant still adds the colon, so "key:" is tried before "key". Search does this
    // whenever no map variant is set.
    std::string joined = std::string(key ? key : "") + ":" + (variant ? variant : "");
    const char* found = Find(joined.c_str());
    return found ? found : Find(key);
}

const char* MessageTable::FindRawVariant(const char* key, const char* variant) {
    std::string joined = std::string(key ? key : "") + ":" + (variant ? variant : "");
    const char* found = FindRaw(joined.c_str());
    return found ? found : FindRaw(key);
}

const char* MessageTable::Search(const char* first, const char* second, const char* third, bool log) {
    static const char* const kLabels[3] = {"== First:", "== Second:", "== Third:"};
    const char* keys[3] = {first ? first : "", second, third};
    const char* found = nullptr;
    for (int i = 0; i < 3 && !found; ++i) {
        // The first key is tried even when it is empty. The others are skipped when null or empty,
        // and an empty second key does not keep the third from being tried.
        if (i > 0 && (!keys[i] || !*keys[i])) continue;
        if (log) {
            LogText(kLabels[i]);
            LogLine(keys[i]);
            found = FindVariant(keys[i], mapVariant_.c_str());
        } else {
            found = FindRawVariant(keys[i], mapVariant_.c_str());
        }
    }
    if (!found) {
        searchResult_.clear();
        return searchResult_.c_str();
    }
    std::string text = found;
    if (!log) return ExpandRawMacros(text.c_str());
    LogText("========= Macro =======\n");
    LogLine(text.c_str());
    const char* result = ExpandMacros(text.c_str());
    LogLine(result);
    return result;
}

const char* MessageTable::TryKeys(const char* first, const char* second, const char* third) {
    return Search(first, second, third, true);
}

const char* MessageTable::GetExpanded(const char* first, const char* second, const char* third) {
    return Search(first, second, third, false);
}

void MessageTable::SetMacro(const char* name, const char* value) {
    if (!name) return;
    const std::string wanted = value ? value : "";
    // Get returns a value that is no key unescaped, so the outer Escape is what converts a plain
    // value such as a name. When the value is a key, this line takes one random draw and the raw
    // lookup below takes two, so setting a placeholder can move the run's sequence.
    const std::string escaped = Escape(Get(wanted.c_str()));
    const std::string raw = GetRaw(wanted.c_str());
    for (Macro& macro : macros_) {
        if (macro.name == name) {
            macro.escaped = escaped;
            macro.raw = raw;
            return;
        }
    }
    // A known name can always be given a new value, but once 100 names are held a new one is
    // dropped without a message, and its placeholder then expands to nothing.
    if (static_cast<int>(macros_.size()) >= kMaxMacros) return;
    macros_.push_back(Macro{name, escaped, raw});
}

const char* MessageTable::FindMacro(const char* name) const {
    for (const Macro& macro : macros_) {
        if (name && macro.name == name) return macro.escaped.c_str();
    }
    return "";
}

const char* MessageTable::FindRawMacro(const char* name) const {
    for (const Macro& macro : macros_) {
        if (name && macro.name == name) return macro.raw.c_str();
    }
    return "";
}

// Goes through the text once and does not scan inserted values again, so a brace inside a value is
// left as it is. The output is built apart and swapped in last, so 'text' may be an earlier result
// in the same buffer.
const char* MessageTable::Expand(const char* text, bool raw, std::string& buffer) const {
    std::string out;
    for (const char* p = text ? text : ""; *p;) {
        if (*p != '{') {
            out += *p++;
            continue;
        }
        const char* close = std::strchr(p, '}');
        if (!close) {  // an open brace to the end: copied as it stands
            out += p;
            break;
        }
        // The name keeps both braces, so SetMacro has to be given "{TIME}" and not "TIME" for the
        // value to be found.
        const std::string name(p, close + 1);
        out += raw ? FindRawMacro(name.c_str()) : FindMacro(name.c_str());
        p = close + 1;
    }
    buffer.swap(out);
    return buffer.c_str();
}

const char* MessageTable::ExpandMacros(const char* text) { return Expand(text, false, expanded_); }
const char* MessageTable::ExpandRawMacros(const char* text) { return Expand(text, true, rawExpanded_); }

// Pointers that lookups gave into the entries are invalid afterwards. The language and the map
// variant stay set.
void MessageTable::Free() {
    entries_.clear();
    entries_.shrink_to_fit();
    macros_.clear();
    macros_.shrink_to_fit();
}

bool CopyTextFileExpanding(const char* source, const char* target) {
    return CopyTextFile(source, target, [](const char* line) { return TheMessages.ExpandMacros(line); });
}

void FreeMessageTables() { TheMessages.Free(); }
