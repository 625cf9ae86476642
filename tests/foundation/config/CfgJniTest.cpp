// The natives of CfgGObj, CfgIntEngine and CfgFlagsEngine called through a
// real JVM, on sliders of the test's own classes.
#include "foundation/config/GenericSlider.h"
#include "foundation/config/SliderRegistry.h"
#include "foundation/host/NativeCall.h"

#include "JvmHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Hook calls of both recording classes in the order they were made, so a case can check which
// hooks ran, in what order and with which old value.
std::vector<std::string> hookLog;

const char* const kQualityNames[] = {"Low", "Medium", "High", "Best"};
const char* const kFlagNames[] = {"Fog", "Shadows"};

// Logs the change hooks instead of acting on them. The number in an OnStateChanged entry is the
// state that was left, not the one reached.
class RecordingSlider : public TSliderStates {
public:
    using TSliderStates::TSliderStates;
    void Changed() override { hookLog.push_back("Changed"); }
    void OnStateChanged(int old) override { hookLog.push_back("OnStateChanged(" + std::to_string(old) + ")"); }
};

class RecordingFlags : public TFlagStates {
public:
    using TFlagStates::TFlagStates;
    void Changed() override { hookLog.push_back("Changed"); }
    void OnFlagsChanged(int old) override { hookLog.push_back("OnFlagsChanged(" + std::to_string(old) + ")"); }
};

// The value and name functions of a SimpleSlider with states 0..4, default
// 2, of which only the even ones are available.
int simpleState = 2;
// Codes SimpleValue was called with, in order. The list shows which natives reach the function and
// which answer without asking it.
std::vector<int> simpleCodes;
// One function answers by code: -1 reads the state, -2 gives the highest state, -3 gives the
// default, and a code of 0 or more sets the state and returns it.
int SimpleValue(int code) {
    simpleCodes.push_back(code);
    if (code == -1) return simpleState;
    if (code == -2) return 4;
    if (code == -3) return 2;
    if (code >= 0) {
        simpleState = code;
        return code;
    }
    // Codes from -4 down ask whether a state is available, with state s arriving as -s - 4. State
    // 4 comes as -8, and 8 - 4 = 4 is even, so the answer is 1; state 3 comes as -7, and 7 - 4 = 3
    // is odd, so the answer is 0.
    return (-code - 4) % 2 == 0 ? 1 : 0;
}
const char* SimpleName(int code) {
    static const char* const names[] = {"Off", "Low", "Mid", "High", "Max"};
    if (code == -1) return "TestSimple";
    return code >= 0 && code <= 4 ? names[code] : "";
}

class CfgNatives : public ::testing::Test {
protected:
    // The library is loaded before anything else, as the natives come from it. The local frame
    // then holds the references made during the case, the four classes included, so the helpers
    // need not delete theirs. The log and the printed lines are emptied so that nothing from an
    // earlier case is counted.
    void SetUp() override {
        testhost::LoadLibrary(UX7_LIB_UX7_CORE);
        env = testhost::Env();
        CurEnv = env;
        ASSERT_EQ(env->PushLocalFrame(1024), 0);
        cfg = testhost::Class("com/qorvex/ux7/engine/CfgGObj");
        ints = testhost::Class("com/qorvex/ux7/engine/CfgIntEngine");
        flags = testhost::Class("com/qorvex/ux7/engine/CfgFlagsEngine");
        gobj = testhost::Class("com/qorvex/ux7/engine/GObj");
        hookLog.clear();
        testhost::TakePrintedLines();
        // No slider of an earlier case to be found by name (a peer keeps
        // its own link).
        SliderRegistry_ReleaseAll();
    }
    // A case that expects a Java exception has to take it itself; one still pending here fails the
    // case. Popping the frame ends the local references of the case, so no jobject or jclass may
    // be kept beyond it.
    void TearDown() override {
        EXPECT_EQ(testhost::TakeException(), "");
        env->PopLocalFrame(nullptr);
        SliderRegistry_ReleaseAll();
    }

