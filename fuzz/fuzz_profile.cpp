// Profile files: the parsed file queried for the sections and keys the
// library asks for and for every "[section]" and "key=" the input itself
// names, through the copying readers with short and long buffers.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/pl_profile.h"

namespace {

std::string trimmed(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string path = qnfuzz::write_file("qn.ini", data, size);

    // Names the input itself uses, as a reader would ask for them.
    std::vector<std::pair<std::string, std::string>> asks = {
        {"", "BUFLIM"}, {"QNDEF", "BUFLIM"}, {"printer", "device"}, {"printer", "orientation"}};
    std::string text(reinterpret_cast<const char *>(data), size);
    std::string section;
    size_t pos = 0;
    while (pos < text.size() && asks.size() < 64) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = trimmed(text.substr(pos, end - pos));
        pos = end + 1;
        if (!line.empty() && line[0] == '[') {
            size_t close = line.find(']');
            if (close != std::string::npos)
                section = trimmed(line.substr(1, close - 1));
        } else if (size_t eq = line.find('='); eq != std::string::npos) {
            asks.emplace_back(section.c_str(), trimmed(line.substr(0, eq)).c_str());
        }
    }

    PLprofile *p = PLprofile_load(path.c_str());
    for (const auto &[sec, key] : asks) {
        const char *v = PLprofile_get(p, sec.c_str(), key.c_str());
        if (v)
            (void)std::strlen(v);
    }
    PLprofile_free(p);

    for (size_t i = 0; i < asks.size() && i < 6; i++) {
        const auto &[sec, key] = asks[i];
        for (size_t n : {size_t(1), size_t(3), size_t(80)}) {
            std::vector<char> buf(n, '\x55');
            size_t got = PLprofile_read_string(path.c_str(), sec.c_str(), key.c_str(), "dflt", buf.data(), n);
            if (got >= n || buf[got] != '\0')
                __builtin_trap();
        }
        PLprofile_read_int(path.c_str(), sec.c_str(), key.c_str(), -7);
    }
    return 0;
}
