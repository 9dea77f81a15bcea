// A server tree in a private temporary directory, with the version-control environment set in
// the stand-in editor: user "bob", the server root <dir>/server/ and the work root <dir>/work/.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/file_time.h"
#include "common/tests/temp_dir.h"
#include "ext/nxvcs/versions/delta_archive_format.h"
#include "vcs_stand_in.h"

using namespace ::common;
using namespace ::platform;

class ServerTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        editor_ = &ResetVcsEditor();
        ASSERT_FALSE(dir_.path().empty());
        root_ = dir_.File("server/");
        work_ = dir_.File("work/");
        mkdir(root_.c_str(), 0777);
        mkdir(work_.c_str(), 0777);
        SetUser("bob");
        editor_->environment["KESTOSERVERDIR"] = root_;
    }
    void SetUser(const std::string& user) { editor_->environment["KESTOUSERID"] = user; }

    // An archive at <root>/<folder>/nxdelta/<name> whose records are `body` (lines after the
    // E byte, each given without E) and whose table names the ".V" lines in order.
    std::string MakeArchive(const std::string& folder, const std::string& name,
                            const std::vector<std::string>& body, char eol = '\n') {
        const std::string delta = root_ + folder + "nxdelta/";
        std::string mkdirs = root_ + folder;
        mkdir(mkdirs.c_str(), 0777);
        mkdir(delta.c_str(), 0777);
        std::string bytes(1, eol);
        std::vector<int64_t> entries;
        for (const std::string& line : body) {
            if (line.rfind(".V ", 0) == 0) entries.push_back(static_cast<int64_t>(bytes.size()));
            bytes += line;
            bytes.push_back(eol);
        }
        bytes += nxvcs::FormatDeltaPositionTable(entries, eol);
        const std::string path = delta + name;
        dir_.Write(path.substr(dir_.path().size() + 1), bytes);
        return path;
    }
    std::string WriteLockFile(const std::string& folder, const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\n";
        mkdir((root_ + folder).c_str(), 0777);
        const std::string path = root_ + folder + "nxlocks.nrv";
        dir_.Write(path.substr(dir_.path().size() + 1), bytes);
        return path;
    }
    static SystemTime Date(int month, int day, int year, int hour, int minute) {
        SystemTime when{};
        when.year = static_cast<uint16_t>(year);
        when.month = static_cast<uint16_t>(month);
        when.day = static_cast<uint16_t>(day);
        when.hour = static_cast<uint16_t>(hour);
        when.minute = static_cast<uint16_t>(minute);
        return when;
    }

    stand_in::Editor* editor_ = nullptr;
    TempDir dir_{"nxvcs."};
    std::string root_;
    std::string work_;
};
