// The MMX loops of the pixel operations (PixelOps.cpp chooses them from
// CpuFeatures). Each gives exactly what the plain loop of its operation gives.
#pragma once

#include <cstdint>

// 2 x 2 block means (a + b + c + d) >> 2 of a picture at least 2 x 2.
void HalveRGBA32MMX(const uint8_t* src, int width, int height, uint8_t* dst);
void HalveGrey8MMX(const uint8_t* src, int width, int height, uint8_t* dst);

// Swap R and B eight pixels a step while more than eight remain; return the
// number of pixels done (the caller swaps the rest one by one).
int SwapRB24MMX(uint8_t* pixels, int count);
int SwapRB32MMX(uint8_t* pixels, int count);
