/* File finding with wildcard patterns over a directory list, commands
 * started with their program resolved along the search path, and the
 * signal guard of function data sources. Directory enumeration and process
 * creation come from the platform layer. */
#include "qn_files.h"
#include "qn_environ.h"
#include "core_internal.h"
#include "platform/findfile.h"
#include "platform/process.h"

#include <cctype>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

int32_t *VI_signals = nullptr;
char **VI_sigstrs = nullptr;
int32_t VI_numsigs = 0;
sigjmp_buf VI_jmpenv;

namespace {

bool ff_is_sep(char c) { return c == '/' || c == '\\'; }

// A drive root written on Windows ("c:\"): there are no drives here.
bool ff_drive_root(const std::string &s) { return s.size() == 3 && s[1] == ':' && ff_is_sep(s[2]); }

// The matches of one search text, as entry names (or the root itself).
size_t ff_search(std::string s, std::vector<std::string> &names, bool *root)
{
    *root = false;
    if (!s.empty() && ff_is_sep(s.back())) {
        if (s == "/") {
            *root = true;
            names.push_back(s);
            return 1;
        }
        if (ff_drive_root(s))
            return 0;
        s.pop_back();
    }
    size_t last = s.find_last_of("/\\");
    std::string dir, pattern;
    if (last == std::string::npos) {
        dir.assign(1, '.');
        pattern = s;
    } else {
        dir = last == 0 ? std::string("/") : s.substr(0, last);
        pattern = s.substr(last + 1);
    }
    if (pattern.empty())
        return 0;
    return qnplat::find_files(dir, pattern, names);
}

// The folder part of a pattern placed before each direct match: up to and
// including its last separator, a trailing separator not counted.
std::string ff_prefix(const std::string &pattern)
{
    std::string p = pattern;
    if (!p.empty() && ff_is_sep(p.back()) && !ff_drive_root(p))
        p.pop_back();
    size_t last = p.find_last_of("/\\");
    return last == std::string::npos ? std::string() : p.substr(0, last + 1);
}

// Splits command into its first word and the rest (from the blank on),
// and resolves the word along the search path. The resolved path is
// quoted for the shell; a path found in the current directory gets "./"
// so that the shell does not look it up along PATH.
bool ff_resolve(const char *command, std::string &line)
{
    std::string_view text(command);
    size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
        end++;
    std::string word(text.substr(0, end));
    std::string_view rest = text.substr(end);
    std::string found;
    FILE *file = word.empty() ? nullptr : VU_attempt_open(word.c_str(), &found);
    if (!file) {
        line = std::string(text);
        return false;
    }
    std::fclose(file);
    if (found.find('/') == std::string::npos)
        found = "./" + found;
    line = qnplat::shell_quote(found);
    line.append(rest);
    return true;
}

struct ff_saved_action {
    int signal;
    struct sigaction action;
};
std::vector<ff_saved_action> ff_saved;

void ff_catcher(int signal)
{
    int32_t position = VI_numsigs;
    for (int32_t i = 0; i < VI_numsigs; i++) {
        if (VI_signals[i] == signal) {
            position = i;
            break;
        }
    }
    siglongjmp(VI_jmpenv, position + 1);
}

}  // namespace

int32_t VIfind_files(const char *pattern, VUsl directories, VUsl result)
{
    if (!pattern)
        return 0;
    std::string pat = VU_expand_env(pattern, nullptr);
    bool direct = (pat.size() > 1 && pat[1] == ':') || (!pat.empty() && ff_is_sep(pat[0])) ||
                  (pat.size() > 1 && pat[0] == '.' && ff_is_sep(pat[1])) || VUslLength(directories) == 0;

    std::vector<std::string> names;
    bool root = false;
    if (direct) {
        ff_search(pat, names, &root);
    } else {
        for (int32_t i = 0; i < VUslLength(directories) && names.empty(); i++) {
            const char *entry = VUslList(directories)[i];
            std::string s = VU_expand_env(entry ? entry : "", nullptr);
            if (!s.empty() && !ff_is_sep(s.back()))
                s += '/';
            s += pat;
            ff_search(s, names, &root);
        }
    }
    std::string prefix = direct && !root ? ff_prefix(pat) : std::string();
    for (const std::string &name : names)
        VUslAddString(result, (prefix + name).c_str());
    return static_cast<int32_t>(names.size());
}

const char *VUstripDirname(const char *path)
{
    if (!path)
        return path;
    size_t last = std::string_view(path).find_last_of("/\\");
    if (last == std::string_view::npos || path[last + 1] == '\0')
        return path;
    const char *base = path + last + 1;
    VUsl dirs = VUslCreate(0);
    VUslAddString(dirs, ".");
    VUsl search = VUgetSearchPath2();
    for (int32_t i = 0; i < VUslLength(search); i++)
        VUslAddString(dirs, VUslList(search)[i]);
    VUsl found = VUslCreate(0);
    int32_t n = VIfind_files(base, dirs, found);
    VUslDestroy(found);
    VUslDestroy(dirs);
    return n > 0 ? base : path;
}

FILE *VIpopen(const char *command, const char *mode)
{
    if (!command)
        return nullptr;
    std::string line;
    if (!ff_resolve(command, line))
        return nullptr;
    return qnplat::pipe_open(line, mode);
}

int32_t VIsystem(const char *command)
{
    if (!command)
        return 0;
    std::string line;
    ff_resolve(command, line);
    return qnplat::spawn_detached(line) ? 1 : 0;
}

void VIsetsignal_handler(void)
{
    for (int32_t i = 0; VI_signals && i < VI_numsigs; i++) {
        struct sigaction action {};
        action.sa_handler = ff_catcher;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_NODEFER;
        ff_saved_action saved{VI_signals[i], {}};
        if (sigaction(VI_signals[i], &action, &saved.action) == 0)
            ff_saved.push_back(saved);
    }
}

void VIunsetsignal_handler(void)
{
    for (int32_t i = 0; VI_signals && i < VI_numsigs; i++) {
        int signal = VI_signals[i];
        struct sigaction restore {};
        restore.sa_handler = SIG_DFL;
        sigemptyset(&restore.sa_mask);
        // The action saved first for this signal is the one from before
        // the guard (a second install saves the catcher itself).
        for (const ff_saved_action &saved : ff_saved) {
            if (saved.signal == signal) {
                restore = saved.action;
                break;
            }
        }
        sigaction(signal, &restore, nullptr);
    }
    ff_saved.clear();
}

void VIffcleanup(void) {}
