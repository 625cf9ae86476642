// The Linux display stand-in: a fake list of modes. Nothing here touches the
// real display.
#include "platform/Display.h"
#include "platform/DisplayTest.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Answers the Win32 display-mode calls from one in-memory state: a list of modes, the current mode
// and a registry mode. The W32_ calls load that state, force a result or read back what was asked
// for, while the two Win32 calls enumerate the list and move the current mode. The helpers take no
// lock themselves, so each exported function holds displayLock while it uses the state.
const W32_DisplayMode kBuiltInModes[] = {
    {640, 480, 32, 60, 0, DISP_CHANGE_SUCCESSFUL, DISP_CHANGE_SUCCESSFUL},
    {800, 600, 32, 60, 0, DISP_CHANGE_SUCCESSFUL, DISP_CHANGE_SUCCESSFUL},
    {1024, 768, 32, 60, 0, DISP_CHANGE_SUCCESSFUL, DISP_CHANGE_SUCCESSFUL},
    {1024, 768, 32, 85, 0, DISP_CHANGE_SUCCESSFUL, DISP_CHANGE_SUCCESSFUL},
};

struct FakeDisplay {
    std::vector<W32_DisplayMode> modes;
    W32_DisplayMode current{};
    W32_DisplayMode registry{};
    bool hasCurrent = false;
    LONG changeResult = DISP_CHANGE_SUCCESSFUL;
    int changeCount = 0;
    DEVMODEA lastChange{};

    // The 4 is the table's length and the 2 its starting entry, 1024x768 at 60 Hz;
    // W32_ResetDisplay passes the same pair, so a change to the table must update both.
    FakeDisplay() { Set(kBuiltInModes, 4, 2); }

    void Set(const W32_DisplayMode* list, int count, int currentIndex) {
        // A negative count gives an empty list. An index outside the list leaves no current mode,
        // and both saved modes are then zeroed.
        modes.assign(list, list + (count > 0 ? count : 0));
        hasCurrent = currentIndex >= 0 && currentIndex < count;
        current = hasCurrent ? modes[static_cast<size_t>(currentIndex)] : W32_DisplayMode{};
        // Mode changes never write this copy, so a change with a null record can return to it.
        registry = current;
        changeResult = DISP_CHANGE_SUCCESSFUL;
        changeCount = 0;
        std::memset(&lastChange, 0, sizeof lastChange);
    }
};

std::mutex displayLock;

FakeDisplay& Display() {
    static FakeDisplay display;
    return display;
}

void Fill(const W32_DisplayMode& mode, DEVMODEA* out) {
    std::memset(out, 0, sizeof *out);
    out->dmSize = sizeof *out;
    out->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY |
                    DM_DISPLAYORIENTATION;
    out->dmBitsPerPel = mode.bits;
    out->dmPelsWidth = mode.width;
    out->dmPelsHeight = mode.height;
    out->dmDisplayFlags = mode.flags;
    out->dmDisplayFrequency = mode.frequency;
}

bool SameSize(const W32_DisplayMode& mode, const DEVMODEA& record) {
    return mode.width == record.dmPelsWidth && mode.height == record.dmPelsHeight && mode.bits == record.dmBitsPerPel;
}

// What a test of the record answers.
LONG TestRecord(const FakeDisplay& display, const DEVMODEA& record) {
    // Without a rate, the first mode of the same size decides. With the built-in list, 1024x768x32
    // at 85 Hz passes over the 60 Hz entry and answers the fourth entry's testResult; at 75 Hz
    // nothing matches and the answer is DISP_CHANGE_BADMODE.
    const bool anyRate = !(record.dmFields & DM_DISPLAYFREQUENCY) || record.dmDisplayFrequency == 0;
    for (const W32_DisplayMode& mode : display.modes) {
        if (!SameSize(mode, record)) continue;
        if (anyRate) return mode.defaultRateResult;
        if (mode.frequency == record.dmDisplayFrequency) return mode.testResult;
    }
    return DISP_CHANGE_BADMODE;
}

}  // namespace

extern "C" {

BOOL EnumDisplaySettingsA(LPCSTR, DWORD modeNumber, DEVMODEA* mode) {
    if (!mode) return FALSE;
    std::lock_guard<std::mutex> guard(displayLock);
    FakeDisplay& display = Display();
    // The two special numbers must be handled before the range check, which would refuse them as
    // past the end of the list.
    if (modeNumber == ENUM_CURRENT_SETTINGS || modeNumber == ENUM_REGISTRY_SETTINGS) {
        if (!display.hasCurrent) return FALSE;
        Fill(modeNumber == ENUM_CURRENT_SETTINGS ? display.current : display.registry, mode);
        return TRUE;
    }
    if (modeNumber >= display.modes.size()) return FALSE;
    Fill(display.modes[modeNumber], mode);
    return TRUE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    std::lock_guard<std::mutex> guard(displayLock);
    FakeDisplay& display = Display();
    // A test returns here, so it is neither counted nor recorded and ignores the forced result.
    if (mode && (flags & CDS_TEST)) return TestRecord(display, *mode);
    display.changeCount++;
    if (mode) {
        display.lastChange = *mode;
    } else {
        std::memset(&display.lastChange, 0, sizeof display.lastChange);
    }
    // A forced failure also applies to a null record. The attempt is already counted and recorded,
    // but the current mode stays.
    if (display.changeResult != DISP_CHANGE_SUCCESSFUL) return display.changeResult;
    if (!mode) {
        display.current = display.registry;
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (TestRecord(display, *mode) != DISP_CHANGE_SUCCESSFUL) return DISP_CHANGE_BADMODE;
    display.current.width = mode->dmPelsWidth;
    display.current.height = mode->dmPelsHeight;
    display.current.bits = mode->dmBitsPerPel;
    display.current.frequency = mode->dmDisplayFrequency;
    display.current.flags = mode->dmDisplayFlags;
    display.hasCurrent = true;
    return DISP_CHANGE_SUCCESSFUL;
}

void W32_SetDisplayModes(const W32_DisplayMode* modes, int count, int current) {
    std::lock_guard<std::mutex> guard(displayLock);
    // A null list counts as empty, whatever count says.
    Display().Set(modes, modes ? count : 0, current);
}

void W32_ResetDisplay(void) {
    std::lock_guard<std::mutex> guard(displayLock);
    Display().Set(kBuiltInModes, 4, 2);
}

void W32_SetDisplayChangeResult(LONG result) {
    std::lock_guard<std::mutex> guard(displayLock);
    // Stays in force for later changes until the mode list is set or reset.
    Display().changeResult = result;
}

int W32_DisplayChangeCount(void) {
    std::lock_guard<std::mutex> guard(displayLock);
    return Display().changeCount;
}

DEVMODEA W32_LastDisplayChange(void) {
    std::lock_guard<std::mutex> guard(displayLock);
    return Display().lastChange;
}

}  // extern "C"