    // Asks for a pending exception straight after the call but ignores the answer: the exception
    // stays pending for TakeException, and the native's result is passed on for the case to check.
    template <class T>
    T Checked(T result) {
        env->ExceptionCheck();
        return result;
    }
    // Null has to return before GetStringUTFChars. It is also the result of a native that raised,
    // and only a few JNI functions may be called while an exception is pending.
    std::string String(jobject text) {
        if (!text) return "(null)";
        const char* utf = env->GetStringUTFChars(static_cast<jstring>(text), nullptr);
        std::string result = utf;
        env->ReleaseStringUTFChars(static_cast<jstring>(text), utf);
        return result;
    }
    jmethodID Static(jclass cls, const char* name, const char* signature) {
        jmethodID id = env->GetStaticMethodID(cls, name, signature);
        EXPECT_NE(id, nullptr) << name;
        return id;
    }

    // CfgIntEngine
    jint IntCall(const char* name, jint h) { return Checked(env->CallStaticIntMethod(ints, Static(ints, name, "(I)I"), h)); }
    jint IntCall(const char* name, jint h, jint a) {
        return Checked(env->CallStaticIntMethod(ints, Static(ints, name, "(II)I"), h, a));
    }
    bool IntPermanent(jint h) { return Checked(env->CallStaticBooleanMethod(ints, Static(ints, "IsPermanent", "(I)Z"), h)); }
    std::string IntName(jint h) {
        return String(Checked(env->CallStaticObjectMethod(ints, Static(ints, "Name", "(I)Ljava/lang/String;"), h)));
    }
    std::string NameState(jint h, jint s) {
        return String(
            Checked(env->CallStaticObjectMethod(ints, Static(ints, "NameState", "(II)Ljava/lang/String;"), h, s)));
    }

    // CfgFlagsEngine
    jint FlagInt(const char* name, jint h) { return Checked(env->CallStaticIntMethod(flags, Static(flags, name, "(I)I"), h)); }
    // Takes a bit number within the whole word, as NameFlag and the IsEnabledFlag and
    // IsPermanentFlag natives do. Get, GetDefaultFlag and Set take an index counted from the first
    // flag instead, so with first flag 2, index 1 and bit 3 are the same flag.
    jint FlagStatus(jint h, jint bit) {
        return Checked(env->CallStaticIntMethod(flags, Static(flags, "GetFlagStatus", "(II)I"), h, bit));
    }
    bool FlagBool(const char* name, jint h, jint a) {
        return Checked(env->CallStaticBooleanMethod(flags, Static(flags, name, "(II)Z"), h, a));
    }
    bool FlagSet(jint h, jint i, bool value) {
        return Checked(env->CallStaticBooleanMethod(flags, Static(flags, "Set", "(IIZ)Z"), h, i, value ? JNI_TRUE : JNI_FALSE));
    }
    std::string FlagName(jint h) {
        return String(Checked(env->CallStaticObjectMethod(flags, Static(flags, "Name", "(I)Ljava/lang/String;"), h)));
    }
    std::string NameFlag(jint h, jint bit) {
        return String(
            Checked(env->CallStaticObjectMethod(flags, Static(flags, "NameFlag", "(II)Ljava/lang/String;"), h, bit)));
    }

    jobject FindByName(const char* name) {
        jstring text = env->NewStringUTF(name);
        return Checked(env->CallStaticObjectMethod(cfg, Static(cfg, "FindByName", "(Ljava/lang/String;)Ljava/lang/Object;"), text));
    }
    // Looks the field up in the peer's own runtime class, so it serves CfgIntEngine and
    // CfgFlagsEngine peers alike.
    jint PeerHandle(jobject peer) {
        jclass cls = env->GetObjectClass(peer);
        jint h = env->GetIntField(peer, env->GetFieldID(cls, "handle", "I"));
        return h;
    }
    jint LinkCount(jint h) { return Checked(env->CallStaticIntMethod(gobj, Static(gobj, "LinkCount", "(I)I"), h)); }

    JNIEnv* env = nullptr;
    jclass cfg = nullptr, ints = nullptr, flags = nullptr, gobj = nullptr;
};

