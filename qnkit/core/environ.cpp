/* Environment lookup, the search path and the openers. Every file the
 * library reads comes through VUxopen2 or VIfopen_with_magic; the search
 * path is set at start-up from the configuration (QNPATH). */
#include "qn_environ.h"
#include "qn_config.h"
#include "qn_error.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "core_internal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Finds and opens files for the rest of the library, and expands %NAME% variables in text. An open
// tries the name as given, then the network hook, then each directory of a list, then the open
// hook. The openers built on it look at a file's first bytes, which may lead them to open it a
// second time in another mode. The search list and its joined text must change together, so an
// edit of the list is followed by a rebuild of the text. A found path lives in one shared buffer
// that the next open overwrites, so callers copy it before opening again.
VUgetenvHook ev_getenv_hook = nullptr;
VUnetOpenHook ev_net_hook = nullptr;
VUopenHook ev_open_hook = nullptr;

// The search path and its joined text (every directory followed by ';');
// replaced together.
VUsl ev_search = nullptr;
// Null until a search path is first set.
char *ev_joined = nullptr;

// The found-path buffer handed back by VUxopen2.
char *ev_found = nullptr;
// Capacity of ev_found in bytes, not the length of the path in it.
size_t ev_found_size = 0;

std::vector<VUfallbackOpener> ev_fallbacks;  // most recently added first
// Zero or less leaves stdio's own buffering in place.
int32_t ev_bufsize = 0;

// Configuration keys read here.
constexpr int32_t ev_key_pathcollapse = 44;
// When true, VIfopen_with_magic retries a bare file name without signalling error 18 first.
constexpr int32_t ev_key_silent_filesearch = 46;

// The longest path a caller's found buffer is asked to hold, its zero
// included.
constexpr size_t ev_path_max = PATH_MAX;

// Magic words of the text forms that VIattempt_open reopens in text mode.
const char *const ev_text_magics[] = {"OEXP", "AX", "AI", "AR"};

// The buffer only grows here: a request for 300 bytes gives 1024, one for 1500 gives 1500. A
// growing call may move it, which invalidates found paths handed out earlier.
void ev_found_reserve(size_t size)
{
    if (size < 1024)
        size = 1024;
    if (size <= ev_found_size)
        return;
    ev_found = static_cast<char *>(ev_found ? VUrealloc(ev_found, size) : VUmalloc(size));
    ev_found_size = size;
}

void ev_found_set(const std::string &path)
{
    ev_found_reserve(path.size() + 1);
    std::memcpy(ev_found, path.c_str(), path.size() + 1);
}

// Must run after each change to ev_search. The directories /a and /b give "/a;/b;", and an empty
// list gives an empty text. The old text is freed, so pointers from VUgetSearchPath go stale.
void ev_rebuild_joined()
{
    if (ev_joined)
        VUfree(ev_joined);
    std::string joined;
    for (int32_t i = 0; i < VUslLength(ev_search); i++) {
        joined += VUslList(ev_search)[i];
        joined += ';';
    }
    ev_joined = VIstrclone(joined.c_str());
}

// Takes ownership of list; the caller must not destroy it afterwards.
void ev_replace_search(VUsl list)
{
    // The comparison keeps a list that is already installed from being destroyed and then used.
    if (ev_search && ev_search != list)
        VUslDestroy(ev_search);
    ev_search = list;
    ev_rebuild_joined();
}

// Appends the pieces of text split at any of seps to out.
template <typename Add>
void ev_split(std::string_view text, std::string_view seps, Add add)
{
    size_t pos = 0;
    // An empty piece between two separators is kept, but a separator at the very end adds none:
    // "/a::/b:" split at ':' gives "/a", "" and "/b".
    while (pos < text.size()) {
        size_t end = text.find_first_of(seps, pos);
        if (end == std::string_view::npos)
            end = text.size();
        add(text.substr(pos, end - pos));
        // Without a further separator end is the text's size, so pos passes it and the loop stops.
        pos = end + 1;
    }
}

// The separators for a path list: ';' and, since there are no drive
// letters here, ':' when no separator is given.
std::string_view ev_separators(char separator, char *one)
{
    if (separator == 0)
        return ";:";
    *one = separator;
    // The view points at the caller's character, which must outlive it.
    return std::string_view(one, 1);
}

