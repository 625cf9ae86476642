#include "qarn/database/CondensedDatabase.h"

#include "qarn/campaign/CampaignContext.h"
#include "qarn/database/DatabaseFile.h"
#include "qarn/run/Settings.h"

#include "common/files/PathParts.h"
#include "common/files/StateFileRead.h"
#include "common/files/TextIo.h"
#include "common/run/RunLog.h"
#include "common/text/TextScanner.h"

#include "platform/PathResolve.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

struct SkillRow {
    CampaignDate before;  // the first date of the next row
    int32_t red[3];
    int32_t blue[3];
};

const SkillRow kSkillRows[] = {
    {20101, {5, 5, 10}, {15, 50, 25}},
    {30101, {5, 10, 10}, {20, 50, 20}},
    {40101, {10, 15, 20}, {20, 40, 30}},
    {50101, {15, 20, 30}, {20, 30, 30}},
    {INT32_MAX, {20, 20, 30}, {10, 20, 30}},
};

// Condensed copies read and write lines through a buffer of 2,048 bytes.
constexpr int kCopyBuffer = 2048;

// The points of a schedule line, as the reader's range check takes them.
constexpr int32_t kMaxDailyPoints = 2000;

class CondensedCopy {
public:
    CondensedCopy(const char* path, const std::string& target) : path_(path), target_(target) {}
    ~CondensedCopy() {
        if (in_) std::fclose(in_);
        if (out_) std::fclose(out_);
    }

    void Write(int32_t factor) {
        in_ = OpenStateFileOrStop(path_);
        if (!in_) DatabaseStop("Error - can't open ", path_, "\n");
        out_ = platform::OpenFile(target_.c_str(), "wb");
        if (!out_) DatabaseStop("Error - can't open ", target_, "\n");

        // The header line, [Towns] and the [Schedule] header: lines 1 and 2,
        // then up to the first line from line 3 on that begins with "[".
        for (int n = 1; Next(); ++n) {
            Put(line_);
            if (n >= 3 && BeginsWith(line_.c_str(), "[")) break;
        }
        if (Next() && !BeginsWith(line_.c_str(), "[")) MergeSchedule(factor);
        // The next section's header and everything after it, unchanged.
        if (!atEnd_) {
            Put(line_);
            while (Next()) Put(line_);
        }
        const bool closed = std::fclose(out_) == 0;
        out_ = nullptr;
        if (failed_ || !closed) DatabaseStop("Error - can't write ", target_, "\n");
    }

private:
    bool Next() {
        char buffer[kCopyBuffer];
        atEnd_ = !ReadText(buffer, kCopyBuffer, in_);
        line_ = atEnd_ ? std::string() : std::string(buffer);
        return !atEnd_;
    }

    void Put(const std::string& text) {
        if (!WriteText(out_, text.c_str())) failed_ = true;
    }

    void MergeSchedule(int32_t factor) {
        int32_t counter = 0;
        int32_t sum = 0;
        int32_t date = 0;
        for (; !atEnd_ && !BeginsWith(line_.c_str(), "["); Next(), ++counter) {
            TextScanner s(line_.c_str());
            int32_t points = 0;
            if (!s.Int(date) || !s.Int(points)) DatabaseStop("Cannot parse point ", QuotedLine(line_), "\n");
            // Mend: the reader's range check, here on the original lines: on merged sums it refused valid schedules.
            if (points < -kMaxDailyPoints || points > kMaxDailyPoints) {
                DatabaseStop("Wrong daily points: ", QuotedLine(line_), "\n");
            }
            sum += points;
            if (counter % (factor + 1) == 0) {
                Put(std::to_string(date) + " " + std::to_string(sum) + "\n");
                sum = 0;
            }
        }
        if (sum != 0) Put(std::to_string(date) + " " + std::to_string(sum) + "\n");
    }

    const char* path_;
    const std::string& target_;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    std::string line_;
    bool atEnd_ = false;
    bool failed_ = false;
};

}  // namespace

void DefaultSkillDistribution(CampaignContext& context, CampaignDate date) {
    for (const SkillRow& row : kSkillRows) {
        if (date >= row.before) continue;
        for (int i = 0; i < 3; ++i) {
            context.redSkill[i] = row.red[i];
            context.blueSkill[i] = row.blue[i];
        }
        return;
    }
}

const char* CondenseDB(const char* path) {
    const int32_t factor = Settings.CondensingFactor;
    if (factor == 0) return path;
    static std::string condensed;
    condensed = SplitPath(path ? path : "").Folder() + "Condensed.DB";
    CondensedCopy(path ? path : "", condensed).Write(factor);
    return condensed.c_str();
}
