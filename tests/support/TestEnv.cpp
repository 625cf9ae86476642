#include "TestEnv.h"

#include "DeathTests.h"

#include <cstdlib>
#include <cstring>

namespace testhost {

#ifdef _WIN32
// The run time's copy and the process's block, which started programs inherit.
void SetEnv(const char* name, const char* value) { _putenv_s(name, value); }
void UnsetEnv(const char* name) { _putenv_s(name, ""); }
#else
void SetEnv(const char* name, const char* value) { setenv(name, value, 1); }
void UnsetEnv(const char* name) { unsetenv(name); }
#endif

bool DeathTestsSkipped() {
    const char* value = std::getenv("UX7_SKIP_DEATH_TESTS");
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace testhost
