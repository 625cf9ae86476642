// A campaign's damage database "Damage.dat": read on a campaign day, its
// planes finalized, and written back and read again.
#include "QarnRun.h"

#include "qarn/records/DamageDB.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartQarnRun();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<DamageDB> damage;
    fuzz::WriteFile("Camp/Damage.dat", data, size);
    fuzz::StartQarnRun();
    fuzz::RunToStop([&] {
        damage = std::make_unique<DamageDB>();
        damage->Read("Camp\\", 10715);
        damage->FinalizePlanes();
        damage->Write("Camp\\");
        damage = std::make_unique<DamageDB>();
        damage->Read("Camp\\", 10715);
    });
    damage.reset();
    return 0;
}
