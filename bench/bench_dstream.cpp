// Data stream reading speed: a file source of 10 double variables read
// iteration by iteration through TdsReadData, from a 100,000-row ASCII file
// (white space only, and with variable and iteration separators) and from
// the same values in binary. As floors in the same run: a memcpy of the
// same bytes, strtod over the same text and fread of the binary file; the
// ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_dstream.h"

namespace {

// Each row is one line of text in the ASCII files and 80 bytes in the binary one, so the binary
// file holds 8,000,000 bytes.
constexpr int kRows = 100000;
// The writer of the files and read_all share this count; if the two differed, iterations would no
// longer line up with rows.
constexpr int kVars = 10;

// The files of the run, in a private temporary folder removed at exit.
struct Files {
    std::string dir, plain, separated, binary;
    // The contents stay in memory after writing: the floors read the text from here, and the sizes
    // give the bytes per pass for the reports.
    std::string plainText, separatedText, binaryBytes;

    Files()
    {
        // mkdtemp replaces the six X characters in place, so the string must be writable and dir
        // holds the real folder name afterwards.
        dir = (std::filesystem::temp_directory_path() / "qnbench_dstream.XXXXXX").string();
        if (!mkdtemp(dir.data()))
            std::abort();
        // The fixed seed makes repeated runs measure the same values.
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<double> value(-1000.0, 1000.0);
        // The longest text is 12 characters, such as "-999.123456", plus its terminating null at
        // most, so 64 bytes are ample.
        char buf[64];
        for (int r = 0; r < kRows; r++) {
            for (int v = 0; v < kVars; v++) {
                double d = value(rng);
                std::snprintf(buf, sizeof buf, "%.6f", d);
                plainText += buf;
                // With 10 variables, v = 8 still writes a blank, while v = 9 gives 10 < 10, which
                // is false, and ends the line.
                plainText += v + 1 < kVars ? ' ' : '\n';
                separatedText += buf;
                separatedText += v + 1 < kVars ? ',' : '\n';
                // The text keeps six decimals only, so it is parsed back and the binary file gets
                // the rounded value, the same number a reader of the text obtains.
                double exact = std::strtod(buf, nullptr);
                binaryBytes.append(reinterpret_cast<const char *>(&exact), 8);
            }
        }
        plain = write("plain.txt", plainText);
        separated = write("separated.txt", separatedText);
        binary = write("values.bin", binaryBytes);
    }
    ~Files()
    {
        // The error_code overload reports failure without throwing, which matters in a destructor
        // that runs at exit.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string write(const char *name, const std::string &bytes) const
    {
        std::string path = dir + "/" + name;
        FILE *f = std::fopen(path.c_str(), "wb");
        if (!f)
            std::abort();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
};

Files &files()
{
    // Built on the first call and destroyed at normal exit. The benchmarks call files() before
    // their timing loops, so making the files is not measured.
    static Files f;
    return f;
}

// Reads the whole file through a source of 10 double variables; the
// number of iterations read.
int read_all(const std::string &path, int format, char varSep, char iterSep)
{
    // Name, format, separators and variables are all set before the source is opened. The whole
    // life of the source, from creation to release, falls inside the timed pass.
    DATASOURCE *ds = MCdsrcTyped(nullptr, M_DS_FILE);
    MPdsrcname(ds, path.c_str());
    MPdsrcformat(ds, format);
    MPdsrcvarchar(ds, varSep);
    MPdsrciterchar(ds, iterSep);
    for (int v = 0; v < kVars; v++)
        MCdsvarmakeTyped(ds, 8);
    // A source that does not open leaves this at 0, which then shows in the "rows" counter; close
    // and release run in either case.
    int rows = 0;
    if (TdsOpenData(ds))
        while (TdsReadData(ds))
            rows++;
    TdsCloseData(ds);
    MRdsrc(ds);
    return rows;
}

void report(benchmark::State &state, size_t bytes, int rows)
{
    // This makes the library compute bytes_per_second, the counter RatioReporter collects. The
    // rows shown are those of the last pass, 100,000 after a complete read.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
    state.SetItemsProcessed((int64_t)state.iterations() * rows);
    state.counters["rows"] = rows;
}

void BM_AsciiWhitespace(benchmark::State &state)
{
    Files &f = files();
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = read_all(f.plain, M_DS_ASCII, 0, 0));
    report(state, f.plainText.size(), rows);
}

void BM_AsciiSeparated(benchmark::State &state)
{
    Files &f = files();
    int rows = 0;
    // The separators match what Files wrote: a comma between values and a newline after the tenth.
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = read_all(f.separated, M_DS_ASCII, ',', '\n'));
    report(state, f.separatedText.size(), rows);
}

void BM_Binary(benchmark::State &state)
{
    Files &f = files();
    int rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = read_all(f.binary, M_DS_BINARY, 0, 0));
    report(state, f.binaryBytes.size(), rows);
}

