#pragma once
// Reading a small file whole without ever blocking the caller: only a regular
// file is read, it is opened without blocking (a FIFO named like the file
// never stalls the open), and no more than a cap is read. The case files and
// the parameter tables are read this way.

#include <cstddef>
#include <string>

namespace platform {

enum class SmallFileError {
    None,
    CannotOpen, // missing, unreadable
    NotRegular, // a folder, FIFO, device or socket
    TooLarge,   // over the cap
};

struct SmallFile {
    SmallFileError error = SmallFileError::None;
    std::string bytes; // the whole content when error is None
    int sysError = 0;  // CannotOpen: the errno of the failed open or read
    unsigned type = 0; // NotRegular: what it is instead (st_mode & S_IFMT)
    explicit operator bool() const { return error == SmallFileError::None; }
};

SmallFile ReadSmallFile(const std::string& path, std::size_t maxBytes);

} // namespace platform
