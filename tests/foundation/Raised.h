// The text of an engine error raised by a call (a thrown char* to the
// message buffer), for checking messages in the foundation's unit tests.
#pragma once

#include <string>

template <class Call>
std::string RaisedText(Call call) {
    try {
        call();
    } catch (const char* text) {
        return text;
    }
    return "(nothing raised)";
}
