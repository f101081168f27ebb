// A view file whose graph object fails after its graph body was read (its
// points or colours cut short): the graph's descriptors are freed with the
// group, and the rest of the read (the variable sizes asked for by the
// file's graphs) must not reach them through the restore's table. The file
// is the one kept as a fuzzing regression; under the sanitizers its read
// used to touch the freed descriptor. Here the read must end cleanly and
// leave no group, descriptor or graph object behind.
#include <cstdint>
#include <string>
#include <vector>

#include "graphobj_fixture.h"
#include "qn_datagroup.h"
#include "qn_datarec.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_viewfile.h"
#include "qnkit/data/viewfile_internal.h"

using namespace gtest_graphobj;

namespace {

int count_unattached()
{
    int n = 0;
    for (VDP *vd = VC_hvdlist; vd; vd = vd->next)
        n++;
    return n;
}

void *restore_bytes(std::string bytes)
{
    VOhandle sm = VOsmCreate('r', nullptr, reinterpret_cast<uint8_t *>(&bytes[0]), (int32_t)bytes.size(), nullptr);
    if (!sm)
        return nullptr;
    void *record = MArestore_anytype(sm);
    VOsmClose(sm);
    return record;
}

class GraphRestoreFailedTest : public GraphObjTest {};

TEST_F(GraphRestoreFailedTest, FailedGraphLeavesNothingReachableOrLive)
{
    const std::string path = std::string(QN_SOURCE_DIR) + "/fuzz/regressions/fuzz_viewfile/uaf-vardesc-failed-graph";
    const std::string bytes = mftest::read_file(path);
    ASSERT_GT(bytes.size(), 64u) << path;
    const int groups = (int)(intptr_t)VGdgget(0), unattached = count_unattached();

    // Both forms of the file (binary and text magic) go through the same
    // failing graph. The fixture clears the graph records' seams; the
    // view-file reader's are filled again as the library fills them when
    // it loads, so that the release of the failed graph lets the read go
    // of its descriptors.
    vf::vf_install();
    for (const char *magic : {"OBIN", "OEXP"}) {
        std::string input = bytes;
        input.replace(0, 4, magic);
        gtest_graphs::Reports reports;
        void *record = restore_bytes(input);
        EXPECT_EQ(M_svstversion, 0) << magic;
        if (record && MGcheckf(record) == M_CHK_VIEW)
            TviDestroy(static_cast<VIEW *>(record));
        else
            EXPECT_EQ(record, nullptr) << magic << ": the file holds a view or nothing";
        EXPECT_EQ((int)(intptr_t)VGdgget(0), groups) << magic << ": a group left behind";
        EXPECT_EQ(count_unattached(), unattached) << magic << ": a descriptor left behind";
    }
}

}  // namespace
