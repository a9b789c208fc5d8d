#pragma once
// The recording help library (hhctrl_recorder): exports HtmlHelpA, which
// only records its calls, and HelpRecorderCalls to read them. A test points
// platform::HtmlHelp at it and resolves HelpRecorderCalls with QLibrary.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

struct RecordedHelpCall {
    void* owner = nullptr;
    std::string file;
    unsigned command = 0;
    std::uintptr_t data = 0;
    // HH_SET_GLOBAL_PROPERTY (0xFC): the property its data points to.
    unsigned propertyId = 0;
    std::uintptr_t propertyValue = 0;
};

// extern "C" std::vector<RecordedHelpCall>* HelpRecorderCalls();
using HelpRecorderCallsFn = std::vector<RecordedHelpCall>* (*)();

} // namespace platform::testing
