// Shared fixture pieces of the configuration, environment and file tests:
// a scratch folder removed afterwards, scoped environment variables and a
// scoped current directory, so that no test depends on the machine.
#ifndef QN_TESTS_FILES_FIXTURE_H
#define QN_TESTS_FILES_FIXTURE_H

#include <gtest/gtest.h>

#include "qn_config.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace qntest {

// A fresh folder under the test temporary folder, removed with its
// contents at the end of the scope.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string templ = testing::TempDir() + "qnfilesXXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        char *made = mkdtemp(buf.data());
        EXPECT_NE(made, nullptr);
        path_ = made ? made : "";
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }
    // Writes text to the file name (folders made as needed); returns its path.
    std::string write(const std::string &name, const std::string &text) const
    {
        std::string full = *this / name;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << text;
        return full;
    }
    std::string mkdir(const std::string &name) const
    {
        std::string full = *this / name;
        std::filesystem::create_directories(full);
        return full;
    }

private:
    std::string path_;
};

// Sets (or unsets, for a null value) an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Makes dir the current directory for the scope.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string &dir) : old_(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~ScopedCwd() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

// Sets a boolean configuration key for the scope of a test.
class ScopedFlag {
public:
    ScopedFlag(int key, bool on) : key_(key), old_(VUconfigOut[key]), value_(on ? 1 : 0)
    {
        VUconfigOut[key] = &value_;
    }
    ~ScopedFlag() { VUconfigOut[key_] = old_; }

private:
    int key_;
    void *old_;
    unsigned char value_;
};

inline std::string read_all(FILE *file)
{
    std::string text;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file)) > 0)
        text.append(buf, n);
    return text;
}

}  // namespace qntest

#endif
