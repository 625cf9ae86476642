// RenderContext.Begin: the processor and extension reports, the capability
// mask and the render-quality settings under forced capabilities.
#include "foundation/config/SliderRegistry.h"
#include "foundation/sys/CpuFeatures.h"
#include "land/LandState.h"
#include "platform/Qmx.h"
#include "render/gl/GLExtensions.h"
#include "render/manager/RenderManager.h"
#include "texture/textures/TextureState.h"

#include "HostContext.h"

#include <string>
#include <vector>

namespace {

// Each test picks a processor and a graphics card, extension list or renderer name, runs Begin,
// and then reads what it left behind: the printed report, the settings in the slider registry and
// the fields of RenderManager. The processor is forced in SetUp so that the report is the same on
// any machine. Whatever is forced takes effect only at the next Begin, so it has to be set before
// that call. In a status, 1 stands for permanent, 2 for enabled and 4 for a bit of the host's.
class BeginTest : public HostContextTest {
protected:
    void SetUp() override {
        HostContextTest::SetUp();
        // PentiumPro, MMX, SSE, SSE2; no 3DNow.
        QMX_ForceCpu(1, (1u << 5) | (1u << 6) | (1u << 10), 1u << 26);
        // Forcing is followed by a new InitCpuFeatures wherever it is done here, because the
        // report is made from the feature word that this call fills.
        InitCpuFeatures();
    }
    void TearDown() override {
        // The forced processor is dropped and the features are read again before the base class
        // ends, so that the next test does not inherit them.
        QMX_ForceCpu(0, 0, 0);
        InitCpuFeatures();
        HostContextTest::TearDown();
    }

    // The defaults are the depths that the 'Perfect' mode asks for, so a test that leaves them
    // alone gets a depth warning only from a missing stencil.
    std::vector<std::string> Begin(int colourBits = 32, int depthBits = 24) {
        return PrintedLines([&] { RenderManager.Begin(colourBits, depthBits); });
    }

