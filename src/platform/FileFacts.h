#pragma once
// What the operating system knows about files and folders beyond their bytes, for the units above
// that must not include system headers themselves.

#include <cstdint>
#include <string>

namespace platform {

// Creates an empty file at `path` only when nothing is there yet (so that no earlier file is
// replaced); false when something is there or the file cannot be made.
bool ClaimNewFile(const std::string& path);

// Whether this process may create and replace files in `folder`.
bool FolderWritable(const std::string& folder);

// The file's last modification time in seconds since 1970; 0 when it cannot be read.
int64_t FileModifiedSeconds(const std::string& path);

// The full path of the running program; empty where the system does not tell (the browser).
std::string ExecutablePath();

}  // namespace platform
