/* The X display of the tests' Xvfb fixture: the fixture writes its name to
 * the file that $QN_TEST_DISPLAY_FILE points to. Empty when there is none,
 * and the X tests then skip. */
#ifndef QN_TESTS_XVFB_DISPLAY_H
#define QN_TESTS_XVFB_DISPLAY_H

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string fixture_display() {
    const char *file = std::getenv("QN_TEST_DISPLAY_FILE");
    if (!file)
        return "";
    FILE *f = std::fopen(file, "r");
    if (!f)
        return "";
    char buf[64] = "";
    if (!std::fgets(buf, sizeof buf, f))
        buf[0] = 0;
    std::fclose(f);
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

#endif
