// The recording help library: stands where the help viewer would and keeps
// every call for the test to read.

#include "HelpRecorder.h"

using platform::testing::RecordedHelpCall;

extern "C" {

__attribute__((visibility("default"))) std::vector<RecordedHelpCall>* HelpRecorderCalls()
{
    static std::vector<RecordedHelpCall> calls;
    return &calls;
}

__attribute__((visibility("default"))) void* HtmlHelpA(void* owner, const char* file, unsigned command,
                                                       std::uintptr_t data)
{
    HelpRecorderCalls()->push_back({owner, file ? file : "", command, data});
    return nullptr;
}
}
