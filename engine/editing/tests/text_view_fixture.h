// A buffer with text shown in an editor window of 20 rows: the global block cache on a small
// limit, a file loaded into the buffer's store, and the window's view on line 1 at row 0.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "common/tests/temp_dir.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/keys/keyin.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/testing/default_options_testing.h"
#include "engine/editing/testing/scripted_macro_services.h"
#include "engine/editing/testing/scripted_user_interface.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/testing/text_storage_testing.h"
#include "engine/storage/text_store.h"
#include "engine/storage/undo_host.h"
#include "engine/storage/undo_line_engine.h"
#include "fresh_record_tables.h"

namespace engine {

// A window view for undo replay that keeps no cursor of its own.
class StubUndoView : public UndoView {
  public:
    void DisplayWords(int32_t words[kUndoDisplayWords]) override {
        for (int i = 0; i < kUndoDisplayWords; ++i) words[i] = 0;
    }
    TextPoint LinePoint() override { return TextPoint{}; }
    uint8_t HexDigit() override { return 0; }
    int32_t HexTop() override { return 0; }
    void SetHexDigit(uint8_t) override {}
    void SetHexTop(int32_t) override {}
    void MarkRefresh(uint32_t) override {}
    int RestoreCursor(const UndoCursorTarget&, bool) override { return 0; }
    void LeaveTopOfFileLine() override {}
};

class BufferReplay : public UndoLineBuffer {
  public:
    using UndoLineBuffer::UndoLineBuffer;
    bool Modified() override { return modified; }
    void SetModified(bool m) override { modified = m; }
    bool modified = false;
};

class TextViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartWithFreshRecordTables();
        ASSERT_EQ(InitTextStorage(512, dir_.path().c_str(), 0), 0);
        ResetDefaultOptions();
        Scrolling() = ScrollSettings{};
        InsertState() = true;  // as the editor starts: typing inserts
        buffer_ = CreateBufferRecord();
        ASSERT_NE(buffer_, nullptr);
        ASSERT_EQ(ParseTabSettings(&buffer_->tab_stops, "+8"), 0);
        window_ = AllocWindowRecord();
        window_->object_type = kTypeForm;
        window_->text_rows = 20;
        window_->text_columns = 80;
        view_ = AllocPositionRecord();
        view_->buffer = buffer_;
        LinkPosition(view_);
        LinkViewIntoWindow(window_, view_);
        SetCurrentWindow(window_);
    }
    void TearDown() override {
        SetCurrentWindow(nullptr);
        RemoveWindowCurrentView(window_);
        UnlinkGlobalRingEntry(window_);  // the ring must not keep the freed record as its head
        FreeWindowRecord(window_);
        if (buffer_->text != &store_) {  // never loaded: the store is still the fixture's
            FreeBufferText(TextCache(), store_);
            delete &store_;
        }
        FreeBufferRecordText(buffer_);  // the undo log, the text and the store
        FreeBufferRecord(buffer_);
        TextStore none;
        GetLineText(TextCache(), nullptr, false, LinePosition{}, none);
        ShutdownTextStorage();
    }

    // Loads the text and puts the view on line 1, row 0, column 0.
    // With `read_all`, the whole file is read at once: no block stays backed by the file, so
    // the blocks evicted from a small cache lie in the spill file.
    void Load(const std::string& text, int32_t record_length = 0, bool read_all = false) {
        if (buffer_->undo.cache != nullptr) FreeUndoChain(buffer_->undo);
        FreeBufferText(TextCache(), store_);
        store_ = TextStore{};
        store_.record_length = record_length;
        const std::string path = dir_.File("file");
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
        close(fd);
        store_.source_handle = open(path.c_str(), O_RDONLY);
        LinePosition line;
        LoadOptions options;
        options.read_all = read_all;
        ASSERT_EQ(LoadBufferFile(TextCache(), &line, store_, options), 0);
        AttachBufferText(buffer_, &store_);
        GoLine(1);
    }
    // The numbered lines "line 1" ... "line n", each ending in LF.
    void LoadLines(int32_t n) {
        std::string text;
        for (int32_t i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
        Load(text);
    }
    LinePosition Line(int32_t n) {
        LinePosition p;
        InitPositionAtBufferStart(&p, store_);
        EXPECT_EQ(GotoLine(TextCache(), n, &p, store_), 0) << n;
        return p;
    }
    void GoLine(int32_t n, int32_t row = 0, int32_t column = 0) {
        SetLine(view_, Line(n));
        view_->cursor_row = row;
        view_->column = column;
    }
    // The view's line number, computed afresh.
    int32_t ViewLine() {
        LinePosition p = LineOf(*view_);
        p.line_number = -1;
        EXPECT_EQ(ComputeLineNumber(TextCache(), &p, store_, LineNumberMode::kRead, nullptr), 0);
        return p.line_number;
    }
    void SetFlags(int32_t n, uint32_t bits) {
        BufferEdit edit(buffer_);
        ASSERT_EQ(SetLineFlagBits(edit.edit(), Line(n), 0, bits, 0), 0);
    }

    ScriptedUserInterface ui_;
    ScriptedMacroServices macros_;
    ScopedUserInterface ui_scope_{&ui_};
    ScopedMacroServices macro_scope_{&macros_};
    TempDir dir_;
    // The buffer's own once Load attaches it (freed with the buffer's text).
    TextStore& store_ = *new TextStore;
    BufferRecord* buffer_ = nullptr;
    WindowRecord* window_ = nullptr;
    PositionRecord* view_ = nullptr;
};

}  // namespace engine
