/*
 * Turns counts into the text that briefings show and hands them to the message table as
 * placeholders. CountText blurs larger numbers into a range, while SetCountMacros fills three
 * placeholders at once with the digits and two spellings of the word. Exact counts and flight
 * sizes share one word list, and a flag holds back some words for the former.
 */
#include "qarn/messages/CountWords.h"

#include "qarn/messages/MessageTable.h"

#include <cstdio>
#include <string>

namespace {

struct CountWord {
    int32_t n;
    const char* capitalised;
    const char* lowerCase;
};

const CountWord kCountWords[] = {
    {1, "One", "one"},
    {2, "Two", "two"},
    {3, "Three", "three"},
    {4, "Four", "four"},
    {5, "Five", "five"},
    {6, "Six", "six"},
    {7, "Seven", "seven"},
    {8, "Eight", "eight"},
    {9, "Nine", "nine"},
    {10, "Ten", "ten"},
    {11, "Eleven", "eleven"},
    {12, "Twelve", "tweleve"},
    {13, "Thirteen", "thirteen"},
    {26, "Twenty six", "twenty six"},
};

// The exact counts leave out 5, 7, 10 and 11.
bool HasExactWord(int32_t n) { return n != 5 && n != 7 && n != 10 && n != 11; }

std::string Digits(int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return text;
}

void SetCountMacros(const char* digitsName, const char* capitalName, const char* lowerName, int32_t n, bool exact) {
    const CountWord* word = nullptr;
    for (const CountWord& w : kCountWords) {
        // With exact set, a listed number such as 5 is still passed over, so it gives "5", "num",
        // "num"; as a flight size it gives "5", "Five", "five".
        if (w.n == n && (!exact || HasExactWord(n))) word = &w;
    }
    TheMessages.SetMacro(digitsName, Digits(n).c_str());
    TheMessages.SetMacro(capitalName, word ? word->capitalised : "num");
    TheMessages.SetMacro(lowerName, word ? word->lowerCase : "num");
}

}  // namespace

const char* CountText(int32_t n) {
    static std::string text;
    // A number up to 5 stays as it is, zero and negatives included; from 6 on, the text is larger
    // than the count.
    if (n <= 5) {
        text = Digits(n);
    } else if (n <= 9) {
        text = "10";
    } else if (n <= 19) {
        text = "15-20";
    } else {
        text = "30-40";
    }
    return text.c_str();
}

void SetApproxCountMacro(int32_t n) { TheMessages.SetMacro("{~#}", CountText(n)); }

void SetPlaneMacro(const char* planeKey) { TheMessages.SetMacro("{plane}", planeKey ? planeKey : ""); }

void SetExactCountMacros(int32_t n) { SetCountMacros("{=#}", "{=#A}", "{=#a}", n, true); }

void SetFlightSizeMacros(int32_t n) { SetCountMacros("{#}", "{#A}", "{#a}", n, false); }
