// The host's side of a render test: an off-screen context current (RGBA,
// 24-bit depth, 8-bit stencil) before any engine call, nothing forced, the
// render state as at load, and the engine's printed lines at hand (without
// a host they go to standard error).
#pragma once

#include "platform/WvkTest.h"
#include "render/gl/GL.h"

#include "RenderState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class HostContextTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        WvkTest_ResetForced();
        ASSERT_EQ(WvkTest_CreateContext(kWidth, kHeight), 1);
    }
    void TearDown() override {
        WvkTest_DestroyContext();
        WvkTest_ResetForced();
    }

private:
    RenderStateScope renderState;
};

// What a call printed, split into lines (each without its "\n").
template <class Call>
std::vector<std::string> PrintedLines(Call call) {
    testing::internal::CaptureStderr();
    call();
    const std::string text = testing::internal::GetCapturedStderr();
    std::vector<std::string> lines;
    std::string line;
    for (char ch : text) {
        if (ch == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The lines of 'lines' that begin with 'prefix'.
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix);

// Card descriptions for the forced-capability tests.
struct ForcedCard {
    const char* extensions;
    const char* renderer;
    int maxTextureSize;
    int textureUnits;
    int stencilBits;
    float maxAnisotropy;
};
void ForceCard(const ForcedCard& card);

// An old card: multitexturing with two units, the palette, no stencil, no
// shaders.
extern const ForcedCard kOldCard;
// A card with NV combiners and texture shaders, VBOs and ARB vertex programs.
extern const ForcedCard kNvCard;
