// Points TMPDIR, and with it the per-user folder of temporary files and their claims, at a
// test's own folder while it lives, and puts back what was there before.
#pragma once

#include <stdlib.h>

#include <string>

namespace platform {

class ScopedTmpDir {
  public:
    explicit ScopedTmpDir(const std::string& folder) {
        if (const char* old = getenv("TMPDIR")) {
            had_ = true;
            saved_ = old;
        }
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~ScopedTmpDir() {
        if (had_) {
            setenv("TMPDIR", saved_.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    ScopedTmpDir(const ScopedTmpDir&) = delete;
    ScopedTmpDir& operator=(const ScopedTmpDir&) = delete;

  private:
    bool had_ = false;
    std::string saved_;
};

}  // namespace platform
