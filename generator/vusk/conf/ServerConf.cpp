#include "vusk/conf/ServerConf.h"

#include "vusk/messages/MessageTable.h"
#include "vusk/run/RunExit.h"

#include "common/files/StateFile.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/AsciiCase.h"
#include "common/text/TextScanner.h"

#include "platform/CrtRand.h"
#include "platform/PathResolve.h"

#include <cstring>

ServerConf TheConf;

namespace {

// ---- Lines and headers ----

// A header starts its line; case does not count over the header's length.
bool BeginsWithHeader(const std::string& line, const char* header) {
    const std::size_t n = std::strlen(header);
    if (line.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (ascii::Lower(line[i]) != ascii::Lower(header[i])) return false;
    }
    return true;
}

bool Contains(const std::string& line, const char* key) { return line.find(key) != std::string::npos; }

// The next line of conf.dat, with its line end; false at the end of the
// file. 'number' counts the lines read. A line that holds a NUL refuses
// the file with the run's own failure code ('rewrite', the new version
// being written, thrown away): its text would end there, as the C string
// functions read it, and a generate run would write it back cut.
bool ReadConfLine(std::FILE* file, std::string& line, int32_t& number, StateFile* rewrite = nullptr) {
    bool heldNul = false;
    const bool read = ReadLine(file, line, heldNul);
    if (read || heldNul) ++number;
    if (heldNul) {
        std::fclose(file);
        if (rewrite) rewrite->Abandon();
        LogFormat("NUL character in conf.dat: line %d\n", static_cast<int>(number));
        EndRun(OwnFailureCode());
    }
    return read;
}

// conf.dat line by line, without line ends. At the end of the file the last
// line read stays current, as the day list's rule needs.
class ConfLines {
public:
    explicit ConfLines(std::FILE* file) : file_(file) {}
    bool Next() {
        std::string next;
        if (!ReadConfLine(file_, next, number_)) return false;
        line = WithoutLineEnd(next.c_str());
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
    std::string line;

private:
    std::FILE* file_;
    int32_t number_ = 0;
};

// conf.dat refused: the message, then the line it is about. The refusals of
// the file's form (a first line that is not "[$select]", no language line)
// are failures before any work, code 0; the program's own checks (a header
// or a line missing, a value too long, a name that leaves its folder, no
// missions per day or days, a day off the calendar) end with the run's own
// failure code: a generate run never ends with a written mission's.
[[noreturn]] void RefuseConfAs(int32_t code, std::FILE* file, const char* message, const std::string* line = nullptr) {
    if (file) std::fclose(file);
    LogText(message);
    if (line) LogLine(QuotedLine(*line).c_str());
    EndRun(code);
}

[[noreturn]] void RefuseConf(std::FILE* file, const char* message, const std::string* line = nullptr) {
    RefuseConfAs(OwnFailureCode(), file, message, line);
}

// conf.dat ends before a header or line that its reader needs.
const char kNoMissions[] = "conf.dat: [$missions] header was expected\n";
const char kNoLocale[] = "conf.dat: [$locale] header was expected\n";
const char kNoData[] = "conf.dat: [$data] header was expected\n";
const char kIncomplete[] = "conf.dat: [$data] section is incomplete\n";

// Reads the next line, which must exist; 'missing' is the message when the
// file ends first.
void NextOrRefuse(std::FILE* file, ConfLines& lines, const char* missing) {
    if (!lines.Next()) RefuseConf(file, missing);
}

// ---- Option values ----

bool ReadNumber(const char* value, int32_t& number) { return TextScanner(value).Int(number); }

// The characters up to a blank, the line's end or the end: "%[^ \n]".
std::string WordValue(const char* value) { return std::string(value, std::strcspn(value, " \n")); }

using Apply = bool (*)(ServerConf& conf, const char* value);  // false: the value does not fit

bool SetMpd(ServerConf& c, const char* v) {
    if (ReadNumber(v, c.MPD) && (c.MPD > 100 || c.MPD < 0)) c.MPD = 0;
    return true;
}

bool SetSlowFire(ServerConf& c, const char* v) {
    double value;
    if (TextScanner(v).Real(value)) {
        c.SlowFire = static_cast<float>(value);
        if (c.SlowFire > 100.0f || c.SlowFire < 0.5f) c.SlowFire = 5.0f;
    }
    return true;
}

template <double ServerConf::*Field>
bool SetDirection(ServerConf& c, const char* v) {
    int32_t degrees;
    if (ReadNumber(v, degrees)) c.*Field = degrees;
    return true;
}

bool SetAiSkill(ServerConf& c, const char* v) {
    if (ReadNumber(v, c.AIskill)) {
        if (c.AIskill > 3) c.AIskill = 3;
        if (c.AIskill < 0 && c.AIskill != -1) c.AIskill = 0;
    }
    return true;
}

template <int32_t ServerConf::*Field>
bool SetAttackCount(ServerConf& c, const char* v) {
    if (ReadNumber(v, c.*Field) && c.*Field == -1) c.*Field = RandomAttackCount();
    return true;
}

template <int32_t ServerConf::*Field>
bool SetEscortCount(ServerConf& c, const char* v) {
    if (ReadNumber(v, c.*Field) && c.*Field == -1) c.*Field = RandomEscortCount();
    return true;
}

// A blank right after the colon gives an empty key, not none.
template <std::optional<std::string> ServerConf::*Field>
bool SetPlaneKey(ServerConf& c, const char* v) {
    const std::string key = WordValue(v);
    if (key.size() > ServerConf::kMaxPlaneKey) return false;
    c.*Field = key;
    return true;
}

// A blank right after the colon leaves the skin as it is.
template <std::string ServerConf::*Field>
bool SetSquad(ServerConf& c, const char* v) {
    const std::string squad = WordValue(v);
    if (squad.size() > ServerConf::kMaxSquad) return false;
    if (!squad.empty()) c.*Field = squad;
    return true;
}

template <bool ServerConf::*Field>
bool SetFlag(ServerConf& c, const char*) {
    c.*Field = true;
    return true;
}

template <int32_t Kind>
bool SetKind(ServerConf& c, const char*) {
    c.missionKind = Kind;
    return true;
}

bool SendPatrol(ServerConf& c, const char*) {
    static const int32_t kKinds[4] = {MissionKind::Patrol, MissionKind::ReconCarrier, MissionKind::ReconIntercept,
                                      MissionKind::ReconBase};
    c.missionKind = kKinds[CrtRand() % 4];
    return true;
}

bool RandomBlue(ServerConf& c, const char*) {
    c.blueAttackType = RandomBlueAttackType();
    return true;
}

bool RandomRed(ServerConf& c, const char*) {
    c.redAttackType = RandomRedAttackType();
    return true;
}

template <int32_t Type>
bool SetRedType(ServerConf& c, const char*) {
    c.redAttackType = Type;
    return true;
}

template <int32_t Type>
bool SetBlueType(ServerConf& c, const char*) {
    c.blueAttackType = Type;
    return true;
}

template <int32_t Size>
bool SetQuick(ServerConf& c, const char*) {
    c.quickSize = Size;
    return true;
}

template <int32_t Mode>
bool SetCarrier(ServerConf& c, const char*) {
    c.carrierBattle = true;
    c.redAttackType = 4;
    c.blueAttackType = 4;
    c.carrierMode = Mode;
    return true;
}

bool SetRedRecon(ServerConf& c, const char*) {
    c.redRecon = 1;
    c.redAttackType = 0;
    return true;
}

bool SetBlueRecon(ServerConf& c, const char*) {
    c.blueRecon = 1;
    c.blueAttackType = 0;
    return true;
}

struct OptionKey {
    const char* key;
    Apply apply;
};

// The option keys in the order they are tried: the first key that a line
// contains (case counts, anywhere in the line) is the line's only option.
// The order decides between keys that stand in one line: "pAttRed:He111" sets
// the Red attack plane, "RedSquadGen:Ju87x" the Blue attack type.
const OptionKey kOptionKeys[] = {
    {"MPD:", SetMpd},
    {"SlowFire:", SetSlowFire},
    {"RedDir:", SetDirection<&ServerConf::RedDir>},
    {"BlueDir:", SetDirection<&ServerConf::BlueDir>},
    {"AIskill:", SetAiSkill},
    {"nAttRed:", SetAttackCount<&ServerConf::nAttRed>},
    {"nAttRedC:", SetAttackCount<&ServerConf::nAttRedC>},
    {"nAttBlue:", SetAttackCount<&ServerConf::nAttBlue>},
    {"nAttBlueC:", SetAttackCount<&ServerConf::nAttBlueC>},
    {"nEscRed:", SetEscortCount<&ServerConf::nEscRed>},
    {"nEscRedC:", SetEscortCount<&ServerConf::nEscRedC>},
    {"nEscBlue:", SetEscortCount<&ServerConf::nEscBlue>},
    {"nEscBlueC:", SetEscortCount<&ServerConf::nEscBlueC>},
    {"nPatRed:", SetEscortCount<&ServerConf::nPatRed>},
    {"nPatRedC:", SetEscortCount<&ServerConf::nPatRedC>},
    {"nPatBlue:", SetEscortCount<&ServerConf::nPatBlue>},
    {"nPatBlueC:", SetEscortCount<&ServerConf::nPatBlueC>},
    // No key sets pEscBlue: the land war's Blue escort is always picked by weight.
    {"pAttRed:", SetPlaneKey<&ServerConf::pAttRed>},
    {"pAttRedC:", SetPlaneKey<&ServerConf::pAttRedC>},
    {"pAttBlue:", SetPlaneKey<&ServerConf::pAttBlue>},
    {"pAttBlueC:", SetPlaneKey<&ServerConf::pAttBlueC>},
    {"pEscRed:", SetPlaneKey<&ServerConf::pEscRed>},
    {"pEscRedC:", SetPlaneKey<&ServerConf::pEscRedC>},
    {"pEscBlueC:", SetPlaneKey<&ServerConf::pEscBlueC>},
    {"pPatRed:", SetPlaneKey<&ServerConf::pPatRed>},
    {"pPatRedC:", SetPlaneKey<&ServerConf::pPatRedC>},
    {"pPatBlue:", SetPlaneKey<&ServerConf::pPatBlue>},
    {"pPatBlueC:", SetPlaneKey<&ServerConf::pPatBlueC>},
    {"DiDmode", SetFlag<&ServerConf::DiDmode>},
    {"AIvsRed", SetFlag<&ServerConf::AIvsRed>},
    {"AttackIsland", SetKind<MissionKind::AttackIsland>},
    {"AttackCarrier", SetKind<MissionKind::AttackCarrier>},
    {"SendPatrol", SendPatrol},
    {"ReconCarrier", SetKind<MissionKind::ReconCarrier>},
    {"ReconConvoy", SetKind<MissionKind::ReconConvoy>},
    {"ReconBase", SetKind<MissionKind::ReconBase>},
    {"ReconIntercept", SetKind<MissionKind::ReconIntercept>},
    {"AttackConvoy", SetKind<MissionKind::AttackConvoy>},
    {"ProtectConvoy", SetKind<MissionKind::ProtectConvoy>},
    {"Scramble", SetKind<MissionKind::Scramble>},
    {"AIvsBlue", SetFlag<&ServerConf::AIvsBlue>},
    {"RandomBlue", RandomBlue},
    {"RandomRed", RandomRed},
    {"He111", SetBlueType<1>},
    {"RedJABO", SetRedType<4>},
    {"UX7", SetRedType<2>},
    {"BlueJABO", SetBlueType<4>},
    {"Ju87", SetBlueType<3>},
    {"Quick:16x16", SetQuick<16>},
    {"Quick:12x12", SetQuick<12>},
    {"Quick:8x8", SetQuick<8>},
    {"Quick:6x6", SetQuick<6>},
    {"Quick:4x4", SetQuick<4>},
    {"HostChoice", SetQuick<1>},
    {"CarrierBattle", SetCarrier<0>},
    {"RedCarrierRaid", SetCarrier<1>},
    {"BlueCarrierRaid", SetCarrier<2>},
    {"RedRec", SetRedRecon},
    {"BlueRec", SetBlueRecon},
    {"RedSquadEsc:", SetSquad<&ServerConf::RedSquadEsc>},
    {"RedSquadEscC:", SetSquad<&ServerConf::RedSquadEscC>},
    {"RedSquadPat:", SetSquad<&ServerConf::RedSquadPat>},
    {"RedSquadPatC:", SetSquad<&ServerConf::RedSquadPatC>},
    {"RedSquadAtt:", SetSquad<&ServerConf::RedSquadAtt>},
    {"RedSquadAttC:", SetSquad<&ServerConf::RedSquadAttC>},
    {"RedSquadGen:", SetSquad<&ServerConf::RedSquadGen>},
    {"BlueSquadGen:", SetSquad<&ServerConf::BlueSquadGen>},
    {"BlueSquadEsc:", SetSquad<&ServerConf::BlueSquadEsc>},
    {"BlueSquadEscC:", SetSquad<&ServerConf::BlueSquadEscC>},
    {"BlueSquadPat:", SetSquad<&ServerConf::BlueSquadPat>},
    {"BlueSquadPatC:", SetSquad<&ServerConf::BlueSquadPatC>},
    {"BlueSquadAtt:", SetSquad<&ServerConf::BlueSquadAtt>},
    {"BlueSquadAttC:", SetSquad<&ServerConf::BlueSquadAttC>},
};

// The debrief form reads only these, each tested on every line, in this
// order (the last carrier word found wins).
const char* const kDebriefKeys[] = {"DiDmode",  "CarrierBattle", "BlueCarrierRaid", "RedCarrierRaid",
                                    "RedDir:",  "BlueDir:",      "AttackConvoy",    "ProtectConvoy"};

const OptionKey* FindOptionKey(const char* key) {
    for (const OptionKey& option : kOptionKeys) {
        if (std::strcmp(option.key, key) == 0) return &option;
    }
    return nullptr;
}

bool ApplyKey(const OptionKey& option, const std::string& line, std::size_t at) {
    return option.apply(TheConf, line.c_str() + at + std::strlen(option.key));
}

// False when the line's value does not fit its field.
bool ReadOptionLine(const std::string& line) {
    for (const OptionKey& option : kOptionKeys) {
        const std::size_t at = line.find(option.key);
        if (at != std::string::npos) return ApplyKey(option, line, at);
    }
    return true;
}

void ReadDebriefOptionLine(const std::string& line) {
    for (const char* key : kDebriefKeys) {
        const std::size_t at = line.find(key);
        if (at != std::string::npos) ApplyKey(*FindOptionKey(key), line, at);
    }
}

// ---- The [$locale] language line ----

void SelectMessages(const std::string& line) {
    const char* prefix = "US_";
    if (Contains(line, "USSR")) prefix = "SU_";
    if (Contains(line, "Pacific")) prefix = "(N)Zemt_";
    static const struct {
        const char* word;
        int32_t language;
    } kLanguages[] = {{"Russian", mp::language::Russian}, {"German", mp::language::German},
                      {"French", mp::language::French},   {"Czech", mp::language::Czech},
                      {"Polish", mp::language::Polish},   {"Hungarian", mp::language::Hungarian}};
    int32_t language = mp::language::English;
    for (const auto& entry : kLanguages) {
        if (Contains(line, entry.word)) {
            language = entry.language;
            break;
        }
    }
    mp::Messages.SetPrefix(prefix);
    mp::Messages.Load(language);
}

// A name from conf.dat that names a file must stay below its folder.
void RequireContained(std::FILE* file, const std::string& name) {
    std::string why;
    if (name.empty() || platform::IsContainedName(name, &why)) return;
    if (file) std::fclose(file);
    LogText("Refused file name ");
    LogText(name.c_str());
    LogText(": ");
    LogLine(why.c_str());
    EndRun(OwnFailureCode());
}

const char kTooLong[] = "Value too long in conf.dat:";

}  // namespace

void ReadServerConf(std::FILE* file, ConfForm form) {
    ConfLines lines(file);
    const bool first = lines.Next();
    if (form == ConfForm::Generate && (!first || !BeginsWithHeader(lines.line, "[$select]"))) {
        RefuseConfAs(exitcode::Generated, file, "Expected [$select], received:", &lines.line);
    }
    if (!first) RefuseConf(file, kNoMissions);

    // Options.
    for (NextOrRefuse(file, lines, kNoMissions); !BeginsWithHeader(lines.line, "[$missions]");
         NextOrRefuse(file, lines, kNoMissions)) {
        if (form == ConfForm::Debrief) {
            ReadDebriefOptionLine(lines.line);
        } else if (!ReadOptionLine(lines.line)) {
            RefuseConf(file, kTooLong, &lines.line);
        }
    }

    // The mission list: every line up to [$locale], blank ones included.
    for (NextOrRefuse(file, lines, kNoLocale); !BeginsWithHeader(lines.line, "[$locale]");
         NextOrRefuse(file, lines, kNoLocale)) {
        ++TheConf.missionCount;
        const std::size_t start = lines.line.find_first_not_of(" \t");
        TheConf.lastMissionLine = start == std::string::npos ? std::string() : lines.line.substr(start);
        if (TheConf.lastMissionLine.size() > ServerConf::kMaxPath) RefuseConf(file, kTooLong, &lines.line);
    }

    // [$data]: database, language, missions per day, days.
    do {
        NextOrRefuse(file, lines, kNoData);
    } while (!BeginsWithHeader(lines.line, "[$data]"));
    NextOrRefuse(file, lines, kIncomplete);
    std::string database;
    bool tooLong = false;
    if (TextScanner(lines.line.c_str()).Word(database, ServerConf::kMaxPath, &tooLong)) {
        TheConf.databaseName = database;
    } else if (tooLong) {
        RefuseConf(file, kTooLong, &lines.line);
    }
    RequireContained(file, TheConf.databaseName);

    NextOrRefuse(file, lines, kIncomplete);
    if (!Contains(lines.line, "lang")) {
        RefuseConfAs(exitcode::Generated, file, "Language settings not found in confXX.ini\n", &lines.line);
    }
    SelectMessages(lines.line);

    NextOrRefuse(file, lines, kIncomplete);
    if (TheConf.MPD == 0) ReadNumber(lines.line.c_str(), TheConf.MPD);

    // One day per line up to a line beginning with "[", which is stored too
    // and left out of the count. A file that ends first reads its last line
    // again until the list is full.
    int32_t k = 0;
    while (!(lines.line.size() > 0 && lines.line[0] == '[') && k < ServerConf::kMaxDays) {
        lines.Next();
        ReadNumber(lines.line.c_str(), TheConf.dates[k]);
        ++k;
    }
    TheConf.dayCount = k - 1;
    // The lines after the days are read too, for a NUL in any line.
    while (lines.Next()) {
    }
    std::fclose(file);

    // Without missions per day or days there is no date to give a mission.
    if (TheConf.MPD < 1) {
        LogFormat("Wrong number of missions per day in conf.dat: %d\n", static_cast<int>(TheConf.MPD));
        EndRun(OwnFailureCode());
    }
    if (TheConf.dayCount < 1) {
        LogLine("No campaign days in conf.dat");
        EndRun(OwnFailureCode());
    }
    DeriveDates(TheConf.missionCount);

    if (form == ConfForm::Debrief) {
        RequireContained(nullptr, TheConf.lastMissionLine);
        TheConf.playedMissionPath = TheConf.campaignDir + TheConf.lastMissionLine;
    }
}

void DeriveDates(int32_t n) {
    const int32_t last = TheConf.dayCount - 1;
    int32_t day = n / TheConf.MPD;
    if (day > last) day = last;
    TheConf.endDate = TheConf.dates[last];
    TheConf.currentDate = TheConf.dates[day];
    TheConf.slot = n % TheConf.MPD;
}

bool CompletesCampaign() { return TheConf.currentDate == TheConf.endDate && TheConf.slot >= TheConf.MPD - 1; }

namespace {

// Lines of the server's own settings that the rewrite leaves out.
bool DroppedOnRewrite(const std::string& line) {
    return Contains(line, "MPD") || Contains(line, "DiD") || Contains(line, "AIskill") || Contains(line, "AIvs");
}

// NewConf.dat written from conf.dat; a conf.dat that ends before one of its
// headers is refused, and NewConf.dat is thrown away. A read of conf.dat
// that fails stops the run (ReadLine of TextIo.h): it is no end of the file.
class ConfRewrite {
public:
    ConfRewrite(std::FILE* in, StateFile& out) : in_(in), out_(out) {}