// Copies path into a caller's buffer of size bytes; false when it does not
// fit (nothing is written then).
bool ev_copy_out(const std::string &path, char *buffer, size_t size)
{
    // A null buffer with size 0 means the caller does not want the path, which counts as success.
    if (!buffer)
        return size == 0;
    // The extra byte is the terminating zero: a path of 1023 characters fits in 1024 bytes, one of
    // 1024 does not.
    if (path.size() + 1 > size)
        return false;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

// stat follows symbolic links, so a link to a directory counts as one.
bool ev_is_directory(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads up to n bytes from the start of file; returns the count read.
size_t ev_peek(FILE *file, char *bytes, size_t n)
{
    size_t got = std::fread(bytes, 1, n, file);
    // Besides going back to the start, rewind clears the end-of-file mark that a file shorter than
    // n bytes has just set.
    std::rewind(file);
    return got;
}

// Opens name along the search path in mode; found receives the path.
FILE *ev_open_along(const char *name, const char *mode, std::string *found)
{
    const char *path = nullptr;
    FILE *file = VUxopen2(nullptr, name, mode, ev_search, &path);
    // Copied at once, because path points into the shared buffer that the next open overwrites.
    if (file && found)
        *found = path ? path : name;
    return file;
}

// Opens name in binary mode, reopening the text forms of the known file
// kinds in text mode; positioned at the start.
FILE *ev_attempt_open(const char *name, std::string *found)
{
    FILE *file = ev_open_along(name, "rb", found);
    if (!file)
        return nullptr;
    // Four bytes hold the longest of the text magics, "OEXP".
    char head[4];
    size_t got = ev_peek(file, head, sizeof head);
    for (const char *magic : ev_text_magics) {
        size_t n = std::strlen(magic);
        // The count test keeps a short file from being compared with bytes that were never read.
        // Only the prefix counts, so a file starting "AXIS" matches "AX".
        if (got >= n && std::memcmp(head, magic, n) == 0) {
            std::fclose(file);
            // The reopening repeats the whole search and sets found again; if it fails the result
            // is null, although the first open worked.
            file = ev_open_along(name, "r", found);
            if (file)
                std::rewind(file);
            return file;
        }
    }
    return file;
}

// Opens name in text mode and keeps it (reopened in binary mode) only when
// its first bytes match one of magics.
FILE *ev_attempt_open_magic(const char *name, const char *const *magics, std::string *found)
{
    // Without a list of magics any file is accepted, and the text forms are detected instead.
    if (!magics)
        return ev_attempt_open(name, found);
    FILE *file = ev_open_along(name, "r", found);
    if (!file)
        return nullptr;
    char head[10];
    size_t got = ev_peek(file, head, sizeof head);
    for (const char *const *m = magics; *m; m++) {
        // Only the first 10 bytes of a file are read, so a longer magic is compared by its first
        // 10 characters.
        size_t n = std::min<size_t>(std::strlen(*m), sizeof head);
        if (got >= n && std::memcmp(head, *m, n) == 0) {
            std::fclose(file);
            file = ev_open_along(name, "rb", found);
            if (file)
                std::rewind(file);
            return file;
        }
    }
    // A file that opens but matches no magic gives null, just as a missing file does.
    std::fclose(file);
    return nullptr;
}

} // namespace

/* ---- Internal helpers shared with the file services ------------------- */

std::string VU_expand_env(std::string_view text, bool *closed)
{
    std::string out;
    out.reserve(text.size());
    if (closed)
        *closed = true;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '%') {
            out += c;
            i++;
            continue;
        }
        // With HOME set to "/u", "%HOME%/x" finds end at 5, looks up "HOME", goes on at 6 and
        // gives "/u/x". "%%" is a lookup of an empty name, not an escaped percent sign.
        size_t end = text.find('%', i + 1);
        if (end == std::string_view::npos) {
            // No closing '%': the rest stays as it is.
            out.append(text.substr(i));
            if (closed)
                *closed = false;
            break;
        }
        std::string name(text.substr(i + 1, end - i - 1));
        // The value is appended as it is; a '%' inside it is not expanded again.
        if (const char *value = VUgetenv(name.c_str()))
            out += value;
        i = end + 1;
    }
    return out;
}

