#include "TestEnv.h"

#include <cstdlib>

namespace testhost {

#ifdef _WIN32
// The run time's copy and the process's block, which started programs inherit.
void SetEnv(const char* name, const char* value) { _putenv_s(name, value); }
void UnsetEnv(const char* name) { _putenv_s(name, ""); }
#else
void SetEnv(const char* name, const char* value) { setenv(name, value, 1); }
void UnsetEnv(const char* name) { unsetenv(name); }
#endif

}  // namespace testhost
