// The generators' command line: the words of the text that Windows hands to
// WinMain, in order.
#pragma once

#include <cstdint>

// Words a command line may hold; entry 0 of the vector is the program's own.
// Vusk takes 20; Qarn takes fewer (the limit is each program's own).
constexpr int kMaxCommandWords = 20;

using CommandVector = char* [kMaxCommandWords + 1];

// Splits 'text' into its words, the maximal runs of characters other than a
// blank; any run of blanks separates two words and blanks at either end give
// none. Word k (from 1) goes to vector[k]; vector[0] is left to the caller.
// The words are pieces of 'text' itself: the blank after each word becomes
// its end. On success 'count' is the number of words plus 1 (1 for a text
// without words). A text of more than 'maxWords' words (at most
// kMaxCommandWords) fails: false, with 'count' 0.
bool SplitCommandLine(char* text, int32_t& count, CommandVector& vector, int32_t maxWords = kMaxCommandWords);
