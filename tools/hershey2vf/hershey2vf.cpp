// hershey2vf: turns a font of Hershey glyphs in the .jhf form (the public-
// domain glyphs of Debian's hershey-fonts-data) into a qnkit vector font
// file. The build runs it to make the stroke fonts the library ships.
//
//   hershey2vf [-A | -B] [-s scale] input.jhf output.vf
//
// A .jhf record is a 5-character glyph number, a 3-character vertex count
// and that many pairs of characters (one line, or wrapped over several);
// each character is a coordinate offset from 'R', the first pair holds the
// left and right margins and the pair " R" lifts the pen. Records are the
// characters from ' ' on, in order. Hershey's y grows downwards with the
// baseline at 9 and the capital top at -12.
//
// Each glyph becomes a 'w' command (its advance, the margins apart) and one
// 'V' polyline per pen stroke, scaled by `scale` (2: capitals 42 units
// tall), with the origin at the left margin on the baseline and y upwards.
// The header gives h = capital height, b = descent, x = x-height, c = cap
// height and w = the width of '0'. The text form is written exactly as the
// library's own writer writes it, so loading and saving a shipped font
// gives the same bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Point {
    int x, y;
};

struct Glyph {
    int left = 0, right = 0;
    std::vector<std::vector<Point>> strokes;  // Hershey coordinates
};

[[noreturn]] void fail(const std::string &message) {
    std::fprintf(stderr, "hershey2vf: %s\n", message.c_str());
    std::exit(1);
}

std::vector<Glyph> read_jhf(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string &line = lines[i];
        if (line.find_first_not_of(' ') == std::string::npos)
            continue;
        if (line.size() < 10)
            fail(path + ": short record at line " + std::to_string(i + 1));
        int count = std::atoi(line.substr(5, 3).c_str());
        if (count < 1)
            fail(path + ": bad vertex count at line " + std::to_string(i + 1));
        std::string data = line.substr(8);
        while (data.size() < 2 * static_cast<size_t>(count) && i + 1 < lines.size())
            data += lines[++i];
        if (data.size() < 2 * static_cast<size_t>(count))
            fail(path + ": record cut short at the end of the file");
        Glyph g;
        g.left = data[0] - 'R';
        g.right = data[1] - 'R';
        std::vector<Point> stroke;
        for (int k = 1; k < count; k++) {
            char cx = data[2 * k], cy = data[2 * k + 1];
            if (cx == ' ' && cy == 'R') {
                if (!stroke.empty())
                    g.strokes.push_back(stroke);
                stroke.clear();
                continue;
            }
            stroke.push_back({cx - 'R', cy - 'R'});
        }
        if (!stroke.empty())
            g.strokes.push_back(stroke);
        glyphs.push_back(g);
    }
    if (glyphs.empty())
        fail(path + ": no glyphs");
    return glyphs;
}

constexpr int first_code = 32;
constexpr int baseline = 9;
constexpr int max_points = 127;  // one command's points: a signed byte

struct Converter {
    int scale = 2;
    std::string name;

    int byte(long v, int code) const {
        if (v < -128 || v > 127)
            fail(name + ": glyph " + std::to_string(code) + " does not fit in glyph units at scale " +
                 std::to_string(scale));
        return static_cast<int>(v);
    }
    int gx(const Glyph &g, int x, int code) const { return byte(static_cast<long>(x - g.left) * scale, code); }
    int gy(int y, int code) const { return byte(static_cast<long>(baseline - y) * scale, code); }

