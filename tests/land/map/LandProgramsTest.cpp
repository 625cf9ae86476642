// The landscape's GPU programs on Mesa: which the level lets compile under
// masked extension strings, their tags and NV3X variants, release, target
// switching, and what a broken program or a talking driver leaves.
#include "land/map/LandPrograms.h"

#include "foundation/files/SectFile.h"
#include "land/map/Landscape.h"
#include "landrender/water/WaterSetups.h"
#include "render/gl/GLExtensions.h"

#include "ArbProgram.h"
#include "GLRecorder.h"
#include "HostContext.h"
#include "SampleFiles.h"
#include "TextureFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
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
        // All but the open sea's vertex program, which reads textures: an
        // NV_vertex_program3 program that Mesa's compiler refuses.
        {"GL_NV_vertex_program3", true, 0, 16, {}, "with NV_vertex_program3 all 31"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.loaded.empty()) {
            for (int i = 0; i < kLandProgramCount; ++i) {
                if (LandPrograms[i].minLevel <= c.level && i != kVpWaterDM) c.loaded.insert(i);
            }
        }
        Card(c.extensions, c.extra);
        WaterAtiShaders = c.ati;
        ReleaseLandPrograms();
        const std::string text = Compile();
        EXPECT_EQ(GpuLevel, c.level);
        EXPECT_EQ(Loaded(), c.loaded);
        // The only complaint: Mesa's about the open sea's vertex program.
        const size_t complaint = text.find("PROGRAM_ERROR");
        EXPECT_EQ(complaint == std::string::npos, c.level < 16) << text;
        if (complaint != std::string::npos) {
            const size_t vp = text.find("*** Loading: [vpWaterDM]"), fp = text.find("*** Loading: [fpWaterDM]");
            EXPECT_GT(complaint, vp) << text;
            EXPECT_LT(text.rfind("PROGRAM_ERROR"), fp) << text;
        }
        EXPECT_NE(text.find("Loading vertex/fragment programs: *"), std::string::npos) << text;
        EXPECT_NE(text.find("*** Loading: [vpFogNoTex] \n"), std::string::npos) << "level 0 always";
    }
    EXPECT_EQ(Loaded().size(), 30u);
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

// The driver of a card with 'cardUnits' texture image units: it refuses a
// fragment program that reads a unit past them, as such a card's does. The
// fragment programs' texts as it got them, in order.
int cardUnits = 0;
std::vector<std::string> fragmentTexts;
PFNGLPROGRAMSTRINGARBPROC realProgramString = nullptr;
void APIENTRY CardsProgramString(GLenum target, GLenum format, GLsizei length, const void* text) {
    const std::string program(static_cast<const char*>(text), static_cast<size_t>(length));
    int highest = -1;
    for (size_t at = program.find("texture["); at != std::string::npos; at = program.find("texture[", at + 1)) {
        highest = std::max(highest, std::atoi(program.c_str() + at + 8));
    }
    if (target == GL_FRAGMENT_PROGRAM_ARB) fragmentTexts.push_back(program);
    if (target == GL_FRAGMENT_PROGRAM_ARB && highest >= cardUnits) {
        const char* refused = "!!ARBfp1.0 refused;END";
        realProgramString(target, format, static_cast<GLsizei>(std::strlen(refused)), refused);
        return;
    }
    realProgramString(target, format, length, text);
}

