// Shared by the tests that print through the window driver: the printer
// set to write its pages into a new temporary folder, with a page size and
// resolution of the test's, and no QN.INI to read; everything put back as
// it was when the test is done with it. Local to the test file that
// includes it.
#ifndef QN_TESTS_DRIVER_PRINT_FOLDER_H
#define QN_TESTS_DRIVER_PRINT_FOLDER_H

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "driver/driver_fixture.h"

namespace {

class PrintFolder {
public:
    PrintFolder() = default;
    PrintFolder(const PrintFolder &) = delete;
    PrintFolder &operator=(const PrintFolder &) = delete;
    // Puts everything back if the test did not (it stopped early).
    ~PrintFolder() {
        if (open_)
            restore();
    }

    // Makes the folder (false when it cannot be made: nothing is changed
    // then) and sends the printer's pages there, dpi dots an inch on pages
    // of width x height pixels; the printer's other defaults are cleared,
    // and QNINI names a file in the folder that is not there.
    bool open(const char *prefix, int dpi, int width, int height) {
        std::string tmpl = testing::TempDir() + prefix + "XXXXXX";
        if (mkdtemp(tmpl.data()) == nullptr)
            return false;
        folder = tmpl;
        saved_ = DDw_printer_defaults;
        DDw_printer_defaults = PLprintsetup{};
        DDw_printer_defaults.folder = folder.c_str();
        DDw_printer_defaults.dpi = dpi;
        DDw_printer_defaults.page_width_px = width;
        DDw_printer_defaults.page_height_px = height;
        const char *qnini = std::getenv("QNINI");
        hadQnini_ = qnini != nullptr;
        oldQnini_ = hadQnini_ ? qnini : "";
        setenv("QNINI", (folder + "/no-such-QN.INI").c_str(), 1);
        DDwForgetIniPath();
        open_ = true;
        return true;
    }

    // The printer's defaults and QNINI as they were before open; the folder
    // and what was printed into it stay for the test to look at and remove.
    void restore() {
        DDw_printer_defaults = saved_;
        if (hadQnini_)
            setenv("QNINI", oldQnini_.c_str(), 1);
        else
            unsetenv("QNINI");
        DDwForgetIniPath();
        open_ = false;
    }

    std::string folder;  // the printer's folder while open

private:
    PLprintsetup saved_{};
    bool hadQnini_ = false;
    std::string oldQnini_;
    bool open_ = false;
};

}  // namespace

#endif
