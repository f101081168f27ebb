// A recording-device fixture for the text areas: what reached the device,
// reduced to the calls that put marks on it, each with the colours in force.
//   "T fg/bg (x,y) \"text\""   a text at the point the last move set
//   "F fg (x1,y1) (x2,y2)"     a filled rectangle
//   "L fg/bg (x1,y1) (x2,y2) style width"  a styled line
//   "V (x1,y1) (x2,y2)"        a viewport ("V null null" resets it)
#ifndef QN_TESTS_GRAPHICS_TEXTAREA_FIXTURE_H
#define QN_TESTS_GRAPHICS_TEXTAREA_FIXTURE_H

#include <string>
#include <vector>

#include "graphics/frontend_fixture.h"

namespace tafix {

inline std::string after_name(const std::string &line) {
    size_t a = line.find(' ');
    size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    return b == std::string::npos ? "" : line.substr(b + 1);
}

inline Lines drawn() {
    Lines out;
    std::string fg = "?", bg = "?", at = "?";
    for (const rec::Call &c : rec::calls()) {
        const std::string args = after_name(c.text);
        switch (c.slot) {
        case GR_OP_COLOR: fg = args; break;
        case GR_OP_BACKCOLOR: bg = args; break;
        case GR_OP_MOVE: at = args; break;
        case GR_OP_TEXT: out.push_back("T " + fg + "/" + bg + " " + at + " " + args); break;
        case GR_OP_F_RECTANGLE: out.push_back("F " + fg + " " + args); break;
        case GR_OP_LINE: out.push_back("L " + fg + "/" + bg + " " + args); break;
        case GR_OP_VIEWPORT: out.push_back("V " + args); break;
        default: break;
        }
    }
    return out;
}

// Only the texts of drawn().
inline Lines texts() {
    Lines out;
    for (const std::string &s : drawn())
        if (s[0] == 'T')
            out.push_back(s);
    return out;
}

}  // namespace tafix

#endif