    // The check is an EXPECT because gtest's ASSERT macros need a function that returns void. The
    // name in the message tells which lookup failed.
    static GenericSlider* Slider(const char* name) {
        GenericSlider* s = SliderRegistry_FindByName(name);
        EXPECT_NE(s, nullptr) << name;
        return s;
    }
    // For a flag setting such as TexFlags the state is the number of the bit, not its mask.
    static int Status(const char* name, int state) { return Slider(name)->GetStateStatus(state); }
    // The walk starts at FirstState because a setting need not begin at 0: Specular begins at 1,
    // so its four statuses belong to states 1 to 4.
    static std::vector<int> Statuses(const char* name) {
        GenericSlider* s = Slider(name);
        std::vector<int> all;
        for (int state = s->FirstState(); state < s->FirstState() + s->CountStates(); ++state) {
            all.push_back(s->GetStateStatus(state));
        }
        return all;
    }
};

TEST_F(BeginTest, ReportsOfAnOldCard) {
    ForceCard(kOldCard);
    // The card has 32 colour and 24 depth bits here, so the first 'Perfect' warning in the list
    // below comes from the stencil alone.
    const auto lines = Begin();
    const std::vector<std::string> expected = {
        "", "*** Looking for Advanced CPU Instructions... ", "[x] PentiumPro", "[x] Multimedia (MMX)", "[x] 3D (SSE)",
        "[x] 3D (SSE2)", "[-] 3D (3DNow)", "ColourBits 32, ABits 8, ZBits 24", "",
        "*** Looking for Render API Extensions ... ",
        "[x] 'GL_EXT_paletted_texture' extension - Palettized textures (8 bit RGBA palette).",
        "[-] 'GL_EXT_compiled_vertex_array' extension - Compiled Vertex arrays.",
        "[x] 'GL_EXT_clip_volume_hint' extension - Frustum clipping optimization.",
        "[x] 'GL_EXT_secondary_color' extension - Secondary Color for 3D fog & specular optimization.",
        "[-] 'GL_EXT_separate_specular_color' extension - SeparateSpecular for 3D fog & specular optimization.",
        "[x] 'GL_ARB_multitexture' extension - Multitexturing.",
        "[x] 'GL_EXT_texture_env_combine' extension - Multitextures advanced combining for special effects.",
        "[-] 'GL_NV_texture_env_combine4' extension - Multitextures advanced combining for special effects.",
        "[-] 'GL_EXT_texture_env_dot3' extension - Dot3 Bump advanced combining.",
        "[-] 'GL_NV_depth_clamp' extension - Corrects Shadows rendering",
        "[-] 'GL_NV_texture_shader' extension - NV Pixel Shaders",
        "[-] 'GL_ARB_texture_compression' extension - Saves texture memory by 400%",
        "[-] 'GL_EXT_texture_filter_anisotropic' extension - Anisotropic texture filtering.", "",
        "Maximum texture size : 1024", "Maximum simultaneous textures :2", "MaxAnisotropic (1.0 = none) : 1.000000",
        "WARNING: 'Perfect' Mode required 32 bit color, 24 depth and 8 bits for stencil",
        "WARNING: 'Perfect' Mode required latest drivers with 'vertex buffer' support",
        "WARNING: 'Perfect' Mode required pixels shaders",
        "WARNING: 'Perfect' Mode required latest drivers with vertex shaders support'GL_ARB_vertex_program'",
        "WARNING: 'Perfect' Mode is not supported for this combination of hardware and drivers.",
    };
    // The whole report is compared at once, so a line that is added, lost or moved fails the test,
    // blank lines included.
    EXPECT_EQ(lines, expected);
}

// The capability mask, seen through the TexFlags word that Begin switches
// to exactly the extensions the card has.
struct MaskCase {
    const char* label;
    const ForcedCard* card;  // null: Mesa as it is
    // Holds only bits inside kRfExtensionBits; the rest of the word is checked against the default
    // word.
    uint32_t mask;
};

TEST_F(BeginTest, CapabilityMaskUnderThreeCards) {
    const MaskCase cases[] = {
        {"old card", &kOldCard, 0x1 | 0x2000 | 0x4000 | 0x800 | 0x8000},
        {"NV card", &kNvCard,
         0x4000 | 0x8000000 | 0x800 | 0x8000 | 0x1000000 | 0x2000000 | 0x4000000 | 0x10000000 | 0x20000 | 0x10000},
        // Mesa lists GL_EXT_compiled_vertex_array too, which never counts.
        {"Mesa", nullptr,
         0x4000 | 0x8000000 | 0x800 | 0x8000 | 0x1000000 | 0x2000000 | 0x4000000 | 0x20000 | 0x10000},
    };
    for (const MaskCase& c : cases) {
        // Each case starts from an unforced context. Otherwise the Mesa case, which forces
        // nothing, would still run on the NV card of the case before it.
        WvkTest_ResetForced();
        if (c.card) ForceCard(*c.card);
        Begin();
        // The setting keeps its word as a signed int, so it is made unsigned before it is masked
        // and compared.
        const uint32_t word = static_cast<uint32_t>(RenderManager.sliderTexFlags->flags);
        EXPECT_EQ(word & kRfExtensionBits, c.mask) << c.label;
        // The other bits keep the default word.
        EXPECT_EQ(word & ~kRfExtensionBits, 0x10CC08u & ~kRfExtensionBits) << c.label;
        // TexFlags statuses: no extension is permanent; one the card lacks is
        // not enabled either (bit 4 is the host's: set on the flags that
        // start from status 7).
        for (int bit = 0; bit <= 28; ++bit) {
            const uint32_t b = 1u << bit;
            // The flags that are no extension have their own test below.
            if (!(kRfExtensionBits & b)) continue;
            const int base = (0x3028C07u & b) ? 7 : 3;
            // Bit 11 starts from 7, and the old card has it: 7 without the permanent bit is 6. Bit
            // 24 starts from 7 too, but the old card lacks it, so the enabled bit goes as well and
            // 4 is left. Bit 28 starts from 3 and Mesa lacks it, which leaves 0.
            const int expected = base & ~1 & ((c.mask & b) ? ~0 : ~2);
            EXPECT_EQ(Status("TexFlags", bit), expected) << c.label << " bit " << bit;
        }
    }
}

TEST_F(BeginTest, TexFlagsStatusesOfTheOtherFlags) {
    Begin();
    const struct {
        int bit;
        int status;
    } cases[] = {
        {1, 7},   // UseAlpha: permanent and enabled
        {2, 7},   // UseIndex
        {10, 7},  // DisableAPIExtensions
        {3, 3},   // UseDither
        {9, 3},   // UseVertexArrays
        {4, 2},   // PointSampling: not permanent
        {5, 2},   // WireFrameRender
        {19, 2},  // HardwareTL
        {20, 3},  // DrawLandByTriangles
        {21, 1},  // N/A_0 keeps its construction status
        {23, 1},  // N/A_2
    };
    for (const auto& c : cases) EXPECT_EQ(Status("TexFlags", c.bit), c.status) << "bit " << c.bit;
    // Bit 29 lies past the last bit that the mask test walks. The answer is 0x8000 instead of a
    // mix of the three status bits.
    EXPECT_EQ(Status("TexFlags", 29), 0x8000);
}

TEST_F(BeginTest, WithExtensionsDisabledTheRenderFlagsHaveNone) {
    ForceCard(kNvCard);
    Begin();
    // DisableAPIExtensions is in the default word.
    EXPECT_NE(RenderManager.sliderTexFlags->flags & kRfDisableAPIExtensions, 0);
    // The card's extensions stay in the setting's word and are held back only from RenderFlags.
    // The default word 0x10CC08 loses bits 11, 14 and 15 and becomes 0x100408; with the mip
    // filter's bit 21 the whole is 0x300408.
    EXPECT_EQ(RenderFlags & kRfExtensionBits, 0u);
    // TexMipFilter state 1 (Bilinear) lands in bits 21..22.
    EXPECT_EQ(RenderFlags, (0x10CC08u & 0xE0FC07FEu) | (1u << 21));
    // Allowing extensions brings the card's extensions into the word.
    GenericSlider* flags = Slider("TexFlags");
    auto* word = static_cast<TFlagStates*>(flags);
    // OnFlagsChanged is given the word as it was before the change, so it has to be saved before
    // the field is written.
    const int32_t old = word->flags;
    word->flags &= ~static_cast<int32_t>(kRfDisableAPIExtensions);
    // Writing the field changes nothing else by itself; this call brings RenderFlags up to date.
    word->OnFlagsChanged(old);
    EXPECT_EQ(RenderFlags & kRfExtensionBits, static_cast<uint32_t>(word->flags) & kRfExtensionBits);
    // The comparison above would also hold if both sides were 0, so one extension that the NV card
    // has is checked by itself.
    EXPECT_NE(RenderFlags & kRfTextureShaderNV, 0u);
}

TEST_F(BeginTest, DirectX8RendererClearsTheUnsafeFlagsAndSetsBit23) {
    const struct {
        const char* renderer;
        int directX8;
    } cases[] = {{"DirectX8", 1}, {"DirectX8 HAL", 1}, {"DirectX", 0}, {"directx8", 0}};
    // A longer name that begins with DirectX8 counts as well. The 8 is required, and so is the
    // case of the letters.
    for (const auto& c : cases) {
        WvkTest_ForceRenderer(c.renderer);
        // The renderer's name is read by Begin, so every name needs its own call.
        Begin();
        EXPECT_EQ(RenderManager.directX8, c.directX8) << c.renderer;
        EXPECT_EQ(RenderManager.PrePreRenders(), c.directX8) << c.renderer;
        EXPECT_EQ((RenderFlags & kRfDirectX8) != 0, c.directX8 != 0) << c.renderer;
    }
    // With the extensions allowed, a DirectX8 renderer still never gets these.
    WvkTest_ForceRenderer("DirectX8");
    Begin();
    auto* word = RenderManager.sliderTexFlags;
    // Every flag is asked for except the one that shuts extensions out, so a bit that is missing
    // from RenderFlags afterwards was taken away by the renderer check and not by the setting.
    word->flags = static_cast<int32_t>(0xFFFFFFFFu & ~kRfDisableAPIExtensions);
    RenderManager.ComputeRenderFlags();
    // The bits that must be clear are those of ~0xE0F0CFF8, which is 0x1F0F3007: bits 0 to 2, 12,
    // 13, 16 to 19 and 24 to 28.
    EXPECT_EQ(RenderFlags & ~0xE0F0CFF8u & ~kRfDirectX8 & ~(3u << 21), 0u);
    EXPECT_NE(RenderFlags & kRfDirectX8, 0u);
}

TEST_F(BeginTest, SecondBeginRevalidatesWithoutNewSliders) {
    Begin();
    const int count = SliderRegistry_Count();
    // 21 render settings, 3 light, 2 mesh and the visibility distance.
    EXPECT_EQ(count, 27);
    EXPECT_EQ(Status("HardwareShaders", 1), 7);
    EXPECT_EQ(Status("Forest", 3), 3);
    // Kept to show that the second Begin goes on with the same object; pointers held elsewhere
    // stay good.
    TSliderStates* first = RenderManager.sliderTexQual;

    // The card changes between the two calls, so the statuses read below can only be right if the
    // second Begin works them out again.
    ForceCard(kOldCard);
    const auto lines = Begin();
    EXPECT_EQ(SliderRegistry_Count(), count);
    EXPECT_EQ(RenderManager.sliderTexQual, first);
    // Only the enabled bit is lost: 7 becomes 5 here, and 3 becomes 1 for the Forest state below.
    EXPECT_EQ(Status("HardwareShaders", 1), 5);
    EXPECT_EQ(Status("Forest", 3), 1);
    EXPECT_EQ(Status("Shadows", 2), 1) << "no stencil";
    // Four lines name a missing part and the fifth is the verdict, as in the old card's report.
    EXPECT_EQ(LinesStartingWith(lines, "WARNING: 'Perfect'").size(), 5u);
}

TEST_F(BeginTest, SliderTableAfterTheFirstBegin) {
    ForceCard(kNvCard);
    Begin(32, 24);
    const struct {
        const char* name;
        int current;
        // Listed from the setting's first state on, as Statuses returns them.
        std::vector<int> statuses;
    } cases[] = {
        {"TexLandQual", 2, {7, 7, 7, 7}},
        {"TexLandLarge", 0, {7, 7}},
        {"TexQual", 2, {7, 7, 7, 7}},
        {"TexLarge", 0, {7, 7}},
        {"TexMipFilter", 1, {3, 3, 3, 3}},
        {"TexCompress", 1, {7, 7, 7}},
        {"Shadows", 1, {3, 3, 3, 1}},
        {"Specular", 1, {3, 3, 3, 1}},
        {"Effects", 1, {3, 3, 3}},
        {"Sky", 1, {3, 3, 3, 1}},
        {"Water", 1, {3, 3, 3, 3}},
        {"Forest", 0, {3, 3, 3, 3}},
        {"FogHaze", 4, {2, 2, 2, 2, 2}},
        {"FogLow", 0, {2, 2, 2}},
        {"LandShading", 0, {3, 3, 3, 3}},
        {"LandDetails", 0, {3, 3, 3}},
        {"LandGeom", 2, {3, 3, 3}},
        {"HardwareShaders", 0, {7, 7, 5}},
        {"ForceShaders1x", 0, {7, 7}},
    };
    // A 3 is permanent and enabled, a 2 enabled but not permanent, and a 1 permanent but not
    // enabled. HardwareShaders ends in 5, so its state 2 is off even on the NV card.
    for (const auto& c : cases) {
        EXPECT_EQ(Slider(c.name)->GetState(), c.current) << c.name;
        EXPECT_EQ(Statuses(c.name), c.statuses) << c.name;
    }
    // The current state 1 in the table is therefore the lowest one Specular has.
    EXPECT_EQ(Slider("Specular")->FirstState(), 1);
    EXPECT_STREQ(Slider("LandShading")->NameState(3), "PhotoRealistic");
    EXPECT_STREQ(Slider("TexFlags")->NameState(28), "TextureShaderNV");
}

TEST_F(BeginTest, CapabilitiesDecideMipFilterCompressionShadowsAndWater) {
    ForceCard(kOldCard);
    Begin(32, 16);
    // The last state is enabled on the NV card and off here; the old card's report lists no
    // anisotropic filtering.
    EXPECT_EQ(Statuses("TexMipFilter"), (std::vector<int>{3, 3, 3, 1}));
    // State 2 drops from 7 to 5 on a card without texture compression.
    EXPECT_EQ(Statuses("TexCompress"), (std::vector<int>{7, 7, 5}));
    // State 3 is off on the NV card too. State 2 is the one that goes with the missing stencil.
    EXPECT_EQ(Statuses("Shadows"), (std::vector<int>{3, 3, 1, 1}));
    EXPECT_EQ(Status("Water", 3), 1);
    // A 16-bit depth buffer: no photo-realistic land shading.
    EXPECT_EQ(Status("LandShading", 3), 1);
}

TEST_F(BeginTest, PerfectWarningsOfEachMissingPart) {
    struct Case {
        const char* label;
        int colourBits;
        int depthBits;
        const char* extensions;  // null: Mesa's
        // The expected warnings, complete and in the order they are printed; an empty list means
        // that the mode is supported.
        std::vector<std::string> warnings;
    };
    // Printed last whenever a check fails, even one that has no message of its own, as with the
    // missing cube maps.
    const std::string notSupported =
        "WARNING: 'Perfect' Mode is not supported for this combination of hardware and drivers.";
    // Each case takes away one part and keeps the others, so its warning can be traced to that
    // part. Colour and depth share one message. In the last case the combiners are present, but
    // without GL_NV_texture_shader they do not pass for pixel shaders.
    const Case cases[] = {
        {"all there", 32, 24, nullptr, {}},
        {"16-bit depth", 32, 16, nullptr,
         {"WARNING: 'Perfect' Mode required 32 bit color, 24 depth and 8 bits for stencil", notSupported}},
        {"16-bit colour", 16, 24, nullptr,
         {"WARNING: 'Perfect' Mode required 32 bit color, 24 depth and 8 bits for stencil", notSupported}},
        {"no cube maps: silent check", 32, 24,
         "GL_ARB_multitexture GL_EXT_texture_env_combine GL_EXT_texture_env_dot3 GL_EXT_secondary_color "
         "GL_EXT_separate_specular_color GL_ARB_vertex_buffer_object GL_ATI_fragment_shader GL_ARB_vertex_program",
         {notSupported}},
        {"NV combiners without texture shaders", 32, 24,
         "GL_ARB_multitexture GL_EXT_texture_env_combine GL_EXT_texture_env_dot3 GL_EXT_secondary_color "
         "GL_EXT_separate_specular_color GL_ARB_texture_cube_map GL_ATI_vertex_array_object "
         "GL_NV_register_combiners GL_NV_texture_env_combine4 GL_ARB_vertex_program",
         {"WARNING: 'Perfect' Mode required pixels shaders", notSupported}},
    };
    for (const Case& c : cases) {
        // The string replaces the whole extension list, so a case names everything it wants to
        // keep. Null goes back to Mesa's own list after a case that forced one.
        WvkTest_ForceExtensions(c.extensions);
        const auto lines = Begin(c.colourBits, c.depthBits);
        EXPECT_EQ(LinesStartingWith(lines, "WARNING:"), c.warnings) << c.label;
        // State 1 of HardwareShaders follows the verdict: one warning is enough to take its
        // enabled bit, 7 to 5.
        const int expected = c.warnings.empty() ? 7 : 5;
        EXPECT_EQ(Status("HardwareShaders", 1), expected) << c.label;
        EXPECT_EQ(Status("HardwareShaders", 2), 5) << c.label;
    }
}

TEST_F(BeginTest, NvCombinersAndTextureShadersPassThePixelShaderCheck) {
    ForceCard(kNvCard);
    const auto lines = Begin();
    // The verdict line starts with the same word, so an empty result also rules that one out.
    EXPECT_TRUE(LinesStartingWith(lines, "WARNING:").empty());
    EXPECT_TRUE(RenderManager.perfectMode);
}

TEST_F(BeginTest, SmoothBorderIsOffAfterEveryBeginAndCannotBeEnabled) {
    Begin();
    TFlagStates* s = RenderManager.sliderShadowsFlags;
    EXPECT_EQ(s->flags, 0);
    EXPECT_EQ(s->GetStateStatus(0), 1);
    // The bit is set behind the setting's back, so that the second Begin has something to clear.
    s->flags = 1;
    Begin();
    EXPECT_EQ(s->flags, 0);
    // The status is permanent without enabled, which is what keeps the flag from being switched
    // on.
    EXPECT_EQ(s->GetStateStatus(0), 1);
}

TEST_F(BeginTest, TexCompressStateSetsTheUploadOptions) {
    ForceCard(kNvCard);
    Begin();
    // Default state 1, "16Bit+Pal8": 16-bit formats, no compression.
    EXPECT_EQ(TexUploadOptions & 6, 0);
    TSliderStates* s = RenderManager.sliderTexCompress;
    // SetState returns the state that is in force afterwards, so the result shows that the request
    // was taken.
    EXPECT_EQ(s->SetState(2), 2);
    EXPECT_EQ(TexUploadOptions & 6, 6);
    EXPECT_EQ(s->SetState(0), 0);
    // State 0 sets only the 2 of the two bits, state 1 neither and state 2 both. Going from 2 to 0
    // therefore also shows that the 4 is cleared again.
    EXPECT_EQ(TexUploadOptions & 6, 2);
}

TEST_F(BeginTest, OnlyPointSamplingAndTheMipFilterMarkTexturesForUpload) {
    Begin();
    TFlagStates* flags = RenderManager.sliderTexFlags;
    // The stamp is compared with its value at this point, since Begin and earlier tests may have
    // moved it.
    const int32_t before = TextureUploadStamp;
    int32_t old = flags->flags;
    // Dither is bit 3 and set in the default word 0x10CC08, so the flip turns it off.
    flags->flags ^= static_cast<int32_t>(kRfUseDither);
    flags->OnFlagsChanged(old);
    EXPECT_EQ(TextureUploadStamp, before);
    EXPECT_EQ(RenderFlags & kRfUseDither, 0u);
    old = flags->flags;
    // Point sampling is bit 4 and clear in the default word, so this flip turns it on. One change
    // moves the stamp by exactly one.
    flags->flags ^= static_cast<int32_t>(kRfPointSampling);
    flags->OnFlagsChanged(old);
    EXPECT_EQ(TextureUploadStamp, before + 1);
    // SetState applies the change itself; no separate OnFlagsChanged is needed as for a word
    // written by hand.
    EXPECT_EQ(RenderManager.sliderTexMipFilter->SetState(2), 2);
    EXPECT_EQ(TextureUploadStamp, before + 2);
    EXPECT_EQ((RenderFlags >> 21) & 3u, 2u);
    // A quality change that is no filter only recomputes the word.
    RenderManager.sliderTexQual->SetState(3);
    EXPECT_EQ(TextureUploadStamp, before + 2);
}

TEST_F(BeginTest, SettingChangesRebuildALoadedLandscape) {
    Begin();
    LandGridForce = 0;
    RenderManager.sliderSky->SetState(2);
    EXPECT_EQ(LandGridForce, 0) << "no map loaded";
    // Only the flag is set and no map is read; that is enough for the setting to ask for a
    // rebuild.
    LandLoaded = 1;
    // The state was 2 after the first call, so this is a real change.
    RenderManager.sliderSky->SetState(0);
    EXPECT_EQ(LandGridForce, 1);
    EXPECT_EQ(LightMapForce, 1);
    // LandLoaded is a global, and a later test must not find a map that was never loaded.
    LandLoaded = 0;
}

TEST_F(BeginTest, ProcessorReportFollowsTheFeatureWord) {
    // MMX stays from the word that SetUp forced, 3DNow is added and the others go, so four of the
    // five report lines change.
    QMX_ForceCpu(1, (1u << 5) | (1u << 7), 0);
    InitCpuFeatures();
    const auto lines = Begin();
    // The head is the blank line, the heading and the five processor lines.
    const std::vector<std::string> head(lines.begin(), lines.begin() + 7);
    const std::vector<std::string> expected = {"",
                                               "*** Looking for Advanced CPU Instructions... ",
                                               "[-] PentiumPro",
                                               "[x] Multimedia (MMX)",
                                               "[-] 3D (SSE)",
                                               "[-] 3D (SSE2)",
                                               "[x] 3D (3DNow)"};
    EXPECT_EQ(head, expected);
}

TEST_F(BeginTest, AlphaBitsComeFromTheContext) {
    // Begin receives only colour and depth bits; the alpha bits in its report are asked from GL,
    // which is made to answer 0.
    WvkTest_ForceInteger(GL_ALPHA_BITS, 0);
    const auto lines = Begin(24, 32);
    EXPECT_EQ(LinesStartingWith(lines, "ColourBits"), std::vector<std::string>{"ColourBits 24, ABits 0, ZBits 32"});
    // The fields keep the numbers passed to Begin.
    EXPECT_EQ(RenderManager.colourBits, 24);
    EXPECT_EQ(RenderManager.depthBits, 32);
}

// What loads between the start and the first frame is read as packed rows,
// as after every frame's reset: a new context's rows are 4-byte aligned.
TEST_F(BeginTest, LeavesPixelRowsPacked) {
    // Set to GL's default of 4 so that Begin has something to change. With 4 a row of 5 bytes
    // takes up 8, with 1 it takes 5, and packed data read with the wrong value comes out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    Begin();
    GLint unpack = 0, pack = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    EXPECT_EQ(unpack, 1);
    EXPECT_EQ(pack, 1);
}

}  // namespace
