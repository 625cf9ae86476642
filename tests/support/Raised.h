// The text of an engine error raised by a call (the EngineError's text, the
// message buffer), for checking messages in the engine's unit tests.
#pragma once

#include "foundation/host/ErrorReport.h"

#include <gtest/gtest.h>

#include <string>

template <class Call>
std::string RaisedText(Call call) {
    try {
        call();
    } catch (const EngineError& error) {
        return error.what();
    }
    return "(nothing raised)";
}

// What a call printed on standard error (without a host every line goes
// there) and the text it raised, "" when it raised nothing.
struct RaisedOutcome {
    std::string printed;
    std::string thrown;
};

template <class Call>
RaisedOutcome CaptureRaised(Call call) {
    RaisedOutcome outcome;
    testing::internal::CaptureStderr();
    try {
        call();
    } catch (const EngineError& error) {
        outcome.thrown = error.what();
    }
    outcome.printed = testing::internal::GetCapturedStderr();
    return outcome;
}