// A card of eight texture image units, the least that fragment programs
// offer, takes the water surface's three programs without their read of
// unit 8 (the shallows' land level), and all three load; from nine units on
// they read it. The surface's pass binds unit 8 only then. An NV3X card
// (sixteen units) gets the NV variant the same way: without its read of
// unit 8 where the units say so.
TEST_F(LandPrograms_, TheWaterSurfaceFitsACardOfEightImageUnits) {
    const LandProgram surface[3] = {kFpWaterSunLightFast, kFpWaterSunLight, kFpWaterSunLightBest};
    for (bool nv : {false, true}) {
        for (int units : {8, 9, 16}) {
            SCOPED_TRACE(std::to_string(units) + " image units" + (nv ? ", NV fragment programs" : ""));
            WvkTest_ForceInteger(GL_MAX_TEXTURE_IMAGE_UNITS_ARB, units);
            Card(nv ? "GL_NV_fragment_program" : "", true);
            ASSERT_EQ(GLExtensions.textureImageUnits, units);
            cardUnits = units;
            fragmentTexts.clear();
            realProgramString = GLProcs.glProgramStringARB;
            GLProcs.glProgramStringARB = &CardsProgramString;
            ReleaseLandPrograms();
            const std::string printed = Compile();
            GLProcs.glProgramStringARB = realProgramString;
            ASSERT_EQ(GpuLevel, 8);
            EXPECT_EQ(WaterSurfaceUnit8, units >= 9 ? 1 : 0);
            // The surface's three are the first fragment programs of the table.
            ASSERT_GE(fragmentTexts.size(), 3u);
            if (nv) {
                // Mesa compiles no NV fragment program: the text as given.
                const std::string& text = fragmentTexts[1];
                ASSERT_EQ(text.rfind("!!FP1.0", 0), 0u) << text;
                EXPECT_EQ(text.find("TEX8") != std::string::npos, units >= 9) << text;
                EXPECT_NE(text.find("TEX7"), std::string::npos) << "the rest of the surface stays";
                continue;
            }
            EXPECT_EQ(printed.find("PROGRAM_ERROR"), std::string::npos) << printed;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(LandPrograms[surface[k]].loaded, 1) << LandPrograms[surface[k]].section;
                const std::string& text = fragmentTexts[static_cast<size_t>(k)];
                EXPECT_EQ(text.find("texture[8]") != std::string::npos, units >= 9) << text;
                EXPECT_NE(text.find("texture[5]"), std::string::npos) << "the rest of the surface stays";
            }
        }
    }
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

