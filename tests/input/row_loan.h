// Lends a row of the library's graph-name table to a test's own word and,
// when the loan ends, gives the row back the pointer it held before, so
// a test that borrows "VNwtext" or "VNwslider" leaves the row as it found it.
#ifndef QN_TESTS_INPUT_ROW_LOAN_H
#define QN_TESTS_INPUT_ROW_LOAN_H

#include <cstring>

#include "qn_registry.h"
#include "qnkit/core/core_internal.h"

namespace intest {

class RowLoan {
public:
    RowLoan(const char *name, const void *word) : name_(name)
    {
        for (const M_usrRow *r = M__usrGraphs; r->name; r++)
            if (std::strcmp(r->name, name) == 0) {
                before_ = r->pointer;
                found_ = true;
            }
        VI_register_builtin_graph(name, word);
    }
    ~RowLoan()
    {
        if (found_)
            VI_register_builtin_graph(name_, before_);
    }
    RowLoan(const RowLoan &) = delete;
    RowLoan &operator=(const RowLoan &) = delete;

    const void *before() const { return before_; }

private:
    const char *name_;
    const void *before_ = nullptr;
    bool found_ = false;
};

} // namespace intest

#endif
