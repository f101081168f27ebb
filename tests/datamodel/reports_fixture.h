// Error reports seen by the data-model tests: while a Reports lives, every
// report the library forms is kept as "severity/code message [routine]".
#ifndef QN_TESTS_DATAMODEL_REPORTS_FIXTURE_H
#define QN_TESTS_DATAMODEL_REPORTS_FIXTURE_H

#include <cstdio>
#include <string>
#include <vector>

#include "qn_error.h"

namespace dmtest {

// While an object lives, a static callback installed through VEformfunset turns the library's
// reports into strings in texts; the destructor puts the former callback back. The callback finds
// its object through one static pointer that the destructor clears, so lifetimes must not overlap:
// after an inner object ends, an outer one would collect nothing.
class Reports {
public:
    Reports() { current() = this; previous_ = VEformfunset(&Reports::format); }
    ~Reports() { VEformfunset(previous_); current() = nullptr; }
    Reports(const Reports &) = delete;
    Reports &operator=(const Reports &) = delete;
    bool saw(const std::string &text) const { return count(text) > 0; }
    int count(const std::string &text) const
    {
        int n = 0;
        for (const std::string &t : texts)
            n += t == text;
        return n;
    }
    std::vector<std::string> texts;

private:
    static Reports *&current()
    {
        static Reports *r;
        return r;
    }
    static int32_t format(int severity, int code, const char *message, const char *routine)
    {
        if (Reports *r = current()) {
            char buf[1400];
            // Null pointers are replaced because %s needs a string; text beyond 1399 characters is
            // cut.
            std::snprintf(buf, sizeof buf, "%d/%d %s [%s]", severity, code, message ? message : "",
                          routine ? routine : "");
            r->texts.push_back(buf);
        }
        return 0;
    }
    VEformatFunction previous_;
};

}  // namespace dmtest

#endif
