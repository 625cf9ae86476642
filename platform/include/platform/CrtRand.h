// The C run time's random generator as the simulator's platform has it:
// state = state * 214013 + 2531011, result = bits 16 to 30 of the state.
// One state per process. The system rand is never used: it gives other numbers.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define CRT_RAND_MAX 32767

void CrtSrand(unsigned int seed);
int CrtRand(void);

#ifdef __cplusplus
}
#endif
