// The landscape's GPU programs on Mesa: which the level lets compile under
// masked extension strings, their tags and NV3X variants, release, target
// switching, and what a broken program or a talking driver leaves.
#include "land/map/LandPrograms.h"

#include "foundation/files/SectFile.h"
#include "land/map/Landscape.h"
#include "landrender/water/WaterSetups.h"
#include "render/gl/GLExtensions.h"

#include "GLRecorder.h"
#include "HostContext.h"
#include "SampleFiles.h"
#include "TextureFixtures.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kVertexOnly =
    "GL_ARB_multitexture GL_EXT_texture_env_combine GL_ARB_vertex_program GL_ARB_vertex_buffer_object";

class LandPrograms_ : public fixtures::TextureTest {
protected:
    void TearDown() override {
        ReleaseLandPrograms();
        WaterAtiShaders = 0;
        fixtures::TextureTest::TearDown();
    }
    // Forces an extension string (Mesa's own with extra words when 'extra').
    static void Card(const std::string& extensions, bool extra = false) {
        const std::string mesa = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        WvkTest_ForceExtensions((extra ? mesa + " " + extensions : extensions).c_str());
        GLExtensions.Load();
    }
    std::string Compile() {
        testing::internal::CaptureStderr();
        CompileLandPrograms();
        return testing::internal::GetCapturedStderr();
    }
    static std::set<int> Loaded() {
        std::set<int> loaded;
        for (int i = 0; i < kLandProgramCount; ++i) {
            if (LandPrograms[i].loaded) loaded.insert(i);
        }
        return loaded;
    }
};

TEST_F(LandPrograms_, TheLevelDecidesWhatCompiles) {
    struct Case {
        std::string extensions;
        bool extra;
        int ati;
        int level;
        std::set<int> loaded;
        const char* why;
    } cases[] = {
        {kVertexOnly, false, 0, 4, {0, 1, 2, 4, 5, 6, 7, 9, 10, 11, 14, 15, 16, 17}, "vertex programs only"},
        {kVertexOnly, false, 1, 6, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17}, "with ATI water shaders"},
        {"", true, 0, 8, {}, "Mesa: vertex and fragment programs"},
        {"GL_NV_vertex_program3", true, 0, 16, {}, "with NV_vertex_program3 all 31"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.loaded.empty()) {
            for (int i = 0; i < kLandProgramCount; ++i) {
                if (LandPrograms[i].minLevel <= c.level) c.loaded.insert(i);
            }
        }
        Card(c.extensions, c.extra);
        WaterAtiShaders = c.ati;
        ReleaseLandPrograms();
        const std::string text = Compile();
        EXPECT_EQ(GpuLevel, c.level);
        EXPECT_EQ(Loaded(), c.loaded);
        EXPECT_EQ(text.find("PROGRAM_ERROR"), std::string::npos) << text;
        EXPECT_NE(text.find("Loading vertex/fragment programs: *"), std::string::npos) << text;
        EXPECT_NE(text.find("*** Loading: [vpFogNoTex] \n"), std::string::npos) << "level 0 always";
    }
    EXPECT_EQ(Loaded().size(), 31u);
}

TEST_F(LandPrograms_, TagsAndNv3xVariants) {
    Card("GL_NV_vertex_program3 GL_NV_fragment_program", true);
    const std::string text = Compile();
    EXPECT_NE(text.find("*** Loading: [vpWaterDM] -> NV4X Optimized!"), std::string::npos) << text;
    EXPECT_NE(text.find("*** Loading: [fpWaterLFogDM] -> NV4X Optimized!"), std::string::npos);
    EXPECT_NE(text.find("*** Loading: [fpWaterSunLight] -> NV3X Optimized!"), std::string::npos);
    EXPECT_NE(text.find("*** Loading: [fpCoastFoam] -> NV3X Optimized!"), std::string::npos);
    EXPECT_NE(text.find("*** Loading: [fpCoastBump] \n"), std::string::npos) << "no variant section";
    EXPECT_EQ(LandPrograms[kFpWaterSunLight].nvFragment, 1);
    EXPECT_EQ(LandPrograms[kFpCoastBump].nvFragment, 0);
    // The variant is an NV fragment program, which Mesa's ARB compiler
    // refuses: it stays unloaded here.
    EXPECT_EQ(LandPrograms[kFpWaterSunLight].loaded, 0);
    EXPECT_EQ(LandPrograms[kFpCoastBump].loaded, 1);
}

// The text of a section of the program table, its lines joined.
std::string SectionText(const char* section) {
    char name[64];
    EXPECT_EQ(MemSectFileName(LandProgramTable, name, sizeof name), 1);
    SectFile file;
    file.Load(name, '#');
    const int index = file.FindSect(section);
    EXPECT_GE(index, 0) << section;
    std::string text;
    char line[SectFile::kNameSize];
    for (int i = 0; index >= 0 && i < file.NumLines(index); ++i) {
        file.GetElemByIdx(index, i, line, sizeof line);
        text += line;
    }
    return text;
}

