/*
 * Reads and writes "status.dat", which carries a campaign from one run to the next as nine fixed
 * lines followed by the crew lines. ReadStatus clears the caller's status and lets a StatusReader
 * fill it line by line; the crew goes into the shared MissionCrew and CrewCount, from which
 * WriteStatus takes it again. The reader learns the theatre from PacificTheatre, which must be set
 * first, while the writer goes by the form it is given. Both sides have to agree on the layout, so
 * a change to one line needs a change in each. Unreadable lines and failed saves stop the run with
 * a message in the log.
 */
#include "qarn/run/StatusFile.h"

#include "qarn/campaign/MissionRecord.h"
#include "qarn/objectives/PacificObjectives.h"
#include "qarn/run/RunCodes.h"
#include "qarn/run/TurnEnd.h"

#include "common/files/CutShort.h"
#include "common/files/DataName.h"
#include "common/files/StateFile.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/FixedText.h"
#include "common/text/TextScanner.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Texts that go into fixed fields later: plane keys and unit texts into 40
// bytes, crew names into 200.
constexpr std::size_t kMaxKey = 39;
constexpr std::size_t kMaxCrewName = 199;

bool Blank(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    return *text == '\0';
}

[[noreturn]] void Damaged(const char* what, const std::string& line) {
    LogText(what);
    LogLine(QuotedLine(line).c_str());
    FatalError();
}

// Line n cannot be parsed: its mission line, a crew line, or another by
// its number.
[[noreturn]] void Unparsable(int64_t n, const std::string& line) {
    // Crew lines are all reported with n = 10, so their message shows the text and no number. The
    // other lines are named by their number.
    if (n == 3) Damaged("Can't parse mission line in status.dat:\n", line);
    if (n >= 10) Damaged("Can't parse crew line in status.dat:\n", line);
    LogFormat("Can't parse line %d in status.dat:\n", static_cast<int>(n));
    LogLine(QuotedLine(line).c_str());
    FatalError();
}

// Holds the open file for one pass through it. The constructor opens and checks the file, Read
// then consumes it from the top, and the destructor closes it, so an object serves for a single
// Read.
class StatusReader {
public:
    StatusReader(const char* campaignDir, StatusRun run, const char* missionWord, CampaignStatus& status)
        : run_(run), missionWord_(missionWord ? missionWord : ""), status_(status) {
        RequireContainedName(campaignDir);
        // The folder is joined without a separator, so it has to end with its own. A null folder
        // gives plain "status.dat" in the working folder.
        path_ = std::string(campaignDir ? campaignDir : "") + "status.dat";
        file_ = OpenStateFileOrStop(path_.c_str());
        if (!file_) {
            LogText("Qarn: can't open status.dat");
            LogLine(path_.c_str());
            FatalError();
        }
        // Cut short or empty (CutShort.h): its last line would read as a
        // whole one, a cut player's line as no crew.
        CutLine cut;
        if (ReadStateEnd(path_.c_str(), cut) == StateEnd::kCut) {
            std::fclose(file_);
            // Cleared so that the destructor cannot close the same stream a second time.
            file_ = nullptr;
            StopCutShort(path_.c_str(), cut);
        }
    }
    ~StatusReader() {
        if (file_) std::fclose(file_);
    }

    // Each Next takes one line from the file, so the calls must stay in the order of the lines. A
    // line that a run has no use for is still taken, or the lines after it would be read as the
    // wrong ones.
    void Read() {
        ReadDateLine(Next(1));
        ReadCampaignLine(Next(2));
        ReadMissionLine(Next(3));
        status_.planeKey = Field(Next(4), kMaxKey);
        status_.unitName = Field(Next(5), kMaxKey);
        ReadBaseLine(Next(6));
        ReadPointsLine(Next(7));
        ReadBaseChangeLine(Next(8));
        ReadPlayerLine(Next(9));
        ReadCrew();
    }

private:
    bool Pacific() const { return PacificTheatre; }
    bool Turn() const { return run_ == StatusRun::Turn; }

    // Line n without its line end; a file that ends before it is damaged.
    std::string Next(int n) {
        std::string line;
        if (!ReadLine(file_, line)) StopStatusEndsBefore(n, path_);
        return WithoutLineEnd(line.c_str());
    }

    std::string Field(const std::string& line, std::size_t limit) {
        // With a limit of 39 a text of 39 bytes passes and one of 40 stops the run. It is refused
        // rather than shortened, since a shortened key would be a different key.
        if (line.size() > limit) Damaged("Field too long in status.dat:\n", line);
        return line;
    }

    // A number of line n, as atoi or "%d" reads it: one without a digit
    // after its blanks and sign is no number (not 0: the date 0 ends a
    // campaign).
    void Number(TextScanner& s, int64_t n, const std::string& line, int32_t& value) {
        if (!s.Int(value)) Unparsable(n, line);
    }

