// The environment of the test process (and of the programs it starts), on
// Linux and on Windows.
#pragma once

namespace testhost {

void SetEnv(const char* name, const char* value);
void UnsetEnv(const char* name);

}  // namespace testhost