// SetState looks from the requested state downwards for an enabled one and returns the state that
// results. The slider covers 0 to 3 with default 1, and at the start only the default is enabled.
TEST_F(CfgNatives, SliderStatesStepDownToAnEnabledState) {
    auto* slider = new RecordingSlider(0, 3, 1, 0, "TestQuality", kQualityNames);
    const jint h = slider->Handle();
    EXPECT_EQ(IntName(h), "TestQuality");
    EXPECT_EQ(IntCall("FirstState", h), 0);
    EXPECT_EQ(IntCall("CountStates", h), 4);
    EXPECT_EQ(IntCall("DefaultState", h), 1);
    EXPECT_FALSE(IntPermanent(h));
    EXPECT_EQ(IntCall("GetStateStatus", h, 1), kStateEnabled);
    EXPECT_EQ(IntCall("GetStateStatus", h, 2), 0);
    EXPECT_EQ(IntCall("GetStateStatus", h, 4), kStateInvalid);

    // 3 and 2 are disabled, 1 is enabled and current: no hook.
    EXPECT_EQ(IntCall("SetState", h, 3), 1);
    EXPECT_EQ(hookLog, std::vector<std::string>{});

    // With 2 enabled, the search from 3 stops there. The state goes from 1 to 2, so both hooks run
    // and the old state logged is 1.
    slider->status[2] = kStateEnabled;
    EXPECT_EQ(IntCall("SetState", h, 3), 2);
    EXPECT_EQ(hookLog, (std::vector<std::string>{"Changed", "OnStateChanged(1)"}));
    EXPECT_EQ(IntCall("GetState", h), 2);

    hookLog.clear();
    EXPECT_EQ(IntCall("SetState", h, 7), 2);  // out of range: nothing changes
    EXPECT_EQ(IntCall("SetState", h, -1), 2);
    // Nothing enabled between the state and 'first': the default.
    slider->status[1] = 0;
    // States 1 and 0 are both disabled now, so the search finds nothing and the default 1 is set
    // although it is disabled itself.
    EXPECT_EQ(IntCall("SetState", h, 1), 1);
    EXPECT_EQ(hookLog, (std::vector<std::string>{"Changed", "OnStateChanged(2)"}));

    // The lowest state counts too: with only 0 enabled, 3 steps down to 0.
    hookLog.clear();
    slider->status[0] = kStateEnabled;
    slider->status[2] = 0;
    EXPECT_EQ(IntCall("SetState", h, 3), 0);
    EXPECT_EQ(hookLog, (std::vector<std::string>{"Changed", "OnStateChanged(1)"}));

    // With a name table, a state outside the range reads "Invalid"; once the table is gone, the
    // number itself is printed, even for 7, which is out of range.
    EXPECT_EQ(NameState(h, 2), "High");
    EXPECT_EQ(NameState(h, 7), "Invalid");
    slider->stateNames = nullptr;
    EXPECT_EQ(NameState(h, 7), "7");
}

// In a permanent slider each state in the range has the permanent bit, and the default 4 has the
// enabled bit as well. State 1 lies below the first state 2, so it is invalid rather than merely
// disabled.
TEST_F(CfgNatives, PermanentSliders) {
    auto* slider = new RecordingSlider(2, 4, 4, 1, "TestPermanent", nullptr);
    const jint h = slider->Handle();
    EXPECT_TRUE(IntPermanent(h));
    EXPECT_EQ(IntCall("GetStateStatus", h, 2), kStatePermanent);
    EXPECT_EQ(IntCall("GetStateStatus", h, 4), kStatePermanent | kStateEnabled);
    EXPECT_EQ(IntCall("GetStateStatus", h, 1), kStateInvalid);
    EXPECT_EQ(NameState(h, 3), "3");
}

