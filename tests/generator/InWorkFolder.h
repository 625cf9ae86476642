// Generator tests run in a fresh working folder: the generators read and write
// their files relative to it.
#pragma once

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

class InWorkFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    testhost::TempDir dir;

private:
    std::string saved_;
};
