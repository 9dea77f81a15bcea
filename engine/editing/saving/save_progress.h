// The progress of a save, for a save that takes long (a large file, a slow disk): once it has
// run half a second the message line shows "Saving <name>: <percent>%" and the screen is kept
// alive (Ui().KeepScreenAlive: windows repaint and follow size changes, while keys and clicks
// wait in the queue and are applied after the save, never lost). A short save shows nothing.
//
// The save cannot be cancelled half way: it writes a temporary file that only replaces the
// target once it is whole, and keys typed meanwhile (Esc too) go to the buffer afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

class SaveProgress {
  public:
    // Nothing is shown before this many milliseconds have passed since the save began.
    static constexpr int64_t kQuietMs = 500;
    // Then the screen is served at most this often.
    static constexpr int64_t kServeEveryMs = 50;

    // `name`: the file saved to (its last part is shown); `total`: the bytes to copy and write
    // (the backup copy of the old file, when one is made, and the new text).
    SaveProgress(std::string_view name, int64_t total);
    // A progress text still shown is taken off the message line.
    ~SaveProgress();
    SaveProgress(const SaveProgress&) = delete;
    SaveProgress& operator=(const SaveProgress&) = delete;

    // `done` bytes of the current step are copied or written (with those of the steps before
    // it, of the total given; more counts as all).
    void Advance(int64_t done);
    // A step of `bytes` is finished: the next step's Advance counts on from there.
    void FinishStep(int64_t bytes) { done_before_ += bytes; }
    // The save is over (before its outcome is reported): a progress text still shown is taken
    // off the message line, and nothing more is shown.
    void Finish();

  private:
    std::string name_;
    int64_t total_;
    int64_t done_before_ = 0;  // the bytes of the finished steps
    bool finished_ = false;
    int64_t start_ms_;
    int64_t next_ms_;
    int32_t shown_percent_ = -1;  // none shown yet
};

}  // namespace engine
