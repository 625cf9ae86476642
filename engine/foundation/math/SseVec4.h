// SseVec4: 4-float records on 16 bytes for the flush's vector paths, and the
// operations on them (SSE instructions). Each takes pointers to aligned
// records and writes its result record; they are used only while
// FrameSseEnabled is set on a processor with SSE.
#pragma once

struct alignas(16) SseVec4 {
    float lane[4];

    // Lanes set, the last argument in lane 0.
    static void Set(SseVec4* out, float a, float b, float c, float d);
    static void And(SseVec4* out, const SseVec4* a, const SseVec4* b);
    static void Add(SseVec4* out, const SseVec4* a, const SseVec4* b);
    static void Sub(SseVec4* out, const SseVec4* a, const SseVec4* b);
    static void Mul(SseVec4* out, const SseVec4* a, const SseVec4* b);
    // a = a x b
    static void MulEq(SseVec4* a, const SseVec4* b);
    static void Sqrt(SseVec4* out, const SseVec4* a);
    // Lane masks: all ones where a <= b (a >= b).
    static void CmpLE(SseVec4* out, const SseVec4* a, const SseVec4* b);
    static void CmpGE(SseVec4* out, const SseVec4* a, const SseVec4* b);
    static void Max(SseVec4* out, const SseVec4* a, const SseVec4* b);
    // Lane i of a in all four lanes.
    static void Splat0(SseVec4* out, const SseVec4* a);
    static void Splat1(SseVec4* out, const SseVec4* a);
    static void Splat2(SseVec4* out, const SseVec4* a);
    static void Splat3(SseVec4* out, const SseVec4* a);
};
