/*
 * Turns byte counts reported during a save into a percentage on the message line. Advance returns
 * at once until the clock reaches next_ms_, so it can be called after every write, and Finish
 * shuts it off for good.
 */
#include "engine/editing/saving/save_progress.h"

#include <algorithm>

#include "common/lstr.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/user_interface.h"
#include "platform/os/clock.h"

namespace engine {

SaveProgress::SaveProgress(std::string_view name, int64_t total)
    : name_(name.substr(name.rfind('/') == std::string_view::npos ? 0 : name.rfind('/') + 1)),
      total_(total),
      start_ms_(MonotonicMillis()),
      next_ms_(start_ms_ + kQuietMs) {}

SaveProgress::~SaveProgress() {
    Finish();
}

void SaveProgress::Finish() {
    if (shown_percent_ >= 0) ClearMessageLine();
    shown_percent_ = -1;
    finished_ = true;
}

void SaveProgress::Advance(int64_t step_done) {
    if (finished_) return;
    const int64_t now = MonotonicMillis();
    if (now < next_ms_) return;
    // With 300 bytes in finished steps, a step_done of 200 and a total of 1000, the percentage is
    // 50. A total of zero or less counts as 100.
    const int64_t done = done_before_ + std::max<int64_t>(0, step_done);
    next_ms_ = now + kServeEveryMs;
    const int64_t percent = total_ <= 0 ? 100 : std::min<int64_t>(100, done * 100 / total_);
    if (percent != shown_percent_) {
        shown_percent_ = int32_t(percent);
        const std::string text = "Saving " + name_ + ": " + std::to_string(percent) + "%";
        LstrWork line;
        line.assign(std::string_view(text).substr(0, kLstrWorkSize));
        SetMessageLine(line);
    }
    Ui().KeepScreenAlive();
}

}  // namespace engine