    void ReadDateLine(const std::string& line) {
        TextScanner s(line.c_str());
        int32_t date = 0;
        Number(s, 1, line, date);
        // The second number is read for a Pacific turn alone; a debrief run leaves the sortie at
        // its default.
        if (Pacific() && Turn()) Number(s, 1, line, status_.sortie);
        status_.date = date;
        // The date is stored before this return, so the caller can recognise the ended campaign by
        // its 0.
        if (date == 0) {
            LogText("date==0, Previous campaign ended.\n");
            return;
        }
        // A date outside the calendar is refused before anything computes
        // with its year (the new pilots' ages and scores divide by it). A
        // Pacific debrief run takes any date up to the war's end: its war
        // database's reader judges the date.
        const CampaignDate first = Pacific() && !Turn() ? 0 : kFirstCampaignDate;
        const CampaignDate last = Pacific() ? kLastPacificDate : kLastEuropeDate;
        if (date >= first && date <= last) return;
        const std::string shown = Pacific() && Turn() ? line : missionWord_;
        LogFormat("Wrong date: %s\n", shown.c_str());
        RejectTurn();
    }

    void ReadCampaignLine(const std::string& line) {
        if (!Pacific()) {
            // In Europe the whole line is the name, blanks included.
            status_.campaign = line;
            return;
        }
        // "%[^ \n] %[^\n]"
        TextScanner s(line.c_str());
        // Pacific lines may hold two names, divided by a blank. With one name alone, secondDb
        // stays empty, and WriteStatus then leaves it out again.
        s.Until(status_.campaign, " ");
        if (s.Literal(" ")) s.Until(status_.secondDb, "\n");
    }

    void ReadMissionLine(const std::string& line) {
        TextScanner s(line.c_str());
        // No word can be longer than its line, so this limit never refuses a name for its length.
        if (!s.Word(status_.missionName, line.size())) status_.missionName.clear();
        const std::size_t dot = status_.missionName.find(".mis");
        if (dot == std::string::npos) {
            LogLine("Can't get date from mission name");
            RejectTurn();
        }
        // The text before ".mis" by atoi: in the Pacific form it stops at the
        // "-" before the sortie; "last.mis" gives 0. Any other name without
        // a digit there is no date (a date of 0 would end the war).
        const std::string dateText = status_.missionName.substr(0, dot);
        // "500-2.mis" leaves "500-2" here and gives the date 500; the sortie after the "-" is not
        // kept.
        TextScanner dateScan(dateText.c_str());
        int32_t missionDate = 0;
        if (!dateScan.Int(missionDate) && status_.missionName != "last.mis") Unparsable(3, line);
        status_.missionDate = missionDate;
        double x = 0.0, y = 0.0;
        if (!s.Word(status_.objective, line.size()) || !s.Real(x) || !s.Real(y)) {
            Unparsable(3, line);
        }
        status_.target = Vec2{x, y};
        if (Pacific()) {
            for (int32_t& size : status_.flightSizes) {
                Number(s, 3, line, size);
            }
            // The crew mark, read by a debrief run only; a new campaign's
            // line has none.
            status_.crewMark = -1;
            if (!Turn() && !Blank(s.Rest())) Number(s, 3, line, status_.crewMark);
        }
        const CampaignDate date = status_.missionDate;
        // Must come before the range check, which is meant for real dates. A European line with
        // date 0 does not leave here and goes through that check.
        if (Pacific() && date == 0) return;  // the war-end line: the driver ends the run
        const CampaignDate last = Pacific() ? kLastPacificDate : kLastEuropeDate;
        if (date < kFirstCampaignDate || date > last) {
            LogFormat("Wrong mission date: %s\n", status_.missionName.c_str());
            RejectTurn();
        }
    }

    void ReadBaseLine(const std::string& line) {
        TextScanner s(line.c_str());
        Number(s, 6, line, status_.base);
        // A debrief run reports squadron 0 whatever the line says; a turn requires a number from 0
        // to 2.
        status_.squadron = 0;
        if (!Turn()) return;
        if (!s.Int(status_.squadron) || status_.squadron < 0 || status_.squadron > 2) {
            Damaged("Wrong squadron number\n", line);
        }
    }

    void ReadPointsLine(const std::string& line) {
        TextScanner s(line.c_str());
        Number(s, 7, line, status_.balance);
        // The line has a second number only in the Pacific, so warPoints keeps its default in
        // Europe.
        if (Pacific()) Number(s, 7, line, status_.warPoints);
    }