FILE *VU_attempt_open(const char *name, std::string *found)
{
    if (!name)
        return nullptr;
    return ev_attempt_open(name, found);
}

/* ---- Environment and separators --------------------------------------- */

char *VUgetenv(const char *name)
{
    if (!name)
        return nullptr;
    // An installed hook replaces the process environment entirely: when it returns null, getenv is
    // not asked.
    if (ev_getenv_hook)
        return ev_getenv_hook(name);
    return std::getenv(name);
}

// Returns nothing, so a caller that wants to restore the old hook must read it with VUgetenvhook
// first.
void VUSetgetenvhook(VUgetenvHook fn) { ev_getenv_hook = fn; }
VUgetenvHook VUgetenvhook(void) { return ev_getenv_hook; }

char VUpathsepchar(void) { return ';'; }
const char *VUpathsepstring(void) { return ";"; }
char VUfilesepchar(void) { return '/'; }
const char *VUfilesepstring(void) { return "/"; }

int VU_expand_env_sized(char *text, size_t size)
{
    if (!text)
        return 0;
    bool closed = true;
    std::string out = VU_expand_env(text, &closed);
    if (out.size() + 1 > size)
        return 0;
    std::memcpy(text, out.c_str(), out.size() + 1);
    // A 0 for an unclosed '%' still comes with changed text: with A set to "x", "%A%/%b" becomes
    // "x/%b". A 0 for lack of room leaves the text as it was.
    return closed ? 1 : 0;
}

int expand_env(char *text)
{
    if (!text)
        return 0;
    // Read no further than the longest text taken, so that an unterminated
    // or over-long text is refused without running past its buffer.
    size_t length = strnlen(text, VU_expand_env_limit);
    // strnlen stops at 1024, so this length means no terminating zero was seen among the first
    // 1024 bytes; 1023 characters still pass.
    if (length >= VU_expand_env_limit) {
        VEerrsignal(VE_SEVERE, 3, "Text longer than 1023 characters; not expanded.", "expand_env");
        return 0;
    }
    bool closed = true;
    std::string out = VU_expand_env(std::string_view(text, length), &closed);
    if (out.size() >= VU_expand_env_limit) {
        VEerrsignal(VE_SEVERE, 3, "Expanded text longer than 1023 characters; not expanded.", "expand_env");
        return 0;
    }
    // The expansion can be longer than the original text, so the caller's buffer must hold 1024
    // bytes whatever the text's own length.
    std::memcpy(text, out.c_str(), out.size() + 1);
    return closed ? 1 : 0;
}

char *VUstrClone(const char *text) { return VIstrclone(text); }

/* ---- Search path ------------------------------------------------------- */

VUsl VUsplitPath(const char *text, char separator)
{
    VUsl list = VUslCreate(0);
    if (!text)
        return list;
    char one = 0;
    // A ';' anywhere in the text overrides the separator argument and leaves ':' as an ordinary
    // character: "/a:b;/c" gives "/a:b" and "/c".
    std::string_view seps = std::strchr(text, ';') ? std::string_view(";") : ev_separators(separator, &one);
    ev_split(text, seps, [&](std::string_view piece) { VUslAddString(list, std::string(piece).c_str()); });
    return list;
}

// Returns a null-terminated array of strings in a single block, so one VUfree of the result
// releases the strings too. Unlike VUsplitPath, it does not let a ';' in the text override the
// separator.
char **VUmakeSearcPath(const char *text, char separator)
{
    std::vector<std::string_view> pieces;
    char one = 0;
    std::string_view seps = ev_separators(separator, &one);
    std::string_view all = text ? std::string_view(text) : std::string_view();
    ev_split(all, seps, [&](std::string_view piece) { pieces.push_back(piece); });
    size_t slots = pieces.size() + 1;
    // The block holds the pointers first and the characters after them. With 8-byte pointers,
    // "/a:/bc" needs 3 slots, 24 bytes, plus 3 and 4 bytes of text, 31 in all.
    size_t bytes = slots * sizeof(char *);
    for (std::string_view p : pieces)
        bytes += p.size() + 1;
    char **block = static_cast<char **>(VUmalloc(bytes));
    char *cursor = reinterpret_cast<char *>(block + slots);
    for (size_t i = 0; i < pieces.size(); i++) {
        block[i] = cursor;
        std::memcpy(cursor, pieces[i].data(), pieces[i].size());
        cursor[pieces[i].size()] = '\0';
        cursor += pieces[i].size() + 1;
    }
    block[pieces.size()] = nullptr;
    return block;
}