    // The next line of conf.dat, with its line end; it must exist
    // ('missing' is the message when the file ends first).
    const std::string& Next(const char* missing) {
        if (!Read()) {
            std::fclose(in_);
            out_.Abandon();
            LogText(missing);
            EndRun(OwnFailureCode());
        }
        return line_;
    }
    const std::string& Line() const { return line_; }
    void Write(const std::string& text) { out_.Write(text.c_str()); }
    // The rest of conf.dat, line by line; false at its end.
    bool NextRemaining() { return Read(); }

private:
    bool Read() { return ReadConfLine(in_, line_, number_, &out_); }

    std::FILE* in_;
    StateFile& out_;
    std::string line_;
    int32_t number_ = 0;
};

// conf.dat becomes a copy of NewConf.dat (as the run has written it) in one
// step. NewConf.dat is the run's new version: one it cannot read now stops
// the run, as any state file that is there and cannot be read.
bool ReplaceConf(const char* confPath) {
    std::string bytes;
    if (ReadStateFile("NewConf.dat", bytes) != StateRead::kRead) StopUnreadableStateFile("NewConf.dat");
    StateFile conf;
    conf.SetLast();  // it names the mission the server plays next
    if (!conf.Open(confPath)) return false;
    conf.WriteBytes(bytes);
    return conf.Commit();
}

}  // namespace

void RewriteServerConf(const char* confPath, const char* missionName) {
    // The rewrite is the run's last step: a failure here ends with the run's
    // own failure code, not the 0 of a failure before any work, since the
    // mission written waits in the commit and goes with it (0 would tell the
    // server that it is there). One that is there but cannot be opened now
    // stops the run; the one the run read gone is refused as a conf.dat
    // that does not open.
    std::FILE* in = OpenStateFileOrStop(confPath);
    if (!in) {
        LogText("Can't open ");
        LogLine(confPath);
        EndRun(OwnFailureCode());
    }
    // A folder in its place is a file that cannot be created, as on the
    // target (the new version would only fail to take its place).
    StateFile out;
    if (platform::FolderExists(platform::ResolveName("", "NewConf.dat")) || !out.Open("NewConf.dat")) {
        std::fclose(in);
        LogText("Can't open NewConf.dat");
        EndRun(OwnFailureCode());
    }
    ConfRewrite conf(in, out);

    // [$select] and its options, earlier "complete" lines included.
    while (!BeginsWithHeader(conf.Next(kNoMissions), "[$missions]")) conf.Write(conf.Line());
    if (CompletesCampaign()) conf.Write("  complete 1\n");

    // The mission list, with the new mission last.
    conf.Write(conf.Line());
    while (!BeginsWithHeader(conf.Next(kNoLocale), "[$locale]")) conf.Write(conf.Line());
    conf.Write(std::string(missionName) + ".mis\n");

    // [$locale] without the settings that conf.dat's own keys give.
    do {
        if (!DroppedOnRewrite(conf.Line())) conf.Write(conf.Line());
    } while (!BeginsWithHeader(conf.Next(kNoData), "[$data]"));

    // [$data]: header, database and language as they are, then the missions
    // per day in force.
    conf.Write(conf.Line());
    conf.Write(conf.Next(kIncomplete));
    conf.Write(conf.Next(kIncomplete));
    conf.Next(kIncomplete);
    char mpd[32];
    std::snprintf(mpd, sizeof mpd, "  %d\n", static_cast<int>(TheConf.MPD));
    conf.Write(mpd);
    while (conf.NextRemaining()) {
        if (!DroppedOnRewrite(conf.Line())) conf.Write(conf.Line());
    }

    std::fclose(in);
    // Neither file is put in place when either cannot be written: the run's
    // commit then refuses, and names it.
    if (!out.Commit()) {
        LogLine("Can't write NewConf.dat: conf.dat is left as it was");
        return;
    }
    if (!ReplaceConf(confPath)) {
        LogText("Can't copy NewConf.dat over ");
        LogLine(confPath);
    }
}

int32_t RandomEscortCount() {
    static const int32_t kCounts[5] = {0, 2, 4, 6, 8};
    return kCounts[CrtRand() % 5];
}

int32_t RandomAttackCount() {
    static const int32_t kCounts[5] = {0, 3, 4, 6, 9};
    return kCounts[CrtRand() % 5];
}

int32_t RandomRedAttackType() {
    static const int32_t kTypes[4] = {0, 2, 4, 5};
    return kTypes[CrtRand() % 4];
}

int32_t RandomBlueAttackType() {
    static const int32_t kTypes[4] = {0, 3, 4, 1};
    return kTypes[CrtRand() % 4];
}