// The NV3X variants are NV fragment programs that declare every named
// parameter their set-up sends (a name not declared is an error of the
// driver and the parameter never arrives), and nothing else.
TEST_F(LandPrograms_, TheNv3xVariantsDeclareWhatTheirSetUpsSend) {
    GLRecorder::InstallExtensionRecorders();
    Card("GL_NV_fragment_program", true);
    Compile();
    const int savedLevel = WaterLevel;
    struct Case {
        LandProgram program;
        const char* variant;
        int level;
        void (*setup)();
    } cases[] = {
        {kFpWaterSunLight, "[f3WaterSunLight]", 1, [] { SetupWaterSunLightARB(1, 0.5f, 0.2f); }},
        {kFpCoastFoam, "[f3CoastFoam]", 2, [] { SetupCoastFoamARB(1); }},
    };
    for (const Case& c : cases) {
        GpuProgramDesc& program = LandPrograms[c.program];
        ASSERT_EQ(program.nvFragment, 1) << c.variant;
        const std::string text = SectionText(c.variant);
        EXPECT_EQ(text.rfind("!!FP1.0 ", 0), 0u) << c.variant;
        std::set<std::string> declared;
        for (size_t at = text.find("DECLARE "); at != std::string::npos; at = text.find("DECLARE ", at + 1)) {
            const size_t end = text.find_first_of(" ;=", at + 8);
            declared.insert(text.substr(at + 8, end - (at + 8)));
        }
        // As the card would have taken it.
        program.loaded = 1;
        WaterLevel = c.level;
        GLRecorder recorder;
        c.setup();
        std::set<std::string> sent;
        for (const std::string& call : recorder.Named("glProgramNamedParameter4fNV")) {
            const size_t comma = call.find(", ");
            sent.insert(call.substr(comma + 2, call.find(',', comma + 2) - (comma + 2)));
        }
        EXPECT_FALSE(sent.empty()) << c.variant;
        EXPECT_EQ(declared, sent) << c.variant;
        program.Enable(0);
        program.loaded = 0;
    }
    WaterLevel = savedLevel;
    while (glGetError() != GL_NO_ERROR) {
    }
}

// An NV3X card holds one constant an instruction: every instruction of an
// NV3X variant reads at most one of the program's named parameters and
// defined constants (the same one as often as it likes).
TEST_F(LandPrograms_, TheNv3xVariantsReadOneConstantAnInstruction) {
    for (const char* variant : {"[f3WaterSunLight]", "[f3CoastFoam]"}) {
        const std::string text = SectionText(variant);
        std::set<std::string> constants;
        for (const char* kind : {"DECLARE ", "DEFINE "}) {
            for (size_t at = text.find(kind); at != std::string::npos; at = text.find(kind, at + 1)) {
                const size_t from = at + std::strlen(kind);
                const size_t end = text.find_first_of(" ;=", from);
                constants.insert(text.substr(from, end - from));
            }
        }
        ASSERT_FALSE(constants.empty()) << variant;
        size_t start = text.find(';') + 1;  // after the header's first declaration
        int instructions = 0;
        for (size_t end = text.find(';', start); end != std::string::npos; start = end + 1, end = text.find(';', start)) {
            const std::string instruction = text.substr(start, end - start);
            if (instruction.rfind("DECLARE", 0) == 0 || instruction.rfind("DEFINE", 0) == 0) continue;
            std::set<std::string> read;
            const size_t operands = instruction.find(',');
            for (size_t i = operands; i != std::string::npos && i < instruction.size();) {
                const size_t word = instruction.find_first_not_of(" ,-", i);
                if (word == std::string::npos) break;
                const size_t stop = instruction.find_first_of(" ,.", word);
                const std::string name = instruction.substr(word, stop == std::string::npos ? std::string::npos : stop - word);
                if (constants.count(name)) read.insert(name);
                i = stop == std::string::npos ? stop : instruction.find(',', stop);
            }
            EXPECT_LE(read.size(), 1u) << variant << ": " << instruction;
            ++instructions;
        }
        EXPECT_GT(instructions, 20) << variant;
    }
}

TEST_F(LandPrograms_, NothingWithoutVertexPrograms) {
    Card("GL_ARB_multitexture GL_ARB_fragment_program");
    GpuLevel = 3;
    const std::string text = Compile();
    EXPECT_EQ(text, "");
    EXPECT_EQ(GpuLevel, 3) << "kept";
    EXPECT_TRUE(Loaded().empty());
}

TEST_F(LandPrograms_, ReleaseDeletesThePrograms) {
    Compile();
    const uint32_t name = LandPrograms[kVp4Tex2D].program;
    ASSERT_NE(name, 0u);
    ASSERT_TRUE(GLProcs.glIsProgramARB(name));
    ReleaseLandPrograms();
    EXPECT_FALSE(GLProcs.glIsProgramARB(name));
    EXPECT_EQ(LandPrograms[kVp4Tex2D].loaded, 0);
    EXPECT_EQ(LandPrograms[kVp4Tex2D].program, 0u);
}

