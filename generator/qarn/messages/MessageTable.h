// The player's texts: one message file per language, looked up by key, and
// the placeholders ("{DATE}", "{lastname}") filled in before a text is
// written.
//
// A message file ("Qarn\<prefix>Message<lang>.dat", in the Pacific
// "Qarn\Zemt_Message<lang>.dat") holds one entry per line beginning with "<":
//     <key> gap <text> anything
// Lines not beginning with "<" are ignored. Equal keys on consecutive lines
// are alternatives: a lookup picks one with the run's random sequence, so the
// order of lookups is part of a run's behaviour. A text may hold "\n" (the two
// characters) for a line break. Texts are stored in the file's code page;
// Get and Find return them escaped for briefing files (code page 1251 for
// Russian, 1250 for Czech, Polish and Hungarian), GetRaw and FindRaw as they
// are, for plain text files.
//
// Lookups return texts that stay valid until the next call of the same
// operation (or, for escaped texts, the next escape of the same code page).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class MessageTable {
public:
    // 5,000 slots including the end pair.
    static constexpr int kMaxEntries = 4999;
    static constexpr int kMaxMacros = 100;
    static constexpr int kMaxAlternatives = 20;
    // Escaped texts stop growing at this buffer size.
    static constexpr std::size_t kEscapeBuffer = 16384;

    // Loading. A file that cannot be opened, one with more entries than the
    // table holds, and a line whose fields overflow their limits are fatal.
    void Load(int32_t language, int32_t fileSet);
    // The Murmansk file set: "FI_" for file set 2, "GB(M)_" for 9, else none.
    void LoadVariant(int32_t language, int32_t fileSet);
    // The Pacific file of the language, filtered by the player's nation and
    // service; also empties the placeholders.
    void LoadPacific(int32_t language);
    void Parse(const char* path);
    void ParsePacific(const char* path);

    int32_t Language() const { return language_; }
    int EntryCount() const { return static_cast<int>(entries_.size()); }

    // Lookups: the text of the key, escaped (Get, Find) or raw with line
    // breaks (GetRaw, FindRaw). Get and GetRaw give the key itself for a
    // missing key, Find and FindRaw null.
    const char* Get(const char* key);
    const char* Find(const char* key);
    const char* GetRaw(const char* key);
    const char* FindRaw(const char* key);
    // Key and suffix written together, else the key alone.
    const char* GetWithSuffix(const char* key, const char* suffix);
    const char* GetRawWithSuffix(const char* key, const char* suffix);
    // "key:variant", else the key alone (null when both are missing).
    const char* FindVariant(const char* key, const char* variant);
    const char* FindRawVariant(const char* key, const char* variant);

    // The map variant: the current map's name in Pacific campaigns, else "".
    void SetMapVariant(const char* mapName) { mapVariant_ = mapName ? mapName : ""; }
    const char* MapVariant() const { return mapVariant_.c_str(); }

    // The first of up to three keys (null or "" for none) that has a text,
    // "key:map variant" tried first: escaped and expanded, with the search
    // logged (TryKeys) or raw and expanded quietly (GetExpanded). "" when none.
    const char* TryKeys(const char* first, const char* second = nullptr, const char* third = nullptr);
    const char* GetExpanded(const char* first, const char* second = nullptr, const char* third = nullptr);

    // The text escaped for the table's language.
    const char* Escape(const char* text);

    // Placeholders. The value is looked up as a key first (a key's text, or
    // the value itself), and kept escaped and raw.
    void SetMacro(const char* name, const char* value);
    const char* FindMacro(const char* name) const;
    const char* FindRawMacro(const char* name) const;
    // Every "{name}" replaced by its value ("" when unknown).
    const char* ExpandMacros(const char* text);
    const char* ExpandRawMacros(const char* text);
    int MacroCount() const { return static_cast<int>(macros_.size()); }

    // Frees the entries and the placeholders.
    void Free();

private:
    struct Entry {
        std::string key;
        std::string text;
    };
    struct Macro {
        std::string name;
        std::string escaped;
        std::string raw;
    };

    void ParseFile(const char* path, bool pacific);
    // The chosen alternative of the key, or null; draws one random number
    // when the key exists.
    const std::string* Choose(const char* key) const;
    const char* RawCopy(const std::string& text, std::string& buffer);
    // GetRaw and FindRaw: two draws when the key exists, null when not.
    const char* RawLookup(const char* key, std::string& buffer);
    const char* Expand(const char* text, bool raw, std::string& buffer) const;
    const char* Search(const char* first, const char* second, const char* third, bool log);

    int32_t language_ = 0;
    std::vector<Entry> entries_;
    std::vector<Macro> macros_;
    std::string mapVariant_;

    std::string getRaw_;
    std::string findRaw_;
    std::string expanded_;
    std::string rawExpanded_;
    std::string searchResult_;
};

// The run's one message table.
extern MessageTable TheMessages;

// The escapes of code pages 1251 and 1250, each into its own buffer of
// MessageTable::kEscapeBuffer bytes (valid until the next call of the same).
const char* EscapeCp1251(const char* text);
const char* EscapeCp1250(const char* text);

// Copies a text file line by line, with every line's placeholders expanded
// (escaped values); false when either file cannot be opened.
bool CopyTextFileExpanding(const char* source, const char* target);

// Frees the run's message table and placeholders (the turn drivers call it
// just before their normal exit).
void FreeMessageTables();