// ---- Floors ----

void BM_MemcpyText(benchmark::State &state)
{
    Files &f = files();
    // Allocated before the loop so that only the copy is timed.
    std::vector<char> to(f.plainText.size());
    for (auto _ : state) {
        std::memcpy(to.data(), f.plainText.data(), to.size());
        // Makes the compiler treat the copied bytes as observed, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    report(state, f.plainText.size(), kRows);
}

void BM_StrtodText(benchmark::State &state)
{
    Files &f = files();
    for (auto _ : state) {
        const char *p = f.plainText.c_str();
        char *end = nullptr;
        double sum = 0;
        // strtod skips leading blanks and newlines, so one walk covers all 1,000,000 numbers. At
        // the terminating null nothing converts, end stays equal to p, and the loop stops.
        for (;;) {
            double d = std::strtod(p, &end);
            if (end == p)
                break;
            sum += d;
            p = end;
        }
        benchmark::DoNotOptimize(sum);
    }
    report(state, f.plainText.size(), kRows);
}

void BM_FreadBinary(benchmark::State &state)
{
    Files &f = files();
    std::vector<char> to(f.binaryBytes.size());
    for (auto _ : state) {
        // Opening and closing are timed here because read_all also opens and closes its file on
        // every pass.
        FILE *file = std::fopen(f.binary.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(to.data(), 1, to.size(), file));
        std::fclose(file);
    }
    report(state, f.binaryBytes.size(), kRows);
}

// UseRealTime bases the rates on wall time and adds "/real_time" to the run name; mb() looks names
// up with that suffix, so both must change together.
BENCHMARK(BM_AsciiWhitespace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AsciiSeparated)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Binary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StrtodText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreadBinary)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, keeping each benchmark's bytes per second for the
// ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> speed;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            auto it = run.counters.find("bytes_per_second");
            // Aggregates such as means and medians are left out. A later run under the same name
            // replaces the earlier value.
            if (it != run.counters.end() && run.run_type == Run::RT_Iteration)
                speed[run.benchmark_name()] = it->second.value;
        }
    }
};

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Runs are named "<benchmark>/real_time".
    auto mb = [&](const char *name) {
        auto it = reporter.speed.find(std::string(name) + "/real_time");
        // A benchmark left out by a filter has no entry and yields 0, which makes line() print
        // nothing instead of dividing by zero. One MB is 1,000,000 bytes here.
        return it == reporter.speed.end() ? 0.0 : it->second / 1e6;
    };
    auto line = [&](const char *what, const char *name, const char *floor) {
        // The ratio is the reader's speed over the floor's: 200 MB/s against 400 MB/s prints
        // 0.500, so higher is better.
        double a = mb(name), b = mb(floor);
        if (a > 0 && b > 0)
            std::printf("%-22s %9.1f MB/s   %-16s %9.1f MB/s   ratio %.3f\n", what, a, floor, b, a / b);
    };
    std::printf("\n");
    line("ASCII (white space)", "BM_AsciiWhitespace", "BM_MemcpyText");
    line("ASCII (white space)", "BM_AsciiWhitespace", "BM_StrtodText");
    line("ASCII (separators)", "BM_AsciiSeparated", "BM_StrtodText");
    line("binary", "BM_Binary", "BM_FreadBinary");
    line("binary", "BM_Binary", "BM_MemcpyText");
    benchmark::Shutdown();
    return 0;
}
