// Writing the whole content of a named file so that a failure loses nothing
// that can be kept, and the name goes on naming what it named.
#pragma once

#include <cstddef>
#include <string>

namespace classlib::files {

// Makes `bytes` the content of the file `path` (a name as the system takes
// it; relative to the working directory, symbolic links followed). Returns an
// empty string on success, else the cause as the system words it ("No space
// left on device", "Permission denied").
//
// - A regular file, or a new one, is written to a file beside it that is
//   renamed into place when it is complete and synced: a failed write leaves
//   the old file as it was. The new file keeps the old one's permissions, and
//   its owner and group where the process may set them. An existing file the
//   process may not write is refused.
// - A regular file is rewritten in place instead when it has further hard
//   links (they go on sharing it), or when no file can be made or renamed in
//   its folder. Its new size is reserved first where the file system can, so
//   that a full disk is reported before anything of the old content changes.
// - Anything else that exists (a device, a FIFO, a socket) is opened in place
//   and written, never replaced: its own errors are reported (a full device's
//   "No space left on device"). A FIFO that no process reads is refused at
//   once rather than waited on; a reader that goes away gives "Broken pipe".
//   A folder is refused.
std::string WriteWholeFile(const std::string& path, const char* bytes, std::size_t size);

}  // namespace classlib::files