// Gives a list of one path or none, which the caller owns.
VUsl VIexpand_filepath(const char *path)
{
    VUsl list = VUslCreate(0);
    if (!path)
        return list;
    std::string expanded = VU_expand_env(path, nullptr);
    // With this key set, a path that is not a directory at this moment is dropped, so a directory
    // made later is not searched until it is added again.
    if (VU_config_true(ev_key_pathcollapse) && !ev_is_directory(expanded))
        return list;
    VUslAddString(list, expanded.c_str());
    return list;
}

// Replaces the search path. A null paths or a count below 1 leaves it empty.
void VUsetSearchPath2(int32_t count, const char *const *paths)
{
    VUsl list = VUslCreate(0);
    for (int32_t i = 0; paths && i < count; i++) {
        VUsl one = VIexpand_filepath(paths[i]);
        for (int32_t j = 0; j < VUslLength(one); j++)
            VUslAddString(list, VUslList(one)[j]);
        VUslDestroy(one);
    }
    // Installed only after the loop, so paths may point into the current search list while it is
    // being read.
    ev_replace_search(list);
}

int32_t VUsetSearchPath(const char *text)
{
    // The text is split before its variables are expanded, so a value never splits into several
    // directories: "%P%" with P set to "/a:/b" becomes the single entry "/a:/b". A null text
    // clears the search path.
    VUsl pieces = VUsplitPath(text, 0);
    VUsetSearchPath2(VUslLength(pieces), VUslList(pieces));
    VUslDestroy(pieces);
    return 1;
}

int32_t VUaddSearchPath(const char *path, int32_t append)
{
    if (!path)
        return 0;
    VUsl added = VIexpand_filepath(path);
    // With no search path yet, the new list itself becomes the search path, so it is not destroyed
    // here.
    if (!ev_search) {
        ev_replace_search(added);
        return 1;
    }
    for (int32_t j = 0; j < VUslLength(added); j++) {
        if (append)
            VUslAddString(ev_search, VUslList(added)[j]);
        else
            VUslInsertString(ev_search, j, VUslList(added)[j]);
    }
    VUslDestroy(added);
    // The list was edited in place, without ev_replace_search, so the joined text has to be
    // rebuilt here.
    ev_rebuild_joined();
    return 1;
}

// The list stays owned here and is destroyed when the path is replaced. A caller that edits it
// leaves the joined text out of step.
VUsl VUgetSearchPath2(void) { return ev_search; }

int32_t VUgetSearchPath(const char **text)
{
    // Valid until the next change of the search path, and not for the caller to free.
    if (text)
        *text = ev_joined;
    return 1;
}

/* ---- Opening along a directory list ------------------------------------ */

FILE *VUxopen2(VUopenFunction open, const char *name, const char *mode, VUsl directories, const char **found)
{
    if (found)
        *found = nullptr;
    if (!name)
        return nullptr;
    if (!open)
        open = std::fopen;
    if (!mode)
        mode = "rb";
    ev_found_reserve(std::strlen(name) + 8);

    // The plain name comes first, so a relative name found in the current directory hides a file
    // of that name in the directories.
    if (FILE *file = open(name, mode)) {
        ev_found_set(name);
        if (found)
            *found = ev_found;
        return file;
    }
    // An absolute name, or a call without directories, ends here; neither hook is asked.
    if (!directories || name[0] == '/')
        return nullptr;

    if (ev_net_hook) {
        if (char *path = ev_net_hook(name, mode, directories)) {
            FILE *file = open(path, mode);
            // The hook's path must come from malloc, as it is released with free and not VUfree.
            std::free(path);
            if (file) {
                // Reports the name asked for, not the path the hook supplied.
                ev_found_set(name);
                if (found)
                    *found = ev_found;
                return file;
            }
        }
    }

    std::string candidate;
    for (int32_t i = 0; i < VUslLength(directories); i++) {
        const char *dir = VUslList(directories)[i];
        candidate = dir ? dir : "";
        // "/a" and "/a/" both give "/a/x" for the name x. An empty directory gets no slash, since
        // "/x" would point at the root.
        if (!candidate.empty() && candidate.back() != '/')
            candidate += '/';
        candidate += name;
        ev_found_set(candidate);
        if (FILE *file = open(ev_found, mode)) {
            if (found)
                *found = ev_found;
            return file;
        }
    }

    if (ev_open_hook) {
        const char *hookFound = nullptr;
        FILE *file = ev_open_hook(open, name, mode, ev_joined, &hookFound);
        if (file) {
            // Prefers the path the hook reports, else the last candidate tried, else the plain
            // name when the list was empty.
            ev_found_set(hookFound ? std::string(hookFound) : candidate.empty() ? std::string(name) : candidate);
            if (found)
                *found = ev_found;
        }
        return file;
    }
    return nullptr;
}

