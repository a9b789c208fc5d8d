#pragma once
// The message of a report view whose web engine could not be loaded.

#include "platform/HtmlEngineModule.h"
#include "weave/Edition.h"

namespace shell {

// Caption and text (%1 the module's path, %2 the cause) in the edition's
// language.
platform::HtmlEngineModule::Messages EngineMessages(weave::Edition edition);

} // namespace shell
