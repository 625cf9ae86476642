// UX7_PRINTF: the compiler checks the arguments of a printf-style function
// against its format (the C99 conversions on every target, mingw included).
#pragma once

#if defined(__clang__)
// clang has no gnu_printf; its printf is the C99 one there.
#define UX7_PRINTF(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#elif defined(__GNUC__)
#define UX7_PRINTF(formatIndex, firstArgument) __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#else
#define UX7_PRINTF(formatIndex, firstArgument)
#endif
