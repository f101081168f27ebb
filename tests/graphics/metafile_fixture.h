// Helpers for tests that draw on the metafile device: bring the front end
// back to its first state, open a metafile device on a temporary file, read
// its command stream back, and decode a stream (text or encoded form) into
// commands. Header-only, so any test program that links qn_graphics can
// use it.
#ifndef QN_TESTS_GRAPHICS_METAFILE_FIXTURE_H
#define QN_TESTS_GRAPHICS_METAFILE_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qn_graphics.h"
#include "qn_metafile.h"

namespace mftest {

// Closes every device, frees the device table and registers the metafile
// maker (which also makes sure the driver is linked into the program).
inline void reset_frontend() {
    GRsetLogHook(nullptr);
    for (int i = 0; i < GRnumdevices; i++)
        if (GRopened != nullptr && GRopened[i])
            GRclose(i);
    GRcleanup();
    GRdev_select = -1;
    GRlink = nullptr;
    GRResetColors();
    GXset_devtype_maker("METAFILE", DDmf_make_table);
}

inline std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A fresh folder under the test temporary folder, removed with its files.
class TempDir {
public:
    TempDir() {
        std::string pattern = ::testing::TempDir() + "qnmfXXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) != nullptr)
            path_ = buf.data();
    }
    ~TempDir() {
        for (const std::string &f : files_)
            std::remove(f.c_str());
        if (!path_.empty())
            rmdir(path_.c_str());
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    // The path of a file in the folder (removed at the end).
    std::string file(const std::string &name) {
        std::string f = path_ + "/" + name;
        files_.push_back(f);
        return f;
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
    std::vector<std::string> files_;
};

// One metafile device writing to a file of a temporary folder. The device
// string is "<device>:<form>:<description>:O<file>"; form "B" is the
// encoded form. A second device open at the same time needs its own device
// name ("METAFILE1" ...). open() also selects the device.
class Metafile {
public:
    explicit Metafile(TempDir &dir, const std::string &file = "out.mf", const std::string &device = "METAFILE")
        : file_(dir.file(file)), name_(device) {}
    ~Metafile() { close(); }

    bool open(const std::string &form = "A", const std::string &description = "") {
        std::string s = name_ + ":" + form + ":" + description + ":O" + file_;
        if (GRopen(s.c_str(), &device_) != 1)
            return false;
        return GRselect(device_) == 1;
    }
    // Closes the device (when open) and returns the whole stream.
    std::string close() {
        if (device_ >= 0 && GRopened != nullptr && device_ < GRnumdevices && GRopened[device_])
            GRclose(device_);
        device_ = -1;
        return read_file(file_);
    }
    // The stream written so far (after a flush).
    std::string contents() {
        GRflush();
        return read_file(file_);
    }
    int device() const { return device_; }
    const std::string &path() const { return file_; }

private:
    std::string file_;
    std::string name_;
    int device_ = -1;
};

// ---- Decoding a stream ----

struct Command {
    char letter = 0;
    std::vector<long> ints;
    std::vector<std::pair<long, long>> points;
    std::string text;
    bool operator==(const Command &o) const {
        return letter == o.letter && ints == o.ints && points == o.points && text == o.text;
    }
};

struct Stream {
    bool ok = false;      // the whole stream decoded
    char form = 0;        // 'A' or 'B'
    char model = 0;       // 'I' or 'R'
    std::vector<Command> commands;
    std::string error;    // why decoding stopped
};

// Decodes a whole stream. In the encoded form, tenBit says whether the
// device used ten-bit addressing (coordinates are then divided by 4).
class Reader {
public:
    Reader(const std::string &bytes, bool tenBit) : s_(bytes), tenBit_(tenBit) {}

    Stream read() {
        Stream out;
        if (s_.size() < 4 || s_[1] != '\n' || s_[3] != '\n')
            return fail(out, "no header");
        out.form = s_[0];
        out.model = s_[2];
        if ((out.form != 'A' && out.form != 'B') || (out.model != 'I' && out.model != 'R'))
            return fail(out, "bad header");
        text_ = out.form == 'A';
        pos_ = 4;
        for (;;) {
            while (pos_ < s_.size() && (s_[pos_] == '\n' || s_[pos_] == '\r'))
                pos_++;
            if (pos_ >= s_.size())
                break;
            Command c;
            c.letter = s_[pos_++];
            if (!command(c))
                return fail(out, std::string("bad command ") + c.letter + " at " + std::to_string(pos_));
            out.commands.push_back(c);
        }
        out.ok = true;
        return out;
    }

private:
    Stream &fail(Stream &out, const std::string &why) {
        out.error = why;
        out.ok = false;
        return out;
    }

    bool command(Command &c) {
        auto ints = [&](int n) {
            for (int i = 0; i < n; i++) {
                long v;
                if (!integer(v))
                    return false;
                c.ints.push_back(v);
            }
            return true;
        };
        auto points = [&](long n) {
            for (long i = 0; i < n; i++) {
                long x, y;
                if (!point(x, y))
                    return false;
                c.points.push_back({x, y});
            }
            return true;
        };
        bool ok = true;
        switch (c.letter) {
        case 'C': case 'c': case 'M': ok = ints(1); break;
        case 'z': ok = ints(2); break;
        case 'W': case 'v': case 'r': case 'R': ok = points(2); break;
        case 'V': case 'p': case 'P': ok = ints(1) && c.ints[0] >= 0 && points(c.ints[0]); break;
        case 'l': ok = points(2) && ints(2); break;
        case 'o': case 'O': ok = points(1) && ints(1); break;
        case 's': case 'S': ok = points(1) && ints(3); break;
        case 'E': return true;
        case 't': case 'T': return points(1) && quoted(c.text);
        case 'Z': return ints(7) && quoted(c.text);
        case 'a':
            ok = points(1) && ints(2) && c.ints[0] >= 0 && c.ints[1] >= 0 &&
                 ints(static_cast<int>(c.ints[0] * c.ints[1]));
            break;
        default: return false;
        }
        return ok && line_end();
    }

    bool line_end() {
        if (pos_ < s_.size() && s_[pos_] == '\r')
            pos_++;
        if (pos_ >= s_.size() || s_[pos_] != '\n')
            return false;
        pos_++;
        return true;
    }

    // The quote and the text up to the line end.
    bool quoted(std::string &text) {
        if (pos_ >= s_.size() || s_[pos_] != '"')
            return false;
        size_t end = s_.find('\n', ++pos_);
        if (end == std::string::npos)
            return false;
        text = s_.substr(pos_, end - pos_);
        if (!text.empty() && text.back() == '\r' && text_)
            text.pop_back();
        pos_ = end + 1;
        return true;
    }

    bool decimal(long &v) {
        size_t start = pos_;
        if (pos_ < s_.size() && s_[pos_] == '-')
            pos_++;
        size_t digits = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9')
            pos_++;
        if (pos_ == digits)
            return false;
        v = std::strtol(s_.substr(start, pos_ - start).c_str(), nullptr, 10);
        return true;
    }

    bool integer(long &v) {
        if (text_) {
            if (pos_ >= s_.size() || s_[pos_] != ' ')
                return false;
            pos_++;
            return decimal(v);
        }
        long m = 0;
        while (pos_ < s_.size()) {
            unsigned char b = static_cast<unsigned char>(s_[pos_++]);
            if (b >= 0x40 && b <= 0x7F) {
                m = (m << 6) | (b - 0x40);
            } else if (b >= 0x20 && b <= 0x3F) {
                m = (m << 4) | (b & 15);
                v = b < 0x30 ? -m : m;
                return true;
            } else {
                return false;
            }
        }
        return false;
    }

    bool point(long &x, long &y) {
        // A line end before a point continues the command.
        while (pos_ < s_.size() && (s_[pos_] == '\n' || s_[pos_] == '\r'))
            pos_++;
        if (text_) {
            if (pos_ >= s_.size() || s_[pos_] != ' ')
                return false;
            pos_++;
            if (!decimal(x) || pos_ >= s_.size() || s_[pos_] != ',')
                return false;
            pos_++;
            return decimal(y);
        }
        bool haveLoY = false;
        int pending = -1;  // a byte of 0x60..0x7F not yet known as Extra or Lo-Y
        while (pos_ < s_.size()) {
            unsigned char b = static_cast<unsigned char>(s_[pos_++]);
            if (b >= 0x60) {
                if (pending >= 0) {
                    extra_ = pending & 15;
                    loY_ = b & 31;
                    pending = -1;
                    haveLoY = true;
                } else {
                    pending = b;
                }
                continue;
            }
            if (pending >= 0) {
                loY_ = pending & 31;
                pending = -1;
                haveLoY = true;
            }
            if (b >= 0x20 && b <= 0x3F) {
                (haveLoY ? hiX_ : hiY_) = b & 31;
            } else if (b >= 0x40 && b <= 0x5F) {
                long px = hiX_ * 128 + (b & 31) * 4 + (extra_ & 3);
                long py = hiY_ * 128 + loY_ * 4 + ((extra_ >> 2) & 3);
                x = tenBit_ ? px / 4 : px;
                y = tenBit_ ? py / 4 : py;
                return true;
            } else {
                return false;
            }
        }
        return false;
    }

    const std::string &s_;
    bool tenBit_;
    bool text_ = true;
    size_t pos_ = 0;
    long hiY_ = 0, extra_ = 0, loY_ = 0, hiX_ = 0;
};

inline Stream decode(const std::string &bytes, bool tenBit = true) { return Reader(bytes, tenBit).read(); }

// A command as one line of text: "v 1,2 3,4", "C 7", "t 10,20 \"abc\"".
inline std::string describe(const Command &c) {
    std::string s(1, c.letter);
    auto add_points = [&](size_t from) {
        for (size_t i = from; i < c.points.size(); i++)
            s += " " + std::to_string(c.points[i].first) + "," + std::to_string(c.points[i].second);
    };
    switch (c.letter) {
    case 'l': case 'o': case 'O': case 's': case 'S': case 'a':
        add_points(0);
        for (long v : c.ints)
            s += " " + std::to_string(v);
        break;
    default:
        for (long v : c.ints)
            s += " " + std::to_string(v);
        add_points(0);
        break;
    }
    if (c.letter == 't' || c.letter == 'T' || c.letter == 'Z')
        s += " \"" + c.text + "\"";
    return s;
}

inline std::vector<std::string> describe(const Stream &s) {
    std::vector<std::string> v;
    for (const Command &c : s.commands)
        v.push_back(describe(c));
    return v;
}

}  // namespace mftest

#endif