FILE *VUxopen(VUopenFunction open, const char *name, const char *mode, const char *directories,
              const char *separator, const char **found)
{
    if (!directories)
        return VUxopen2(open, name, mode, nullptr, found);
    // Only the first character of separator is used; a null separator means the default ones.
    VUsl list = VUsplitPath(directories, separator ? *separator : 0);
    FILE *file = VUxopen2(open, name, mode, list, found);
    // The found path is in the shared buffer, not in the list, so it outlives the list.
    VUslDestroy(list);
    return file;
}

// Returns the replaced hook so that the caller can put it back; null turns the hook off.
VUnetOpenHook VUxSetNetOpen(VUnetOpenHook fn)
{
    VUnetOpenHook previous = ev_net_hook;
    ev_net_hook = fn;
    return previous;
}

VUopenHook VUxSetOpenHook(VUopenHook fn)
{
    VUopenHook previous = ev_open_hook;
    ev_open_hook = fn;
    return previous;
}

void VUxcleanup(void)
{
    if (ev_found)
        VUfree(ev_found);
    ev_found = nullptr;
    // The size must drop to 0 with the pointer, or the next reserve would take the missing buffer
    // for large enough. Found paths handed out earlier are no longer valid.
    ev_found_size = 0;
}

/* ---- Openers along the search path -------------------------------------- */

