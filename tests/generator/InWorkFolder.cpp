/*
 * Moves each test into its temporary folder and back to the saved one afterwards.
 */
#include "InWorkFolder.h"

#include <unistd.h>

void InWorkFolder::SetUp() {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    saved_ = here;
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
}

void InWorkFolder::TearDown() { ASSERT_EQ(chdir(saved_.c_str()), 0); }
