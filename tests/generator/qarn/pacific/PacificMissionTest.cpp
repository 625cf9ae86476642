// The Pacific mission builder's dispatch table: what each objective writes
// as target references and target text, and which task forces fly with
// which task kinds; the objectives without a row.
#include "qarn/pacific/PacificMission.h"

#include "qarn/objectives/PacificObjectives.h"
#include "qarn/pacific/PacificTaskForce.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

namespace T = PacificTargets;
namespace U = UnitNames;

struct Expected {
    std::initializer_list<int32_t> codes;
    int32_t targets;
    int32_t firstSide;
    int32_t taskKind;
    int32_t unitSide = 0;
    int32_t names = U::Never;
    bool named = false;
    int32_t otherKind = 8;
};

void Check(const Expected& e, bool carrierBorne = false) {
    for (int32_t code : e.codes) {
        SCOPED_TRACE(std::to_string(code) + " " + GetPacificOpName(code) + (carrierBorne ? " carrier" : ""));
        const PacificDispatch* d = FindPacificDispatch(code, carrierBorne);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->targets, e.targets);
        EXPECT_EQ(d->firstSide, e.firstSide);
        EXPECT_EQ(d->taskKind, e.taskKind);
        EXPECT_EQ(d->otherKind, e.otherKind);
        if (e.targets == T::Statics || e.targets == T::GroundStatics) {
            EXPECT_EQ(d->unitSide, e.unitSide);
            EXPECT_EQ(d->names, e.names);
            EXPECT_EQ(d->namedTarget, e.named);
        }
    }
}

TEST(PacificDispatchTest, EveryObjectiveRow) {
    const Expected rows[] = {
        {{97, 98, 103, 104, 105, 106, 111, 112}, T::Group, 1, 0},
        {{99, 100, 101, 102, 107, 108, 109, 110}, T::Group, 2, 0},
        {{117, 120, 121, 124}, T::Group, 1, 1},
        {{118, 119, 122, 123}, T::Group, 2, 1},
        {{113, 116}, T::Emptied, 1, 2},
        {{114, 115}, T::Emptied, 0, 0},
        {{133, 136}, T::Unchanged, 1, 2},
        {{134, 135}, T::Unchanged, 2, 2},
        {{125}, T::Statics, 1, 3, 2, U::IfFighter},
        {{127}, T::Statics, 2, 3, 1, U::IfFighter},
        {{128, 129, 132}, T::Statics, 1, 3, 2},
        {{126, 130, 131}, T::Statics, 2, 3, 1},
        {{137, 140, 141, 144}, T::Bridge, 1, 4},
        {{138, 139, 142, 143}, T::Bridge, 2, 4},
        {{145, 148}, T::Unchanged, 1, 6},
        {{146, 147}, T::Unchanged, 2, 6},
        {{149, 154, 266}, T::Emptied, 1, 6},
        {{150, 153, 265}, T::Emptied, 2, 6},
        {{151, 152, 240, 241, 243, 244, 245, 249, 250, 252, 253, 254}, T::Groups, 2, 5},
        {{234, 235, 237, 238, 239, 255, 256, 258, 259, 261}, T::Groups, 1, 5},
        {{155, 158, 159, 162}, T::Ship, 1, 5},
        {{156, 157, 160, 161}, T::Ship, 2, 5},
        {{163}, T::Emptied, 2, 9},
        {{164}, T::Emptied, 1, 9},
        {{165, 166, 167, 168, 169, 170}, T::GroundStatics, 1, 3, 2, U::IfFighter, true},
        {{177, 178, 179, 180, 181, 182}, T::GroundStatics, 2, 3, 1, U::IfFighter, true},
        {{183, 184, 185, 186, 187, 188, 207, 208, 209, 210, 211, 212}, T::GroundStatics, 1, 3, 2, U::Never, true},
        {{171, 172, 173, 174, 175, 176, 195, 196, 197, 198, 199, 200}, T::GroundStatics, 2, 3, 1, U::Never, true},
        {{189, 190, 191, 192, 193, 194}, T::GroundStatics, 1, 3, 2, U::Never, false},
        {{201, 202, 203, 204, 205, 206}, T::GroundStatics, 2, PacificTaskKind::GroundStrike, 1, U::Never, false},
        {{217, 218, 219, 223, 225, 227, 232}, T::Recon, 1, 6},
        {{220, 221, 222, 224, 226, 229, 247}, T::Recon, 2, 6},
        {{231, 233}, T::Group, 1, 6},
        {{246, 248}, T::Group, 2, 6},
        {{236}, T::Recon, 1, 5},
        {{251}, T::Recon, 2, 5},
        {{262, 263, 264}, T::PearlHarbor, 2, PacificTaskKind::GroundStrike, 0, U::Never, false,
         PacificTaskKind::GroundStrike},
    };
    for (const Expected& row : rows) Check(row);
}

TEST(PacificDispatchTest, ScramblesOfCarrierPilotsDefendTheirFleet) {
    Check({{213, 215}, T::Carriers, 2, 5}, true);
    Check({{214, 216}, T::Carriers, 1, 5}, true);
    Check({{213, 215}, T::Statics, 2, 3, 1, U::Always}, false);
    Check({{214, 216}, T::Statics, 1, 3, 2, U::Always}, false);
}

TEST(PacificDispatchTest, ObjectivesWithoutARow) {
    // The transfers have none either: no site offers them.
    for (int32_t code : {93, 94, 95, 96, 228, 230, 242, 257, 260, 92, 0, -1, 267, 1000}) {
        EXPECT_EQ(FindPacificDispatch(code, false), nullptr) << code;
        EXPECT_EQ(FindPacificDispatch(code, true), nullptr) << code;
    }
    // Every other Pacific code has one.
    for (int32_t code = 97; code <= 266; ++code) {
        if (code == 228 || code == 230 || code == 242 || code == 257 || code == 260) continue;
        EXPECT_NE(FindPacificDispatch(code, false), nullptr) << code;
    }
}

TEST(PacificDispatchTest, PairKeyOfAFirstMission) {
    EXPECT_STREQ(GetPacificOpPairName(GetPacificOpCode(""), GetPacificOpCode("oUsAttackShips"), true),
                 "None-S-AttackShips");
}

}  // namespace
