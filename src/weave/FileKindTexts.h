#pragma once
// What stands at a path that should be a file and is not, as the user is
// told it: the case readers and the parameter tables say it alike.

#include "weave/Edition.h"

namespace weave {

// A folder, else a named pipe, a device or a socket.
const char* NotRegularFileText(bool folder, Edition edition);

} // namespace weave
