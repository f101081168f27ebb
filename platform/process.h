/* Starting commands in place of the system's process creation: a command
 * line runs through the shell, either detached (not waited for) or on a
 * pipe. */
#ifndef QN_PLATFORM_PROCESS_H
#define QN_PLATFORM_PROCESS_H

#include <cstdio>
#include <string>
#include <string_view>

namespace qnplat {

// word quoted for the shell, so that it reaches the command as one word
// whatever characters it holds.
std::string shell_quote(std::string_view word);

// Starts line through /bin/sh with posix_spawn in the current directory
// and environment, without waiting for the command: a short-lived launcher
// shell puts it in the background and is reaped at once, so no child is
// left behind. False when the launcher could not be started.
bool spawn_detached(const std::string &line);

// A pipe on line through the shell (popen); mode "r" reads the command's
// output, "w" writes its input ("rb" and "wb" are taken the same). Null
// for any other mode or when the pipe cannot be made. Close with pclose.
FILE *pipe_open(const std::string &line, const char *mode);

}  // namespace qnplat

#endif