// The mask 0x0C holds bits 2 and 3, so the first flag is 2 and the count is 2. The default 0x04
// sets bit 2, which is index 0. Names are counted from the first flag: bit 3 reads kFlagNames[1],
// "Shadows".
TEST_F(CfgNatives, FlagStates) {
    auto* set = new RecordingFlags(0x0C, 0x04, 0, "TestFlags", kFlagNames);
    const jint h = set->Handle();
    EXPECT_EQ(FlagName(h), "TestFlags");
    EXPECT_EQ(FlagInt("FirstFlag", h), 2);
    EXPECT_EQ(FlagInt("CountFlags", h), 2);
    EXPECT_TRUE(FlagBool("Get", h, 0));
    EXPECT_FALSE(FlagBool("Get", h, 1));
    EXPECT_TRUE(FlagBool("GetDefaultFlag", h, 0));
    EXPECT_FALSE(FlagBool("GetDefaultFlag", h, 1));
    EXPECT_TRUE(FlagBool("IsEnabledFlag", h, 2));
    EXPECT_TRUE(FlagBool("IsEnabledFlag", h, 3));
    EXPECT_FALSE(FlagBool("IsPermanentFlag", h, 2));
    EXPECT_EQ(FlagStatus(h, 5), kStateInvalid);
    EXPECT_EQ(NameFlag(h, 3), "Shadows");
    EXPECT_EQ(NameFlag(h, 1), "Invalid");

    // Index 1 is bit 3, so the word goes from 0x04 to 0x0C and the old value logged is 4. Flag
    // sets call OnFlagsChanged before Changed, the reverse of the slider's order.
    EXPECT_TRUE(FlagSet(h, 1, true));
    EXPECT_EQ(hookLog, (std::vector<std::string>{"OnFlagsChanged(4)", "Changed"}));
    EXPECT_EQ(set->flags, 0x0C);
    hookLog.clear();
    EXPECT_TRUE(FlagSet(h, 1, true));  // unchanged: only Changed
    EXPECT_EQ(hookLog, std::vector<std::string>{"Changed"});
    hookLog.clear();
    // The false here is the flag's new value, not a failure. Clearing bit 2 takes the word from 12
    // to 8, and the hook receives the old 12.
    EXPECT_FALSE(FlagSet(h, 0, false));
    EXPECT_EQ(hookLog, (std::vector<std::string>{"OnFlagsChanged(12)", "Changed"}));
    EXPECT_FALSE(FlagBool("Get", h, 0));
    EXPECT_TRUE(FlagBool("GetDefaultFlag", h, 0));  // the default stays

    // The CfgIntEngine natives take a flag set as well.
    EXPECT_EQ(IntCall("CountStates", h), 2);
}

// The only flag is bit 31, so index 0 is the only valid one. Index 1 would mean bit 32, beyond the
// 32-bit word, which is why the index must be checked before any shift.
TEST_F(CfgNatives, FlagIndexesOutsideTheSetAreRefused) {
    auto* set = new RecordingFlags(0x80000000u, 0x80000000u, 1, "TestTopFlag", nullptr);
    const jint h = set->Handle();
    EXPECT_EQ(FlagInt("FirstFlag", h), 31);
    EXPECT_TRUE(FlagBool("Get", h, 0));
    struct Case {
        const char* native;
        jint index;
    };
    for (const Case& c : {Case{"Get", 1}, Case{"GetDefaultFlag", -1}, Case{"Get", 40}}) {
        EXPECT_FALSE(FlagBool(c.native, h, c.index));
        // Taking the exception also clears the way for the next native call in the loop. The
        // message names the native that was called, so each case expects its own text.
        EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: CfgFlagsEngine." + std::string(c.native) +
                                                 ": flag index " + std::to_string(c.index) + " outside 0..0");
    }
    EXPECT_FALSE(FlagSet(h, 1, true));
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: CfgFlagsEngine.Set: flag index 1 outside 0..0");
    EXPECT_EQ(set->flags, static_cast<int32_t>(0x80000000u));
    EXPECT_EQ(hookLog, std::vector<std::string>{});
}

