// The roster's files: "Squadron.dat", "Archive.dat" with its hospital and
// its rewrite through "Archive2.dat", and "DeadAces.dat".
#include "qarn/roster/Roster.h"

#include "common/files/CutShort.h"
#include "common/files/DataName.h"
#include "common/files/FileCommit.h"
#include "common/files/StateFile.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/TextScanner.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// DeadAces.dat is read in pieces of up to 127 characters.
const int kAceLineSize = 128;

bool StartsWith(const std::string& line, const char* key) { return line.compare(0, std::strlen(key), key) == 0; }

// The lines of pilot records as the roster files hold them. What the lines
// before "NMEDALS: " gather stays from one record to the next, as it was
// read: a record that leaves out a line keeps the value of the record before
// (all but ground victories and the first name are reset by "FIRST NAME: ").
class PilotLines {
public:
    enum class Kind {
        Other,    // ignored
        Pending,  // gathered for the record's NMEDALS line
        Row,      // written into the row at once
        End,      // the dashed line that ends a record
    };

    PilotLines(std::string path, int32_t side) : path_(std::move(path)), side_(side) {}

    static Kind KindOf(const std::string& line) {
        if (StartsWith(line, "------")) return Kind::End;
        for (const char* key : {"PHOTO: ", "NMEDALS: ", "EVENT: "}) {
            if (StartsWith(line, key)) return Kind::Row;
        }
        for (const char* key : {"FIRST NAME: ", "LAST NAME: ", "DATE OF BIRTH: ", "PLACE OF BIRTH: ", "RANK: ",
                                "SORTIES: ", "KILLS: ", "GROUND: "}) {
            if (StartsWith(line, key)) return Kind::Pending;
        }
        return Kind::Other;
    }

    // One line without its line end; 'row' is needed by Row lines only.
    void Apply(const std::string& line, PilotRecord* row) {
        if (StartsWith(line, "FIRST NAME: ")) {
            Text(line, "FIRST NAME: ", first_, PilotRecord::kFirstNameSize);
            last_.clear();
            birthDate_.clear();
            place_.clear();
            rank_ = sorties_ = kills_ = 0;
        } else if (StartsWith(line, "LAST NAME: ")) {
            Text(line, "LAST NAME: ", last_, PilotRecord::kLastNameSize);
        } else if (StartsWith(line, "DATE OF BIRTH: ")) {
            Text(line, "DATE OF BIRTH: ", birthDate_, PilotRecord::kBirthDateSize);
        } else if (StartsWith(line, "PLACE OF BIRTH: ")) {
            Text(line, "PLACE OF BIRTH: ", place_, PilotRecord::kPlaceSize);
        } else if (StartsWith(line, "RANK: ")) {
            Number(line, "RANK: ", rank_);
        } else if (StartsWith(line, "SORTIES: ")) {
            Number(line, "SORTIES: ", sorties_);
        } else if (StartsWith(line, "KILLS: ")) {
            Number(line, "KILLS: ", kills_);
        } else if (StartsWith(line, "GROUND: ")) {
            Number(line, "GROUND: ", ground_);
        } else if (row && StartsWith(line, "PHOTO: ")) {
            std::string photo;
            if (Text(line, "PHOTO: ", photo, PilotRecord::kPhotoSize)) {
                CopyText(row->photo, photo.c_str());
            }
        } else if (row && StartsWith(line, "NMEDALS: ")) {
            Number(line, "NMEDALS: ", medals_);
            row->Set(first_.c_str(), last_.c_str(), place_.c_str(), birthDate_.c_str(), rank_, sorties_, kills_,
                     ground_, medals_, side_);
        } else if (row && StartsWith(line, "EVENT: ")) {
            std::string event;
            if (Text(line, "EVENT: ", event, PilotRecord::kEventSize)) row->AddEventLine(event.c_str());
        }
    }

private:
    // "<key>%[^\n]": the text after the key and any blanks, at least one
    // character. A text longer than its field is refused.
    bool Text(const std::string& line, const char* key, std::string& value, int fieldSize) const {
        TextScanner s(line.c_str());
        std::string text;
        if (!s.Literal(key) || !s.Until(text, "\n")) return false;
        if (text.size() >= static_cast<std::size_t>(fieldSize)) {
            LogText("Field too long in ");
            LogText(path_.c_str());
            LogText(":\n");
            LogLine(QuotedLine(line).c_str());
            FatalError();
        }
        value = text;
        return true;
    }