    // A debrief run skips it.
    void ReadBaseChangeLine(const std::string& line) {
        // The line has already been taken from the file by Read, so leaving early does not shift
        // the lines after it.
        if (!Turn()) return;
        TextScanner s(line.c_str());
        Number(s, 8, line, status_.lastBaseChange);
    }

    // "%[^,],%[^,],%[^,],%[^\n]": the fields up to the first that is missing.
    void ReadPlayerLine(const std::string& line) {
        std::string* fields[4] = {&status_.lastName, &status_.firstName, &status_.birthplace, &status_.birthDate};
        for (std::string* field : fields) field->clear();
        TextScanner s(line.c_str());
        for (int i = 0; i < 4; ++i) {
            // An empty field ends the reading: "A,B,,D" fills the last and first name and leaves
            // both birthplace and birth date empty. The fourth field runs to the line end and may
            // hold commas itself.
            if (!s.Until(*fields[i], i < 3 ? "," : "\n")) break;
            if (i < 3 && !s.Literal(",")) break;
        }
    }

    void ReadCrew() {
        // The crew array is shared by the whole run, so its count restarts here and entries of an
        // earlier reading are no longer counted.
        CrewCount = 0;
        std::string raw;
        while (ReadLine(file_, raw)) {
            const std::string line = WithoutLineEnd(raw.c_str());
            // Blank lines are skipped before the count is checked, so they do not use up a crew
            // place.
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            if (CrewCount >= kMaxCrew) {
                LogFormat("Maximum %d crew lines allowed in status.dat\n", static_cast<int>(kMaxCrew));
                FatalError();
            }
            // "%d %s %s %[^,],%[^\n]"
            TextScanner s(line.c_str());
            int32_t side = 0;
            std::string aircraft, plane, last, first;
            bool tooLong = false;
            // The last name runs to the first comma and may contain blanks; the first name takes
            // the rest of the line. The length tests at the end leave room for the terminator in
            // the 200-byte fields.
            if (!s.Int(side) || !s.Word(aircraft, kMaxKey, &tooLong) || !s.Word(plane, kMaxKey, &tooLong) ||
                !s.Literal(" ") || !s.Until(last, ",") || !s.Literal(",") || !s.Until(first, "\n") ||
                last.size() > kMaxCrewName || first.size() > kMaxCrewName) {
                Unparsable(10, line);
            }
            // The place is taken after the whole line has been parsed, so CrewCount never includes
            // a half-filled entry.
            CrewEntry& entry = MissionCrew[CrewCount++];
            // The slot may still hold an earlier crew member, so it is reset before the fields are
            // filled.
            entry = CrewEntry();
            entry.side = side;
            CopyText(entry.aircraftName, aircraft.c_str());
            CopyText(entry.planeKey, plane.c_str());
            CopyText(entry.lastName, last.c_str());
            CopyText(entry.firstName, first.c_str());
            entry.ClearTallies();
        }
    }