    // The commands of one glyph as (letter, operands) items.
    std::vector<std::pair<char, std::vector<int>>> commands(const Glyph &g, int code) const {
        std::vector<std::pair<char, std::vector<int>>> out;
        out.push_back({'w', {byte(static_cast<long>(g.right - g.left) * scale, code)}});
        for (std::vector<Point> stroke : g.strokes) {
            if (stroke.size() == 1)
                stroke.push_back(stroke[0]);  // a dot: a segment of no length
            // Long strokes go out in pieces that share their end points.
            for (size_t start = 0; start + 1 < stroke.size(); start += max_points - 1) {
                size_t n = std::min<size_t>(max_points, stroke.size() - start);
                std::vector<int> ops{static_cast<int>(n)};
                for (size_t k = start; k < start + n; k++) {
                    ops.push_back(gx(g, stroke[k].x, code));
                    ops.push_back(gy(stroke[k].y, code));
                }
                out.push_back({'V', ops});
            }
        }
        // The library reads a glyph into a 4096-byte buffer, ';' included.
        size_t bytes = 1;
        for (const auto &c : out)
            bytes += 1 + c.second.size();
        if (bytes > 4096)
            fail(name + ": glyph " + std::to_string(code) + " is longer than 4096 bytes");
        return out;
    }
};

int extent(const Glyph &g, bool top) {
    int v = top ? 1000 : -1000;
    for (const auto &s : g.strokes)
        for (const Point &p : s)
            v = top ? std::min(v, p.y) : std::max(v, p.y);
    return v;
}

}  // namespace

int main(int argc, char **argv) {
    char form = 'A';
    Converter conv;
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "-A" || a == "-B")
            form = a[1];
        else if (a == "-s" && i + 1 < argc)
            conv.scale = std::atoi(argv[++i]);
        else
            files.push_back(a);
    }
    if (files.size() != 2 || conv.scale < 1)
        fail("usage: hershey2vf [-A | -B] [-s scale] input.jhf output.vf");
    conv.name = files[0];
    std::vector<Glyph> glyphs = read_jhf(files[0]);
    if (glyphs.size() <= 'x' - first_code)
        fail(files[0] + ": fewer glyphs than the letters need");

    const Glyph &cap = glyphs['H' - first_code];
    const Glyph &lower = glyphs['x' - first_code];
    const Glyph &desc = glyphs['p' - first_code];
    const Glyph &zero = glyphs['0' - first_code];
    int h = (baseline - extent(cap, true)) * conv.scale;
    int x = (baseline - extent(lower, true)) * conv.scale;
    int b = (extent(desc, false) - baseline) * conv.scale;
    int w = (zero.right - zero.left) * conv.scale;
    int last = first_code + static_cast<int>(glyphs.size()) - 1;

    std::ostringstream out;
    if (form == 'A') {
        out << "AX\n{\n";
        out << "    n " << last << "\n    h " << h << "\n    b " << b << "\n    x " << x << "\n    c " << h
            << "\n    w " << w << "\n";
        for (size_t i = 0; i < glyphs.size(); i++) {
            int code = first_code + static_cast<int>(i);
            out << "    # " << code << " ";
            for (const auto &[letter, ops] : conv.commands(glyphs[i], code)) {
                out << letter << " ";
                for (int v : ops)
                    out << v << " ";
            }
            out << ";\n";
        }
        out << "}\n";
    } else {
        auto put = [&out](int v) { out.put(static_cast<char>(v & 0xFF)); };
        out << "BX{";
        put('n'), put(last >> 8), put(last);
        put('h'), put(h), put('b'), put(b), put('x'), put(x), put('c'), put(h), put('w'), put(w);
        for (size_t i = 0; i < glyphs.size(); i++) {
            int code = first_code + static_cast<int>(i);
            put('#'), put(code >> 8), put(code);
            for (const auto &[letter, ops] : conv.commands(glyphs[i], code)) {
                put(letter);
                for (int v : ops)
                    put(v);
            }
            put(';');
        }
        put('}');
    }
    std::string bytes = out.str();
    std::string temp = files[1] + ".tmp";
    std::FILE *file = std::fopen(temp.c_str(), "wb");
    if (!file)
        fail("cannot write " + temp);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), files[1].c_str()) != 0) {
        std::remove(temp.c_str());
        fail("cannot write " + files[1]);
    }
    return 0;
}
