// Test helpers of the image suites: the image writers, a data root per
// test and the text of a raised engine error.
#pragma once

#include "ImageWriters.h"
#include "Raised.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace fixtures {

// The text of the engine error a call raised ("" when it raised none); the
// printed lines are kept off the test's output.
template <class Call>
std::string Raised(Call call) {
    return CaptureRaised(call).thrown;
}

// Everything printed to standard error by a call.
template <class Call>
std::string Printed(Call call) {
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
}

// A data root of its own for each test; no file may stay open.
class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Put(const std::string& name, const std::string& bytes) const;
    std::string Get(const std::string& name) const;

    testhost::TempDir dir;
    int openBefore = 0;
};

}  // namespace fixtures
