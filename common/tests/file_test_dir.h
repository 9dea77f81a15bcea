// A fresh temporary directory for each test of the file services, removed with everything in it
// when the test ends; the current directory and the fault plan are put back too.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/common_namespace.h"
#include "platform/os/os_fault.h"
#include "platform/os/testing/os_fault_testing.h"

namespace common {

class FileTestDir : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/nxfiles-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        old_cwd_ = std::filesystem::current_path();
    }

    void TearDown() override {
        OsClearWriteFaults();
        std::filesystem::current_path(old_cwd_);
        // Give write permission back so everything can be removed.
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir_, ec)) {
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(dir_, ec);
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    void WriteFile(const std::string& name, const std::string& bytes, mode_t mode = 0644) {
        std::string path = Path(name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
    }

    std::string ReadFile(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

    std::string dir_;
    std::filesystem::path old_cwd_;
};

}  // namespace common
