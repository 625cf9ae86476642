/*
 * Replaces a "{name}" reference in an operation line: the line is split at the braces, the
 * context's macros are filtered by name and validity word, and one random draw picks among those
 * left.
 */
#include "qarn/pacific/DbMacros.h"

#include "qarn/campaign/CampaignContext.h"

#include "common/text/TextScanner.h"

#include "platform/CrtRand.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kAnyLength = static_cast<std::size_t>(-1);

}  // namespace

bool ScanValidity(const char* text, Validity& validity) {
    TextScanner s(text);
    Validity read;
    // Reads into a local first, so the caller's validity keeps its old value when a field is
    // missing.
    if (!s.Int(read.from) || !s.Literal(":") || !s.Int(read.to) || !s.Literal(":") ||
        !s.Word(read.letters, kAnyLength)) {
        return false;
    }
    validity = read;
    return true;
}

bool ValidityHolds(const Validity& validity, CampaignDate date, bool carrierBorne) {
    if (date < validity.from || date > validity.to) return false;
    return validity.letters.find(carrierBorne ? 'N' : 'A') != std::string::npos;
}

const char* ExpandDBMacro(const CampaignContext& context, const char* line, bool carrierBorne) {
    static std::string result;
    result = line ? line : "";
    // "%[^{]{%[^}]}"
    TextScanner s(result.c_str());
    // The scanner reads result's own characters, so prefix and name are copied out before result
    // is assigned again.
    std::string prefix, name;
    if (!s.Until(prefix, "{") || !s.Literal("{") || !s.Until(name, "}")) return result.c_str();

    std::vector<const DBMacro*> candidates;
    for (int32_t i = 0; i < context.dbMacroCount; ++i) {
        const DBMacro& macro = context.dbMacros[i];
        Validity validity;
        if (name == macro.name && ScanValidity(macro.text, validity) &&
            ValidityHolds(validity, context.date, carrierBorne)) {
            candidates.push_back(&macro);
        }
    }
    if (candidates.empty()) {
        result.clear();
    } else {
        // Drawn only with at least one candidate; with three, a random number of 7 gives 7 % 3 =
        // 1, the second in list order.
        const int32_t k = CrtRand() % static_cast<int32_t>(candidates.size());
        result = prefix + candidates[static_cast<std::size_t>(k)]->text;
    }
    return result.c_str();
}
