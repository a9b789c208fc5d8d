#pragma once
// Outcome of writing a file: ok, or a message the window shows in its box.

#include <string>

namespace weave {

struct FileResult {
    bool ok = true;
    std::string message; // empty when ok

    explicit operator bool() const { return ok; }
    static FileResult Ok() { return {}; }
    static FileResult Fail(std::string text) { return {false, std::move(text)}; }
};

} // namespace weave