TEST_F(CfgNatives, SimpleSliderCodes) {
    simpleState = 2;  // the setting's state as at load
    auto* slider = new SimpleSlider(SimpleValue, SimpleName);
    ASSERT_EQ(slider->Register(), 1);
    const jint h = slider->Handle();
    // Cleared after registration, so the list compared below holds only the codes that the natives
    // ask for.
    simpleCodes.clear();
    EXPECT_EQ(IntName(h), "TestSimple");
    EXPECT_EQ(IntCall("CountStates", h), 5);
    EXPECT_EQ(IntCall("DefaultState", h), 2);
    EXPECT_EQ(IntCall("GetState", h), 2);
    EXPECT_EQ(IntCall("SetState", h, 1), 2);  // 2, not the state
    EXPECT_EQ(simpleState, 1);
    // A negative state must not reach SimpleValue, where -3 would be read as the question for the
    // default. The native answers 0 and no code is recorded.
    EXPECT_EQ(IntCall("SetState", h, -3), 0);
    EXPECT_EQ(IntCall("GetStateStatus", h, 4), kStateEnabled);
    EXPECT_EQ(IntCall("GetStateStatus", h, 3), 0);
    EXPECT_EQ(IntCall("GetStateStatus", h, -1), 0);
    // The code for this state would be below the int range, so it has to be refused before -s - 4
    // is computed. Neither this call nor the one for -1 appears in the recorded codes.
    EXPECT_EQ(IntCall("GetStateStatus", h, 0x7fffffff), 0);
    EXPECT_EQ(simpleCodes, (std::vector<int>{-2, -3, -1, 1, -8, -7}));
    EXPECT_TRUE(IntPermanent(h));
    EXPECT_EQ(IntCall("FirstState", h), 0);
    EXPECT_EQ(NameState(h, 3), "High");
    // SimpleName(-1) would give the slider's own name, so the empty text shows that -1 is not
    // taken as a state with that name.
    EXPECT_EQ(NameState(h, -1), "");
}

// The lookup ignores case and picks the peer's class by the kind of object found. A second lookup
// has to return the same peer: a new one holding its own link would raise the count from 2 to 3.
TEST_F(CfgNatives, FindByNameInAnyCaseMakesOnePeer) {
    auto* slider = new RecordingSlider(0, 1, 0, 1, "TestVisibility", nullptr);
    auto* set = new RecordingFlags(0x3, 0x1, 1, "TestRenderFlags", nullptr);
    const jint h = slider->Handle();

    jobject peer = FindByName("testVISIBILITY");
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(env->IsInstanceOf(peer, ints));
    EXPECT_EQ(PeerHandle(peer), h);
    EXPECT_EQ(LinkCount(h), 2);  // the registry's and the peer's
    jobject again = FindByName("TestVisibility");
    EXPECT_TRUE(env->IsSameObject(peer, again));
    EXPECT_EQ(LinkCount(h), 2);

    jobject flagPeer = FindByName("testrenderflags");
    ASSERT_NE(flagPeer, nullptr);
    EXPECT_TRUE(env->IsInstanceOf(flagPeer, flags));
    EXPECT_EQ(PeerHandle(flagPeer), set->Handle());

    EXPECT_EQ(FindByName("NoSuchSetting"), nullptr);
}

// A zero handle, an unknown number and an object of the wrong kind all raise the same error and
// give 0, null or false. The message names the class whose native was called, so the plain slider
// passed to Get is reported under CfgFlagsEngine. Each exception is taken before the next call.
TEST_F(CfgNatives, BadHandlesRaiseAndGiveNeutralValues) {
    auto* slider = new RecordingSlider(0, 1, 0, 0, "TestNotFlags", nullptr);
    EXPECT_EQ(IntCall("GetState", 0), 0);
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: internal pointer to object CfgIntEngine is corrupted");
    EXPECT_EQ(IntName(123456), "(null)");
    EXPECT_EQ(testhost::TakeException(), "java.lang.RuntimeException: internal pointer to object CfgIntEngine is corrupted");
    // A slider that is not a flag set.
    EXPECT_FALSE(FlagBool("Get", slider->Handle(), 0));
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: internal pointer to object CfgFlagsEngine is corrupted");
    EXPECT_EQ(FlagInt("CountFlags", 0), 0);
    EXPECT_EQ(testhost::TakeException(),
              "java.lang.RuntimeException: internal pointer to object CfgFlagsEngine is corrupted");
}

}  // namespace
