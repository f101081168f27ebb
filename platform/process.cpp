/* Process creation for the command services of the core: posix_spawn for
 * detached commands, popen for pipes. */
#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char **environ;

namespace qnplat {

std::string shell_quote(std::string_view word)
{
    std::string out = "'";
    for (char c : word) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += '\'';
    return out;
}

bool spawn_detached(const std::string &line)
{
    // The line is passed as a positional argument and run by eval in a
    // background job of the launcher, which exits as soon as it has
    // forked; the job is then adopted by the system and reaped there.
    char sh[] = "/bin/sh", dashc[] = "-c", script[] = "eval \"$1\" &", name[] = "sh";
    std::string copy = line;
    char *argv[] = {sh, dashc, script, name, copy.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

FILE *pipe_open(const std::string &line, const char *mode)
{
    if (!mode)
        return nullptr;
    const char *m = nullptr;
    if (std::strcmp(mode, "r") == 0 || std::strcmp(mode, "rb") == 0)
        m = "r";
    else if (std::strcmp(mode, "w") == 0 || std::strcmp(mode, "wb") == 0)
        m = "w";
    if (!m)
        return nullptr;
    std::fflush(nullptr);
    return popen(line.c_str(), m);
}

}  // namespace qnplat
