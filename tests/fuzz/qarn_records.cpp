// The player's small campaign records: the victory totals "Summary.dat",
// the hall of fame "Qarn\HallOfFame.txt" with the campaign's copy and an
// insertion, and a diary file appended to a document. The input is one file
// read as each of them.
#include "QarnRun.h"

#include "qarn/records/Documents.h"
#include "qarn/records/HallOfFame.h"
#include "qarn/records/KillSummary.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile("Camp/Summary.dat", data, size);
    fuzz::WriteFile("Qarn/HallOfFame.txt", data, size);
    fuzz::WriteFile("Camp/diary.txt", data, size);
    fuzz::RemoveFile("Camp/WarDiary.txt");
    fuzz::StartQarnRun();
    fuzz::RunToStop([&] {
        auto summary = std::make_unique<KillSummary>();
        summary->Read("Camp\\");
        summary->CountKill("vehicles.artillery.Artillery$Gun");
        summary->Write("Camp\\");
    });
    fuzz::RunToStop([&] {
        auto hall = std::make_unique<HallOfFame>();
        hall->Read();
        hall->WriteCampaignCopy("Camp\\");
        hall->Insert(1500, "Ivan Ivanov");
    });
    fuzz::RunToStop([&] {
        AppendDiaryFile("Camp\\WarDiary.txt", "Camp\\diary.txt");
        WriteDocumentsList("Camp\\");
    });
    return 0;
}