    static void Number(const std::string& line, const char* key, int32_t& value) {
        TextScanner s(line.c_str());
        if (s.Literal(key)) s.Int(value);
    }

    std::string path_;
    int32_t side_;
    std::string first_;
    std::string last_;
    std::string birthDate_;
    std::string place_;
    int32_t rank_ = 0;
    int32_t sorties_ = 0;
    int32_t kills_ = 0;
    int32_t ground_ = 0;
    int32_t medals_ = 0;
};

std::string CampaignFile(const char* campaignDir, const char* name) {
    RequireContainedName(campaignDir);
    return std::string(campaignDir) + name;
}

[[noreturn]] void StopWithPath(const char* message, const std::string& path) {
    LogText(message);
    LogLine(path.c_str());
    FatalError();
}

[[noreturn]] void WrongPilotCount(int count) {
    LogFormat("Wrong number of pilots in Squadron.dat:%d\n", count);
    FatalError();
}

// A hospital record: its last history line holds three blanks in a row.
bool InHospital(const PilotRecord& record) {
    return record.eventCount > 0 && std::strstr(record.events[record.eventCount - 1], "   ") != nullptr;
}

}  // namespace

void Roster::WriteSquadron(const char* campaignDir) const {
    const std::string path = CampaignFile(campaignDir, "Squadron.dat");
    StateFile out;
    if (!out.Open(path.c_str())) StopWithPath("Can't open roster file for writing\n", path);
    for (const PilotRecord& row : rows) out.Write(row.Text().c_str());
    if (!out.Commit()) StopWithPath("Can't write roster file\n", path);
}

void Roster::AppendArchive(const char* campaignDir) const {
    const std::string path = CampaignFile(campaignDir, "Archive.dat");
    // An append that replaces the archive whole, as the run's other files.
    StateFile out;
    if (!out.OpenAppendingLines(path.c_str())) StopWithPath("Can't open archive file for appending\n", path);
    bool written = true;
    for (int i = 1; i < kRows; ++i) {
        if (rows[i].absent) written = rows[i].Write(out.Stream()) && written;
    }
    if (!out.Commit() || !written) StopWithPath("Can't write archive file\n", path);
}

void Roster::ReadSquadron(const char* campaignDir) {
    const std::string path = CampaignFile(campaignDir, "Squadron.dat");
    DumpFileToLog(path.c_str());
    // Cut short (CutShort.h): a cut dashed line still ends its record, a cut
    // line of the last one reads as another value.
    std::FILE* file = StopIfCutShort(path.c_str()) ? OpenStateFileOrStop(path.c_str()) : nullptr;
    if (!file) StopWithPath("Can't open roster file for reading\n", path);
    PilotLines lines(path, side);
    int count = 0;
    std::string line;
    // Mend: lines are read whole (also in the archive), not in 131-character pieces that cut long event lines.
    while (ReadLine(file, line)) {
        line = WithoutLineEnd(line.c_str());
        const PilotLines::Kind kind = PilotLines::KindOf(line);
        // A 17th record is refused before it can touch a row.
        if (count == kRows && (kind == PilotLines::Kind::Row || kind == PilotLines::Kind::End)) {
            std::fclose(file);
            WrongPilotCount(count + 1);
        }
        if (kind == PilotLines::Kind::End) {
            ++count;
        } else {
            lines.Apply(line, count < kRows ? &rows[count] : nullptr);
        }
    }
    std::fclose(file);
    if (count != kRows) WrongPilotCount(count);
    ReadArchive(campaignDir);
}

void Roster::ReadArchive(const char* campaignDir) {
    const std::string path = CampaignFile(campaignDir, "Archive.dat");
    hospitalCount = 0;
    // One that is there but cannot be read now stops the run, nothing changed.
    std::FILE* file = OpenStateFileOrStop(path.c_str());
    if (!file) {
        LogText("Archive file does not exist yet.\n");
        LogLine(path.c_str());
        return;
    }
    PilotLines lines(path, side);
    std::string line;
    while (hospitalCount < kHospitalSlots && ReadLine(file, line)) {
        line = WithoutLineEnd(line.c_str());
        if (PilotLines::KindOf(line) == PilotLines::Kind::End) {
            if (InHospital(hospital[hospitalCount])) ++hospitalCount;
        } else {
            lines.Apply(line, &hospital[hospitalCount]);
        }
    }
    std::fclose(file);
    LogFormat("\nHospital: %d\n", hospitalCount);
}

