#pragma once
// The installation folder: a writable data folder that holds the settings
// files, "Fonts", "HistoryOp" and the marking-record database.
#include <cstddef>
#include <string>

namespace platform {

// Joins a name to a folder the way the system always has: with a '/' between
// them only when the folder text is longer than 3 characters (a short folder
// text is a root that already ends in its separator).
std::string JoinInstallPath(const std::string& folder, const std::string& name);

// Default data folder: $VENDRIK_DATA_DIR, else $XDG_DATA_HOME/vendrik, else
// ~/.local/share/vendrik. Created when missing.
std::string DefaultDataFolder();

// Default configuration folder: $VENDRIK_CONFIG_DIR, else $XDG_CONFIG_HOME/vendrik,
// else ~/.config/vendrik. Created when missing.
std::string DefaultConfigFolder();

// The user's runtime folder of the program, where the running copy keeps its
// lock and its socket: $VENDRIK_RUNTIME_DIR, else $XDG_RUNTIME_DIR/vendrik,
// else (no runtime folder set, or one whose socket path would be too long
// for a local socket) /tmp/vendrik-<uid>. Only named here: the running copy
// makes it and checks it is the user's own (platform/PrivateFolder.h).
std::string DefaultRuntimeFolder();

// Writes bytes to path atomically (AtomicFileWriter): a reader sees the old
// file or the new one, and a crash leaves no temporary file for good (a file
// rewritten in place may be left torn, with a whole copy kept). The file
// keeps its owner, group, mode, links and attributes; a link is written
// through. Returns false on any error, whose errno value (or one of
// AtomicFileWriter's own codes) goes to error when given.
bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size, int* error = nullptr);

}  // namespace platform
