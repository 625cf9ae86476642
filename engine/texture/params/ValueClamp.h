// Numbers of parameter files read into a range. A value outside its range is
// clamped and reported through ErrRaise: with the level word 0x100 (the line
// prints as an "INTERNAL ERROR" and loading goes on), or with 0 when the
// caller marks the value required (the line prints and the error is thrown).
#pragma once

// atof of the text clamped to lo..hi; the default for a null text (no
// message): "Str2FloatClamp() - Clamped %g -> %g (delta = %g) to Range %g..%g".
float Str2FloatClamp(const char* text, float defaultValue, float lo, float hi, int required);
// atoi of the text clamped to lo..hi: "Str2IntClamp() - Clamped %i to Range
// %i..%i". A null text reports "Str2IntClamp() - Can't convert empty string"
// and, when not required, gives lo.
int Str2IntClamp(const char* text, int lo, int hi, int required);

// The value clamped to lo..hi into *out (a float that is no number becomes
// lo); 1 when it had to be clamped (the caller prints its own message).
int FloatClampCheck(float value, float lo, float hi, float* out);
int IntClampCheck(int value, int lo, int hi, int* out);