FILE *VI_attempt_open_sized(const char *name, char *found, size_t size)
{
    std::string path;
    FILE *file = VU_attempt_open(name, &path);
    // A path that does not fit looks to the caller like a file that was not found.
    if (file && !ev_copy_out(path, found, size)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

FILE *VI_attempt_open_with_mode_sized(const char *name, char *found, size_t size, const char *mode)
{
    if (!name)
        return nullptr;
    std::string path;
    FILE *file = ev_open_along(name, mode, &path);
    if (file && !ev_copy_out(path, found, size)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

FILE *VI_attempt_open_with_magic_sized(const char *name, char *found, size_t size, const char *const *magics)
{
    if (!name)
        return nullptr;
    std::string path;
    FILE *file = ev_attempt_open_magic(name, magics, &path);
    if (file && !ev_copy_out(path, found, size)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

char *VI_expandfilename_sized(const char *name, char *buffer, size_t size)
{
    FILE *file = VI_attempt_open_sized(name, buffer, size);
    if (!file)
        return nullptr;
    std::fclose(file);
    // With a null buffer and size 0 the result is null even when the file opened.
    return buffer;
}

// The caller's found buffer has no size: a path that opens is shorter than
// PATH_MAX (the system refuses longer ones), so PATH_MAX bytes bound it.
FILE *VIattempt_open(const char *name, char *found)
{
    return VI_attempt_open_sized(name, found, found ? ev_path_max : 0);
}

FILE *VIattempt_open_with_mode(const char *name, char *found, const char *mode)
{
    return VI_attempt_open_with_mode_sized(name, found, found ? ev_path_max : 0, mode);
}

FILE *VIattempt_open_with_magic(const char *name, char *found, char **magics)
{
    return VI_attempt_open_with_magic_sized(name, found, found ? ev_path_max : 0, magics);
}

FILE *VIfopen_with_magic(const char *path, char **magics)
{
    if (!path)
        return nullptr;
    std::string found;
    FILE *file = ev_attempt_open_magic(path, magics, &found);
    if (!file) {
        // A name written on either system: '/' or '\' ends its folder part.
        size_t last = std::string_view(path).find_last_of("/\\");
        // Second try: the part after the last '/' or '\' along the search path, so
        // "old\fonts\a.dat" is looked for as "a.dat". A name with no folder part skips this step.
        if (last != std::string_view::npos) {
            const char *base = path + last + 1;
            if (!VU_config_true(ev_key_silent_filesearch)) {
                std::string message = std::string("\"") + path + "\"; trying to open \"" + base + ".\"";
                VEerrsignal(VE_SEVERE, 18, message.c_str(), path);
            }
            // This try does not check the magics; a file of any content is accepted.
            file = ev_attempt_open(base, &found);
        }
    }
    // The fallbacks get the path as it was given, not the bare name, and the first one to return a
    // file wins.
    for (size_t i = 0; !file && i < ev_fallbacks.size(); i++)
        file = ev_fallbacks[i](path);
    if (file && ev_bufsize > 0)
        std::setvbuf(file, nullptr, _IOFBF, static_cast<size_t>(ev_bufsize));
    return file;
}

FILE *VIfopen(const char *path) { return VIfopen_with_magic(path, nullptr); }

FILE *VI_open_shipped(const char *name)
{
    // A name with a folder part that is not found signals error 18 here, unless silenced, before
    // the installation is looked at.
    if (FILE *file = VIfopen(name))
        return file;
    if (!name[0] || name[0] == '/')
        return nullptr;
    char *home = nullptr;
    if (VUgetRegHome(&home) != 0 || !home)
        return nullptr;
    std::string path = std::string(home) + "/share/qnkit/" + name;
    // The home string belongs to this caller and is released with free. For home "/opt/q" and name
    // "t/a" the path is "/opt/q/share/qnkit/t/a".
    std::free(home);
    return std::fopen(path.c_str(), "rb");
}

void VIadd_fileopen(VUfallbackOpener fn)
{
    // An opener that is already registered keeps its place in the order; adding it again does not
    // move it to the front.
    if (!fn || std::find(ev_fallbacks.begin(), ev_fallbacks.end(), fn) != ev_fallbacks.end())
        return;
    ev_fallbacks.insert(ev_fallbacks.begin(), fn);
}

void VIremove_fileopen(VUfallbackOpener fn)
{
    // Removing an opener that was never added changes nothing.
    ev_fallbacks.erase(std::remove(ev_fallbacks.begin(), ev_fallbacks.end(), fn), ev_fallbacks.end());
}

void VIsetbufsize(int32_t size) { ev_bufsize = size; }

char *VIexpandfilename(const char *name, char *buffer)
{
    return VI_expandfilename_sized(name, buffer, buffer ? ev_path_max : 0);
}

/* ---- Raw transfers and access checks ------------------------------------ */

int32_t VIfreadl(void *buffer, int32_t itemSize, int32_t count, FILE *file)
{
    // Rejecting counts and sizes below 1 also keeps a negative number from turning into a huge
    // size_t.
    if (count < 1 || itemSize < 1 || !buffer || !file)
        return 0;
    // Counts whole items, not bytes; fewer than count means end of file or an error.
    return static_cast<int32_t>(std::fread(buffer, static_cast<size_t>(itemSize), static_cast<size_t>(count), file));
}

int32_t VIfwritel(const void *buffer, int32_t itemSize, int32_t count, FILE *file)
{
    if (count < 1 || itemSize < 1 || !buffer || !file)
        return 0;
    return static_cast<int32_t>(
        std::fwrite(buffer, static_cast<size_t>(itemSize), static_cast<size_t>(count), file));
}

// access judges by the real user id, not the effective one.
int32_t VUfread_check(const char *path) { return path && access(path, R_OK) == 0 ? 1 : 0; }

int32_t VUfwrite_check(const char *path)
{
    if (!path)
        return 0;
    if (access(path, F_OK) != 0)
        return errno == ENOENT ? 1 : 0;
    return access(path, W_OK) == 0 ? 1 : 0;
}

// True for anything at that path, directories included.
int32_t VUfexist_check(const char *path) { return path && access(path, F_OK) == 0 ? 1 : 0; }
