#include "vusk/regiments/Regiments.h"

#include "vusk/conf/ServerConf.h"
#include "vusk/loadout/LoadoutTable.h"
#include "vusk/run/RunExit.h"

#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/TextScanner.h"

#include <cstring>
#include <memory>
#include <string>

namespace mp {
WingRegistry Wings;
}  // namespace mp

namespace {

constexpr std::size_t kMaxWord = 39;

void Register(const char* name, int32_t wingType, int32_t side) {
    if (!mp::Wings.Add(std::make_unique<SquadRecord>(name, wingType, side))) {
        LogFormat("Maximum %d squads allowed\n", WingRegistry::kCapacity);
        EndRun(exitcode::CapacityExceeded);
    }
}

// The six skins of a side that may add a built-in row.
bool NamedBySkin(const RegimentRow& row) {
    const std::string* const red[] = {&TheConf.RedSquadEsc,  &TheConf.RedSquadPat,  &TheConf.RedSquadAtt,
                                      &TheConf.RedSquadEscC, &TheConf.RedSquadPatC, &TheConf.RedSquadAttC};
    const std::string* const blue[] = {&TheConf.BlueSquadEsc,  &TheConf.BlueSquadPat,  &TheConf.BlueSquadAtt,
                                       &TheConf.BlueSquadEscC, &TheConf.BlueSquadPatC, &TheConf.BlueSquadAttC};
    if (row.side != 1 && row.side != 2) return false;
    for (const std::string* skin : row.side == 1 ? red : blue) {
        if (*skin == row.name) return true;
    }
    return false;
}

// A wing's name heads its sections of the mission file ("[<wing>]", read
// back up to the first "]") and names its aircraft in the server's event log
// ("<aircraft>(<seat>)", read up to the first "("): a squad name holding
// either character would be read back as another name, so its wings could
// never be debriefed. Nor could the kills and losses of a name holding
// "captured", the one word by which the log marks a line as a capture before
// it looks for "shot down by" or " destroyed by".
bool CanNameWings(const std::string& name) {
    return name.find_first_of("](") == std::string::npos && name.find("captured") == std::string::npos;
}

// A wing name in an operation's own buffer; null for none.
const char* Keep(std::string& buffer, int32_t squad) {
    if (squad < 0) return nullptr;
    buffer = mp::Wings.GiveWing(squad);
    return buffer.c_str();
}

}  // namespace

int32_t WingTypeCode(const char* word) {
    static const char* const kWords[] = {"wAll", "wBomber", "wAttack", "wDBomber", "wFighter", "wTransport"};
    if (!word) return wAll;
    for (int32_t i = 0; i < 6; ++i) {
        if (std::strcmp(kWords[i], word) == 0) return i;
    }
    return wAll;
}

bool ReadWings(const char* path) {
    // None: the built-in regiments; one there but unreadable now stops.
    std::FILE* file = OpenStateFileOrStop(path);
    if (!file) return false;
    int32_t red = 0, blue = 0;
    // Lines are read 255 characters at a time; the rest of a longer line is
    // read as a line of its own.
    char piece[256];
    while (ReadText(piece, sizeof piece, file)) {
        TextScanner scan(piece);
        std::string sideWord, name, typeWord;
        if (!scan.Word(sideWord, kMaxWord) || !scan.Word(name, kMaxWord) || !scan.Word(typeWord, kMaxWord)) continue;
        const int32_t side = mp::SideCodeOfName(sideWord.c_str());
        if (side == 0 || name.size() > static_cast<std::size_t>(SquadRecord::kMaxName)) continue;
        if (!CanNameWings(name)) {
            LogText("Wings.dat: squad name ");
            LogText(name.c_str());
            LogLine(" cannot name a wing, passed over");
            continue;
        }
        Register(name.c_str(), WingTypeCode(typeWord.c_str()), side);
        ++(side == 1 ? red : blue);
    }
    std::fclose(file);
    return red > 0 && blue > 0;
}

void RegisterBuiltinRegiments() {
    for (int i = 0; i < kRegimentRowCount; ++i) {
        const RegimentRow& row = kRegimentRows[i];
        if (row.mark != RegimentMark::Named || NamedBySkin(row)) Register(row.name, row.wingType, row.side);
    }
}

namespace mp {

const char* GetOldWing(int32_t side, int32_t wingType) {
    static std::string wing;
    const int32_t squad = Wings.FirstServing(Wings.Cursor(), side, wingType);
    if (squad < 0) return GetWing(side, wingType);
    return Keep(wing, squad);
}

const char* GetWing(int32_t side, int32_t wingType) {
    static std::string wing;
    return Keep(wing, Wings.RandomServing(SquadRequest{side, wingType}));
}

const char* GetSquadWing(int32_t side, const char* name) {
    static std::string wing;
    return Keep(wing, Wings.FirstNamed(side, name));
}

}  // namespace mp