TEST_F(LandPrograms_, BrokenProgramShowsWhereAndWhy) {
    GpuLevel = 8;
    GpuProgramDesc broken(GL_VERTEX_PROGRAM_ARB, 0, "[vpBroken]");
    const char* text = "!!ARBvp1.0 OPTION ARB_position_invariant;MOV result.color, nothing.here;END";
    testing::internal::CaptureStderr();
    EXPECT_EQ(broken.Load(text), 1);
    const std::string printed = testing::internal::GetCapturedStderr();
    broken.Release();
    EXPECT_EQ(broken.loaded, 0);
    const size_t at = std::string(text).find("nothing");
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t nl; (nl = printed.find('\n', from)) != std::string::npos; from = nl + 1) {
        lines.push_back(printed.substr(from, nl - from));
    }
    const auto positions = LinesStartingWith(lines, "WARNING: PROGRAM_ERROR_POSITION_ARB ");
    ASSERT_EQ(positions.size(), 1u) << printed;
    // Mesa points at the unknown name or near it.
    const int position = std::stoi(positions[0].substr(std::strlen("WARNING: PROGRAM_ERROR_POSITION_ARB ")));
    EXPECT_GE(position, static_cast<int>(at) - 4) << printed;
    EXPECT_LE(position, static_cast<int>(at) + 12) << printed;
    EXPECT_EQ(LinesStartingWith(lines, "WARNING: <ERROR> "),
              std::vector<std::string>({"WARNING: <ERROR> " + std::string(text + position).substr(0, 63)}));
    EXPECT_NE(printed.find("PROGRAM_ERROR_STRING_ARB"), std::string::npos) << printed;
    EXPECT_NE(printed.find("syntax error"), std::string::npos) << printed;

    // Below its level a program is skipped without a word.
    GpuProgramDesc high(GL_FRAGMENT_PROGRAM_ARB, 16, "[fpHigh]");
    testing::internal::CaptureStderr();
    EXPECT_EQ(high.Load("!!ARBfp1.0 END"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(high.program, 0u);
}

// A driver that says something even about a valid program.
std::string driverText;
const GLubyte* APIENTRY TalkingGetString(GLenum name) {
    if (name == GL_PROGRAM_ERROR_STRING_ARB) return reinterpret_cast<const GLubyte*>(driverText.c_str());
    return wvk::SystemGL().GetString(name);
}

TEST_F(LandPrograms_, ADriverThatTalksLeavesTheProgramUnloaded) {
    GpuLevel = 8;
    const wvk::GLTable kept = wvk::gl;
    wvk::gl.GetString = &TalkingGetString;
    const char* valid = "!!ARBfp1.0 MOV result.color, fragment.color;END";

    driverText = "a short note";
    GpuProgramDesc program(GL_FRAGMENT_PROGRAM_ARB, 8, "[fpTalk]");
    testing::internal::CaptureStderr();
    EXPECT_EQ(program.Load(valid), 1);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(program.loaded, 0);
    EXPECT_NE(printed.find("WARNING: PROGRAM_ERROR_STRING_ARB a short note\n"), std::string::npos) << printed;
    program.Release();

    // Longer than 59 characters: printed in pieces of 60.
    driverText = std::string(60, 'a') + std::string(60, 'b') + "c";
    testing::internal::CaptureStderr();
    program.Load(valid);
    printed = testing::internal::GetCapturedStderr();
    wvk::gl = kept;
    program.Release();
    EXPECT_NE(printed.find("WARNING: *** PROGRAM_ERROR_STRING_ARB :\n  " + std::string(60, 'a') + "\n  " +
                           std::string(60, 'b') + "\n  c\n*** \n"),
              std::string::npos)
        << printed;
}

TEST_F(LandPrograms_, EnableSwitchesTheTargetOnlyOnChange) {
    GpuProgramDesc::ResetCaches();
    GLRecorder recorder;
    LandPrograms[kVpFogNoTex].Enable(1);
    LandPrograms[kVpFogFar2Tex2D].Enable(1);
    LandPrograms[kFpSprites].Enable(1);
    LandPrograms[kVpFogNoTex].Enable(0);
    LandPrograms[kVpFogNoTex].Enable(0);
    EXPECT_EQ(recorder.Texts(), std::vector<std::string>({"Enable(0x8620)", "Enable(0x8804)", "Disable(0x8620)"}));
    LandPrograms[kFpSprites].Enable(0);
    GpuProgramDesc::ResetCaches();
}

TEST_F(LandPrograms_, EveryDescriptorHasItsSection) {
    char name[64];
    ASSERT_EQ(MemSectFileName(LandProgramTable, name, sizeof name), 1);
    SectFile file;
    file.Load(name, '#');
    for (const GpuProgramDesc& program : LandPrograms) EXPECT_GE(file.FindSect(program.section), 0) << program.section;
}

}  // namespace