void Roster::ReadMatesWhoLeft(const char* campaignDir, const CrewEntry* crew, int crewCount, const char* squadron,
                              const CampaignContext& context) {
    matesWhoLeft.clear();
    const std::string path = CampaignFile(campaignDir, "Archive.dat");
    std::FILE* file = OpenStateFileOrStop(path.c_str());
    if (!file) return;
    // The place of a record of a mate who left; a mate archived more than
    // once (in hospital before) keeps his last record. The turn appended
    // the record of each pilot it took off after all earlier ones, and put
    // a namesake in only after that: so the last record of his names is
    // his, also when an earlier pilot of his names left before him.
    auto placeOf = [&](const PilotRecord& record) -> PilotRecord* {
        for (int i = 0; i < crewCount; ++i) {
            const CrewEntry& entry = crew[i];
            const bool named = record.HasNames(entry.firstName, entry.lastName) && OfSquadron(entry, squadron);
            if (!named || !LeftSince(entry, context)) continue;
            for (PilotRecord& mate : matesWhoLeft) {
                if (mate.HasNames(record.firstName, record.lastName)) return &mate;
            }
            matesWhoLeft.emplace_back();
            return &matesWhoLeft.back();
        }
        return nullptr;
    };
    PilotLines lines(path, side);
    auto pilot = std::make_unique<PilotRecord>();
    std::string line;
    while (ReadLine(file, line)) {
        line = WithoutLineEnd(line.c_str());
        if (PilotLines::KindOf(line) != PilotLines::Kind::End) {
            lines.Apply(line, pilot.get());
        } else if (PilotRecord* mate = placeOf(*pilot)) {
            *mate = *pilot;
        }
    }
    std::fclose(file);
}

void Roster::ReleaseFromHospital(const char* campaignDir, const PilotRecord& record) const {
    LogText("Release from Hospital\n");
    const std::string path = CampaignFile(campaignDir, "Archive.dat");
    const std::string temporary = CampaignFile(campaignDir, "Archive2.dat");
    std::FILE* file = OpenStateFileOrStop(path.c_str());
    if (!file) StopWithPath("Can't open Archive file for reading\n", path);
    // "Archive2.dat" takes the place of "Archive.dat" in one rename, so the
    // archive is never missing.
    StateFile out;
    if (!out.Open(path.c_str(), temporary.c_str())) {
        std::fclose(file);
        StopWithPath("Can't open Archive2 file for writing\n", path);
    }
    PilotLines lines(path, side);
    auto pilot = std::make_unique<PilotRecord>();
    std::string line;
    while (ReadLine(file, line)) {
        line = WithoutLineEnd(line.c_str());
        if (PilotLines::KindOf(line) == PilotLines::Kind::End) {
            if (!pilot->SameAs(record)) out.Write(pilot->Text().c_str());
        } else {
            lines.Apply(line, pilot.get());
        }
    }
    std::fclose(file);
    if (!out.Commit()) StopWithPath("Can't replace Archive file\n", path);
}

bool AceNotDead(const char* campaignDir, const char* name) {
    const std::string path = CampaignFile(campaignDir, "DeadAces.dat");
    // None: no dead aces; one there but unreadable now stops the run.
    std::FILE* file = OpenStateFileOrStop(path.c_str());
    if (!file) return true;
    const std::size_t length = std::strlen(name ? name : "");
    char line[kAceLineSize];
    bool alive = true;
    while (alive && ReadText(line, sizeof line, file)) {
        if (std::strncmp(line, name ? name : "", length) == 0) alive = false;
    }
    std::fclose(file);
    return alive;
}

void AddDeadAce(const char* campaignDir, const char* name) {
    const std::string path = CampaignFile(campaignDir, "DeadAces.dat");
    // An append that replaces the list whole, as the run's other files.
    StateFile out;
    bool written = false;
    if (out.OpenAppendingLines(path.c_str())) {
        out.Write((std::string(name ? name : "") + "\n").c_str());
        written = out.Commit();
    }
    if (!written) {
        LogText("Can't add dead ace\n");
        LogLine(campaignDir);
        LogLine(name ? name : "");
        FatalError();
    }
}
