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
    RecordedHelpCall call{owner, file ? file : "", command, data};
    // A global property is passed by address: {id, value}.
    struct Property {
        unsigned id;
        std::uintptr_t value;
    };
    if (command == 0xFC && data) {
        const auto* property = reinterpret_cast<const Property*>(data);
        call.propertyId = property->id;
        call.propertyValue = property->value;
    }
    HelpRecorderCalls()->push_back(call);
    return nullptr;
}
}
