/*
 * Gives the tests an object class and four factories for creating and loading objects by name. Two
 * factories make TestFObj objects, one returns null and one throws, so callers meet each outcome.
 * The constructor and destructor keep a shared count of live objects, and Load logs the name
 * before it fails or throws, so failed attempts show in the log too.
 */
#include "TestFObjClasses.h"

#include "foundation/host/ErrorReport.h"

#include <cstring>

namespace {

int alive = 0;

CppClassRec testRec("TestFObj");
CppClassRec sniffedRec("TestSniffed");
CppClassRec refusedRec("TestRefused");
CppClassRec throwingRec("TestThrowing");

class TestLink : public FObjLink {
public:
    TestLink(CppClassRec* rec, const char* extensions) : FObjLink(rec, extensions) {}
    FObj* Create(const char*) override {
        auto* object = new TestFObj;
        // The constructor has set testRec; the link's own record replaces it, so one C++ class
        // serves as both TestFObj and TestSniffed.
        object->classRec = classRec;
        return object;
    }
};

class RefusingLink : public FObjLink {
public:
    RefusingLink() : FObjLink(&refusedRec, "nul") {}
    FObj* Create(const char*) override { return nullptr; }
};

class ThrowingLink : public FObjLink {
public:
    ThrowingLink() : FObjLink(&throwingRec, "thr") {}
    FObj* Create(const char*) override { throw 42; }
};

TestLink testLink(&testRec, "tsx;Ts2");
TestLink sniffedLink(&sniffedRec, nullptr);
RefusingLink refusingLink;
ThrowingLink throwingLink;

}  // namespace

TestFObj::TestFObj() : classRec(&testRec) { ++alive; }

TestFObj::~TestFObj() noexcept(false) { --alive; }

CppClassRec* TestFObj::GetCppClassRec() { return classRec; }

bool TestFObj::Load() {
    testfobj::Loads().emplace_back(Name() ? Name() : "(null)");
    if (std::strstr(Name(), "throw")) ErrGeneral("cannot load %s", Name());
    return std::strstr(Name(), "noload") == nullptr;
}

bool TestFObj::ReLoad() { return ++reloads > 0; }

namespace testfobj {

int Alive() { return alive; }

std::vector<std::string>& Loads() {
    static std::vector<std::string> loads;
    return loads;
}

}  // namespace testfobj