namespace {

// The open sea's two programs read every texture unit their pass binds (the
// vertex program those below 4, the units that cards reading textures in
// vertex programs offer there), and every parameter the pass sets, in each
// component it gives a value (locals 4 to 7 are the fog's, whatever of them
// it needs).
TEST_F(LandPrograms_, TheOpenSeasProgramsReadWhatTheirPassSets) {
    const arbtest::Program vp(SectionText("[vpWaterDM]")), fp(SectionText("[fpWaterDM]"));
    EXPECT_EQ(vp.TexturesRead(), (std::set<int>{0, 2, 3}));
    std::set<int> units = vp.TexturesRead(), all;
    for (int unit : fp.TexturesRead()) units.insert(unit);
    for (int unit = 0; unit < 12; ++unit) all.insert(unit);
    EXPECT_EQ(units, all);
    struct Case {
        const arbtest::Program& program;
        const char* what;
        std::map<int, unsigned> given;  // local -> components (bit 0 x .. 3 w)
    } cases[] = {
        {vp, "[vpWaterDM]", {{0, 15}, {1, 15}, {2, 15}, {3, 15}, {8, 15}, {9, 15}, {10, 4}, {11, 7}}},
        {fp, "[fpWaterDM]", {{0, 7}, {2, 7}, {3, 15}, {6, 7}, {7, 7}, {8, 7}, {9, 11}}},
    };
    for (const Case& c : cases) {
        const std::map<int, unsigned> read = c.program.LocalsRead();
        for (const auto& [local, components] : c.given) {
            const auto found = read.find(local);
            EXPECT_EQ((found == read.end() ? 0u : found->second) & components, components) << c.what << " local " << local;
        }
    }
    const std::map<int, unsigned> fog = vp.LocalsRead();
    for (int local = 4; local <= 7; ++local) EXPECT_TRUE(fog.count(local)) << "the fog's local " << local;
}

// The open sea's wave maps as the test gives them: a height of every texel
// of every level, and the shore map's values.
double WaveHeight(int unit, int level, int i, int j) {
    // Unsigned products: the same bits as the wrapping ones, without a signed overflow.
    const uint32_t h = static_cast<uint32_t>(i) * 73856093u ^ static_cast<uint32_t>(j) * 19349663u ^
                       static_cast<uint32_t>(unit * 16 + level) * 83492791u;
    return static_cast<double>(h % 1000u) / 999.0;
}
double Shore(int i, int j) { return 0.3 + 0.3 * std::sin(0.05 * i) * std::cos(0.07 * j); }

// A texel of 'side' texels a side read unfiltered at (s, t), wrapping: its
// value and those of its right, lower and right-lower neighbours.
template <typename F>
arbtest::Vec4 Texel(double s, double t, int side, F value) {
    const auto wrap = [side](double c) { return ((static_cast<int>(std::floor(c * side)) % side) + side) % side; };
    const int i = wrap(s), j = wrap(t);
    arbtest::Vec4 texel;
    texel[0] = value(i, j);
    texel[1] = value((i + 1) % side, j);
    texel[2] = value(i, (j + 1) % side);
    texel[3] = value((i + 1) % side, (j + 1) % side);
    return texel;
}

// Bilinear filtering at (s, t) over 'side' texels a side, wrapping.
template <typename F>
double Bilinear(double s, double t, int side, F value) {
    const double u = s * side - 0.5, v = t * side - 0.5;
    const double i0 = std::floor(u), j0 = std::floor(v), fu = u - i0, fv = v - j0;
    const auto at = [&](double i, double j) {
        const int wi = ((static_cast<int>(i) % side) + side) % side, wj = ((static_cast<int>(j) % side) + side) % side;
        return value(wi, wj);
    };
    return (1 - fv) * ((1 - fu) * at(i0, j0) + fu * at(i0 + 1, j0)) + fv * ((1 - fu) * at(i0, j0 + 1) + fu * at(i0 + 1, j0 + 1));
}

// The open sea's vertex program, run on the processor (Mesa has no vertex
// texture reads), against the sea it is to make: a ring vertex at the
// radius of its ring index (cut at 40 km) about the camera, raised by the
// two wave layers (the first at the wave maps' scale, the second 0.37 of it
// drifting by the phase), each filtered bilinearly at the mipmap level whose
// texel spacing is nearest the spacing of the ring's vertices there, their
// sum about its middle times half the waves' height, calmed by 1 - 2 s of
// the shore map (none from the waterline on), and the coordinates the
// fragment program reads.
TEST_F(LandPrograms_, TheOpenSeasVertexProgramRaisesTheWaves) {
    const arbtest::Program vp(SectionText("[vpWaterDM]"));
    const double kPi = 3.14159265358979323846;
    const double camX = 5230.0, camY = 2710.0, camZ = 420.0, W = 0.3, phase = 2.1;
    const double perMetre = 0.0075, side = 256, height = 1.875 * (1 - W) + 0.9375, metres = 133.33333;
    const double mapX = 1.0 / 6400.0, mapY = 1.0 / 12800.0, fourth = 6.548362e-8;
    std::vector<arbtest::Vec4> locals(12);
    const double clip[4][4] = {{0.9, 0.1, 0.0, 3.0}, {0.0, 0.8, 0.3, -2.0}, {0.01, 0.02, -1.0, 5.0}, {0.0, 0.0, -1.0, 0.0}};
    for (int row = 0; row < 4; ++row) {
        for (int c = 0; c < 4; ++c) locals[row][c] = clip[row][c];
    }
    locals[4] = {{camX, camY, camZ, 0}};
    locals[5] = {{1.0e10, 1.602564e-9, 0, 0}};
    locals[8] = {{perMetre, side, height, metres}};
    locals[10] = {{0, 0, camZ, 0}};
    locals[11] = {{mapX, mapY, phase, 0}};
    // What the program read: levels on integers within the maps' chain.
    const auto fetch = [&](int unit, const arbtest::Vec4& c, const std::string& op) {
        EXPECT_EQ(op, "TXL");
        if (unit == 2) {
            EXPECT_EQ(c[3], 0.0);
            return Texel(c[0], c[1], 512, Shore);
        }
        EXPECT_TRUE(unit == 0 || unit == 3) << unit;
        const int level = static_cast<int>(c[3]);
        EXPECT_EQ(c[3], level);
        EXPECT_GE(level, 0);
        EXPECT_LE(level, 8);
        return Texel(c[0], c[1], 256 >> level, [&](int i, int j) { return WaveHeight(unit, level, i, j); });
    };
    int raised = 0, calm = 0, cut = 0;
    for (int first : {0, 31 * 7, 31 * 14}) {
        locals[9] = {{camX, camY, fourth, static_cast<double>(first)}};
        for (int step : {0, 37, 100, 255}) {
            for (int ring : {0, 1, 7, 19, 31}) {
                SCOPED_TRACE("ring index " + std::to_string(first + ring) + ", step " + std::to_string(step));
                const double angle = 2 * kPi * step / 384, k = first + ring;
                // The ring mesh's vertex as its buffer holds it (floats).
                const arbtest::Vec4 vertex{{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)), k - first, 1}};
                const std::map<std::string, arbtest::Vec4> out = vp.Run(vertex, locals, fetch);

                double R = std::pow(std::max(k - 440, 0.0), 4) + fourth * std::pow(k, 4) + 0.07 * k;
                if (R > 40000) ++cut;
                R = std::min(R, 40000.0);
                const double x = vertex[0] * R, y = vertex[1] * R, wx = camX + x, wy = camY + y;
                const double s = Bilinear(wx * mapX, wy * mapY, 512, Shore);
                const double calming = std::clamp(1 - 2 * s, 0.0, 1.0);
                const double spacing = R * 2 * kPi / 384 * side / metres;
                const auto layer = [&](int unit, double u, double v, double scale) {
                    const int level = std::min(static_cast<int>(std::floor(std::log2(std::max(spacing * scale, 1.0)) + 0.5)), 8);
                    return Bilinear(u, v, 256 >> level, [&](int i, int j) { return WaveHeight(unit, level, i, j); });
                };
                const double u0 = wx * perMetre, v0 = wy * perMetre;
                const double u3 = 0.37 * u0 + phase / (2 * kPi), v3 = 0.37 * v0 + phase / (2 * kPi);
                const double z = (layer(0, u0, v0, 1.0) + layer(3, u3, v3, 0.37) - 1) * height / 2 * calming;
                raised += std::fabs(z) > 0.1 ? 1 : 0;
                calm += calming == 0.0 ? 1 : 0;

                const double point[4] = {x, y, z, 1};
                const arbtest::Vec4& position = out.at("result.position");
                for (int row = 0; row < 4; ++row) {
                    double expected = 0;
                    for (int c = 0; c < 4; ++c) expected += clip[row][c] * point[c];
                    EXPECT_NEAR(position[row], expected, 1e-3 + 1e-6 * (std::fabs(expected) + R)) << "row " << row;
                }
                const arbtest::Vec4 t0 = out.at("result.texcoord[0]"), t2 = out.at("result.texcoord[2]");
                const arbtest::Vec4 t3 = out.at("result.texcoord[3]"), t4 = out.at("result.texcoord[4]");
                EXPECT_NEAR(t0[0], u0, 1e-6 * (std::fabs(u0) + 1));
                EXPECT_NEAR(t0[1], v0, 1e-6 * (std::fabs(v0) + 1));
                EXPECT_NEAR(t4[0], u3, 1e-6 * (std::fabs(u3) + 1));
                EXPECT_NEAR(t4[1], v3, 1e-6 * (std::fabs(v3) + 1));
                EXPECT_NEAR(t2[0], wx * mapX, 1e-12);
                EXPECT_NEAR(t2[1], wy * mapY, 1e-12);
                EXPECT_NEAR(t3[0], x, 1e-6 * (R + 1));
                EXPECT_NEAR(t3[1], y, 1e-6 * (R + 1));
                EXPECT_NEAR(t3[2], z - camZ, 1e-3);
                const double fogged = out.at("result.color")[3];
                EXPECT_GE(fogged, 0.0);
                EXPECT_LE(fogged, 1.0);
            }
        }
    }
    EXPECT_GT(raised, 20) << "the waves raise the sea";
    EXPECT_GT(calm, 0) << "and calm down at the shore";
    EXPECT_GT(cut, 0) << "rings beyond 40 km";
}

}  // namespace
