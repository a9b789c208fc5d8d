#pragma once
// File names as the file dialogs hand them on.

#include <string>
#include <string_view>

namespace platform {

// The path with the extension (without its dot) at its end, spelled as
// given: a path that ends in another spelling of it (".wea" for "WEA") gets
// this one in its place, any other path gets it appended.
std::string WithExtension(std::string_view path, std::string_view extension);

} // namespace platform
