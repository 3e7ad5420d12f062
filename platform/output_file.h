// A file a command-line tool writes its output to, as shell users expect:
// "-" is standard output; a pipe, terminal, character device or socket, and
// a descriptor named as /dev/stdout, /dev/stderr, /dev/fd/N or
// /proc/self/fd/N, are written straight into (putting a file in their place
// would remove them, or replace the file a shell redirection opened); any
// other path gets its new content whole or not at all: a file written beside
// it and renamed over it once complete. That file has no name until then
// where the file system allows (O_TMPFILE), so that a tool ended by a signal
// or a kill leaves nothing behind. A symbolic link keeps pointing at its
// file: the file it names is replaced.
#pragma once

#include <string>

namespace plat {

struct OutputFile {
    std::string path;     // as given
    std::string why;      // the reason of a failure, as the system words it
    bool direct = false;  // written straight into (nothing renamed)
    int fd = -1;
    bool ownFd = true;    // the descriptor is closed at the end
    std::string target;   // the file replaced (the one a link names)
    std::string temp;     // the file written beside it (named only at the end when unnamed)
    bool unnamed = false; // written as an unnamed file
};

// Opens the output; false with why set when it cannot be written.
bool BeginOutput(OutputFile& out, const std::string& path);
bool WriteOutput(OutputFile& out, const std::string& bytes);
// Puts the content in place when ok (and everything was written); otherwise
// leaves the old file as it was and removes what was written. False with why
// set on a failure; nothing more is done for an output already finished.
bool FinishOutput(OutputFile& out, bool ok);

// The descriptor a path names directly ("-", /dev/stdout, /dev/stderr,
// /dev/fd/N, /proc/self/fd/N, /proc/PID/fd/N of this process), or -1.
int DescriptorOfPath(const std::string& path);

}  // namespace plat
