/* Profile-file reader: parses an INI-style file once into its lines of
 * (section, key, value) in file order; a lookup takes the first line whose
 * section and key match without regard to case.
 */
#include "platform/pl_profile.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

struct PLprofile {
    struct Line {
        std::string section, key, value;
    };
    std::vector<Line> lines;
};

namespace {

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

void parse(PLprofile &p, const std::string &text)
{
    std::string section;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line = trim(std::string_view(text).substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            if (close == std::string_view::npos)
                continue;
            section = std::string(trim(line.substr(1, close - 1)));
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string_view key = trim(line.substr(0, eq));
        std::string_view value = trim(line.substr(eq + 1));
        if (key.empty())
            continue;
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        p.lines.push_back(PLprofile::Line{section, std::string(key), std::string(value)});
    }
}

} // namespace

PLprofile *PLprofile_load(const char *path)
{
    if (!path)
        return nullptr;
    FILE *f = fopen(path, "rb");
    if (!f)
        return nullptr;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    bool bad = ferror(f);
    fclose(f);
    if (bad)
        return nullptr;
    PLprofile *p = new (std::nothrow) PLprofile;
    if (!p)
        return nullptr;
    parse(*p, text);
    return p;
}

void PLprofile_free(PLprofile *p)
{
    delete p;
}

const char *PLprofile_get(const PLprofile *p, const char *section, const char *key)
{
    if (!p || !key)
        return nullptr;
    if (!section)
        section = "";
    for (const PLprofile::Line &l : p->lines)
        if (!strcasecmp(l.section.c_str(), section) && !strcasecmp(l.key.c_str(), key))
            return l.value.c_str();
    return nullptr;
}

size_t PLprofile_read_string(const char *path, const char *section, const char *key, const char *deflt, char *buf,
                             size_t size)
{
    if (!buf || size == 0)
        return 0;
    PLprofile *p = PLprofile_load(path);
    const char *v = PLprofile_get(p, section, key);
    if (!v)
        v = deflt ? deflt : "";
    size_t len = strlen(v);
    if (len > size - 1)
        len = size - 1;
    memcpy(buf, v, len);
    buf[len] = 0;
    PLprofile_free(p);
    return len;
}

int PLprofile_read_int(const char *path, const char *section, const char *key, int deflt)
{
    PLprofile *p = PLprofile_load(path);
    const char *v = PLprofile_get(p, section, key);
    int r = deflt;
    if (v) {
        char *end = nullptr;
        long n = strtol(v, &end, 10);
        if (end != v)
            r = (int)n;
    }
    PLprofile_free(p);
    return r;
}
