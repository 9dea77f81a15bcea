// The fixture of the tag library's tests that work through its macro-callable functions: the
// stand-in editor installed, the in-memory lists emptied before and after, every database
// closed after, and helpers that make tag databases and put tags into the current one.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/tests/temp_dir.h"
#include "ext/symstore/exports/symstore_exports.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tests/tag_stand_in.h"

namespace symstore {
using namespace ::common;
using namespace ::platform;

class TagLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TAG_CLEAR_CONTEXT();
    }
    void TearDown() override {
        TAG_CLEAR_CONTEXT();
        TheTagDatabases().CloseAll();
    }
    // Creates a tag database (left current); its path.
    std::string Database(const char* name) {
        const std::string path = dir.File(name);
        EXPECT_EQ(TheTagDatabases().Create(path.c_str(), 0), 0);
        return path;
    }
    void Tag(const char* name, const char* type, const char* klass = "", int flags = 0,
             const char* signature = "", const char* file = "x.h", int line = 1) {
        EXPECT_EQ(TAG_INSERT_TAG(const_cast<char*>(name), const_cast<char*>(type),
                                 const_cast<char*>(file), line, const_cast<char*>(klass), flags,
                                 const_cast<char*>(signature)),
                  0)
            << name;
    }

    stand_in::Editor& editor = ResetTagEditor();
    TempDir dir;
};

}  // namespace symstore