    StatusRun run_;
    // Kept for the "Wrong date" message, which shows it in place of the line except for a Pacific
    // turn.
    std::string missionWord_;
    // Refers to the caller's object, which has to outlive the reader.
    CampaignStatus& status_;
    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace

void StopStatusEndsBefore(int n, const std::string& path) {
    LogFormat("Qarn: status.dat ends before line %d\n", n);
    LogLine(path.c_str());
    FatalError();
}

void ReadStatus(const char* campaignDir, StatusRun run, const char* missionWord, CampaignStatus& status) {
    // Clears what an earlier call left behind, because several fields are read only in one theatre
    // or one kind of run.
    status = CampaignStatus();
    StatusReader(campaignDir, run, missionWord, status).Read();
}

// Returns only after a successful commit; failing to open or to commit ends in the same message
// and the fatal stop. The theatre follows from the form, not from PacificTheatre.
void WriteStatus(const char* campaignDir, const CampaignStatus& status, StatusWrite form) {
    RequireContainedName(campaignDir);
    const std::string path = std::string(campaignDir ? campaignDir : "") + "status.dat";
    const bool pacific = form == StatusWrite::PacificNew || form == StatusWrite::PacificTurn ||
                         form == StatusWrite::PacificWarEnd;
    // The mission line needs a word in this place. Without it "500.mis 1.00 2.00" would be read
    // with "1.00" as the objective and 2.00 as x, and the missing y would stop the next run.
    const char* objective = status.objective.empty() ? kNoPacificObjective : status.objective.c_str();
    StateFile file;
    file.SetLast();  // it names the mission the simulator plays next
    if (file.Open(path.c_str())) {
        if (form == StatusWrite::PacificWarEnd) {
            // Date 0 tells the next run that the campaign has ended. The mission line is complete
            // all the same, with an objective, a target and three flight sizes, so that the reader
            // can parse it.
            file.Write("0 0\n");
            file.Format("%s\n", status.campaign.c_str());
            file.Write("last.mis opLast 0 0 1 0 0\n");
        } else if (pacific) {
            file.Format("%d %d\n", static_cast<int>(status.date), static_cast<int>(status.sortie));
            if (status.secondDb.empty()) {
                file.Format("%s\n", status.campaign.c_str());
            } else {
                file.Format("%s %s\n", status.campaign.c_str(), status.secondDb.c_str());
            }
            // A new campaign starts with the day's first mission, so missionSortie is not used for
            // it.
            const int32_t sortie = form == StatusWrite::PacificNew ? 0 : status.missionSortie;
            file.Format("%d-%d.mis %s %.2f %.2f %d %d %d", static_cast<int>(status.missionDate),
                        static_cast<int>(sortie), objective, status.target.x, status.target.y,
                        static_cast<int>(status.flightSizes[0]), static_cast<int>(status.flightSizes[1]),
                        static_cast<int>(status.flightSizes[2]));
            // The mark follows the flight sizes on the same line, which is why the line end is
            // written separately. A new campaign's line stops after the sizes, and a debrief run
            // then gets -1.
            if (form == StatusWrite::PacificTurn) file.Format(" %d", static_cast<int>(status.crewMark));
            file.Write("\n");
        } else {
            file.Format("%d\n", static_cast<int>(status.date));
            file.Format("%s\n", status.campaign.c_str());
            file.Format("%d.mis %s %.2f %.2f\n", static_cast<int>(status.missionDate), objective, status.target.x,
                        status.target.y);
        }
        file.Format("%s\n", status.planeKey.c_str());
        file.Format("%s\n", status.unitName.c_str());
        file.Format("%d %d\n", static_cast<int>(status.base), static_cast<int>(status.squadron));
        if (form == StatusWrite::PacificWarEnd) {
            // The war-end form keeps the war points and writes 0 for both the balance and the last
            // base change.
            file.Format("0 %d\n", static_cast<int>(status.warPoints));
            file.Write("0\n");
        } else {
            if (pacific) {
                file.Format("%d %d\n", static_cast<int>(status.balance), static_cast<int>(status.warPoints));
            } else {
                file.Format("%d\n", static_cast<int>(status.balance));
            }
            file.Format("%d\n", static_cast<int>(status.lastBaseChange));
        }
        file.Format("%s,%s,%s,%s\n", status.lastName.c_str(), status.firstName.c_str(), status.birthplace.c_str(),
                    status.birthDate.c_str());
        // The war-end form has no crew lines, so a later reading of it finds a crew of none.
        if (form != StatusWrite::PacificWarEnd) {
            // The second bound keeps the loop inside MissionCrew even if CrewCount were larger
            // than the array.
            for (int32_t i = 0; i < CrewCount && i < kMaxCrew; ++i) {
                const CrewEntry& entry = MissionCrew[i];
                file.Format("%d %s %s %s,%s\n", static_cast<int>(entry.side), entry.aircraftName, entry.planeKey,
                            entry.lastName, entry.firstName);
            }
        }
        if (file.Commit()) return;
    }
    const bool turn = form == StatusWrite::EuropeTurn || form == StatusWrite::PacificTurn;
    LogText(turn ? "Qarn: can't save status.dat\b" : "Qarn: can't save status.dat\n");
    LogLine(path.c_str());
    FatalError();
}

void NextPacificSortie(CampaignDate date, CampaignDate nextDate, int32_t sortieWritten, int32_t sorties,
                       CampaignDate& lineDate, int32_t& lineSortie) {
    // Sorties count from 0, so with three a day 0 leads to 1 and 1 to 2 on the same date, while 2
    // leads to sortie 0 of nextDate. With one a day every mission moves on to nextDate.
    if (sortieWritten < sorties - 1) {
        lineDate = date;
        lineSortie = sortieWritten + 1;
    } else {
        lineDate = nextDate;
        lineSortie = 0;
    }
}

// Builds the same name that WriteStatus puts at the start of the mission line, such as "500-2.mis"
// in the Pacific or "500.mis" in Europe. The two formats have to stay alike, or the status would
// name a mission file that does not exist under that name.
std::string MissionFileName(CampaignDate date, int32_t sortie, bool pacific) {
    // Two 32-bit numbers of up to 11 characters each, the "-", ".mis" and the terminator need 28
    // bytes at most, so the name is never cut.
    char name[32];
    if (pacific) {
        std::snprintf(name, sizeof name, "%d-%d.mis", static_cast<int>(date), static_cast<int>(sortie));
    } else {
        std::snprintf(name, sizeof name, "%d.mis", static_cast<int>(date));
    }
    return name;
}
