#pragma once
// Reading a file whose name others may have given to something else: only a
// regular file is opened for good, and the open never waits on a FIFO or a
// device that took the name; what is read comes from that one open file.
#include <cstddef>
#include <string>
#include <sys/types.h>

#include "platform/UniqueFd.h"

namespace platform {

// The regular file at path (a link followed), open for reading; -1 with
// errno set (EINVAL for something that is no regular file) else.
UniqueFd OpenRegularFile(const std::string& path);
// Reads size bytes from offset at; false when fewer are there.
bool ReadAt(int fd, char* to, std::size_t size, off_t at);
// Reads the whole file open as fd, from its start.
bool ReadWhole(int fd, std::string& bytes);

}  // namespace platform
