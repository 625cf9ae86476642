// The players' texts of a Vusk run: one message file per language, looked up
// by key. Texts are printf-style formats that the writers fill (through
// FormatText, never printf); the table itself expands nothing.
//
// A message file "Vusk\<prefix>Message<lang>.dat" (working folder) holds one
// pair per line that begins with "<":
//     <key> separator <text> anything
// Other lines are ignored. Equal keys on consecutive lines (up to ten) are
// alternatives: every lookup that finds its key draws one number from the
// run's random sequence to pick one, so the order of lookups is part of a
// run's behaviour. Russian texts come back as "\uXXXX" escapes of code page
// 1251, Czech, Polish and Hungarian ones of code page 1250.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mp {

namespace language {
enum : int32_t { English = 0, German = 1, French = 2, Russian = 3, Czech = 4, Polish = 5, Hungarian = 6 };
}

class MessageTable {
public:
    static constexpr int kMaxPairs = 4999;
    static constexpr int kMaxAlternatives = 10;
    static constexpr std::size_t kMaxPrefix = 11;
    static constexpr std::size_t kMaxKey = 63;
    static constexpr std::size_t kMaxLine = 2047;  // a text is part of one line

    // The prefix of the next load's file names ("US_", "SU_", "(N)Zemt_").
    void SetPrefix(const char* prefix);
    const std::string& Prefix() const { return prefix_; }

    // Loads the language's file, or the English one of the same prefix when
    // that is missing. Neither: "Can't open Message file <path>" and the run
    // ends, as it does for a file of more than kMaxPairs pairs: at the run's
    // first load (conf.dat's language, before any work) with code 0; at a
    // load again (a language pass of the briefings or the report pages,
    // once the run has built what it would write) with the run's own
    // failure code (OwnFailureCode of RunExit.h), since nothing of the run
    // is then put in place. A file that is there but cannot be read now
    // (the language's, or the English one in its place) stops the run at
    // any load, "Can't read" and the file (StateFileRead.h), with the run's
    // own failure code.
    void Load(int32_t language);
    // Replaces the pairs with those of the file at 'path' (the English file
    // of the prefix when 'path' is not there).
    void Parse(const char* path);

    // The text of a key, escaped for the table's language; Get gives the key
    // itself and Find null when the key is missing (and then draws nothing).
    // Escaped texts live in the escape's result slots (see EscapeCp1251).
    const char* Get(const char* key);
    const char* Find(const char* key);
    // In a Pacific campaign "<key>(JA)" first, else the key.
    const char* GetVariant(const char* key);
    void SetPacific(bool pacific) { pacific_ = pacific; }
    bool Pacific() const { return pacific_; }

    // Empties the table; the next load is a run's first again.
    void Free();

    int32_t Language() const { return language_; }
    int PairCount() const { return static_cast<int>(pairs_.size()); }

    // "Vusk\<prefix>Message<En|De|Fr|Ru|Cs|Pl|Hu>.dat"; English for a
    // language outside 0 to 6.
    static std::string FileName(const std::string& prefix, int32_t language);

private:
    struct Pair {
        std::string key;
        std::string text;
    };

    // The chosen alternative of the key, or null.
    const std::string* Choose(const char* key) const;
    const char* Escaped(const std::string& text) const;
    // The code a load that fails ends the run with (Load).
    int32_t FailureCode() const;

    int32_t language_ = 0;
    std::string prefix_;
    bool pacific_ = false;
    bool loaded_ = false;  // a load went through since the table was last freed
    std::vector<Pair> pairs_;
};

// The run's one table.
extern MessageTable Messages;

// Frees the run's table.
void FreeMessageTables();

// Escaped copies of a text (code page 1251 or 1250 letters as "\uXXXX"). Each
// code page has five result slots of 10,000 bytes used in turn, so a result
// stays valid until five more conversions of the same code page; a result
// that would not fit its slot stops before the piece that overflows.
const char* EscapeCp1251(const char* text);
const char* EscapeCp1250(const char* text);

}  // namespace mp
