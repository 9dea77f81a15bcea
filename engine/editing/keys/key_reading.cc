#include "engine/editing/keys/key_reading.h"

#include <cstddef>

#include "engine/editing/keys/keystroke_recorder.h"

namespace engine {

namespace {

// Before the front end installs its source (and in programs without one) no input ever comes.
class NoInput final : public InputSource {
  public:
    int32_t ReadInputEvent() override { return kNoMoreInput; }
    int32_t WaitInputEvent() override { return kNoMoreInput; }
    int32_t PendingInputEvent(bool reading) override { return 0; }
    void SetCurrentEvent(int32_t code) override {}
    void CallKeyHook(int32_t code) override {}
    bool FocusOnEditorView() override { return true; }
    void ResetClickCount() override {}
};

// Where keys come from: the source the front end installed, or the one with no input while
// none is; `source` is never null.
struct InstalledInput {
    NoInput none;
    InputSource* source = &none;
};
InstalledInput g_input;

// The next recorded event while a keyboard macro plays to an editor view: true and the event
// (made current); false when nothing is played, with *status -3020 when a break ended it.
bool TakePlaybackKey(int32_t* key, int32_t* status) {
    *status = 0;
    if (!Keystrokes().playing || !g_input.source->FocusOnEditorView()) return false;
    if (!NextPlaybackEvent(key, status)) return false;
    g_input.source->SetCurrentEvent(*key);
    return true;
}

// A key read from the queue for a macro: the host's key hook sees it.
int32_t Hooked(int32_t code) {
    if (code > 0) g_input.source->CallKeyHook(code);
    return code;
}

bool Skipped(int32_t code, bool mouse_moves) {
    return code == kMouseMoveEventCode && !mouse_moves;
}

}  // namespace

InputSource& Input() {
    return *g_input.source;
}

InputSource* InstallInputSource(InputSource* source) {
    InputSource* before = g_input.source == &g_input.none ? nullptr : g_input.source;
    g_input.source = source != nullptr ? source : &g_input.none;
    return before;
}

int32_t ReadNextKey(bool fresh) {
    if (fresh) Keystrokes().current.keys_of_command = 0;
    int32_t key = 0;
    int32_t status = 0;
    if (TakePlaybackKey(&key, &status)) return key;
    if (status != 0) return 0;  // the break ended the playback; the error is raised
    const int32_t code = Hooked(g_input.source->ReadInputEvent());
    if (code > 0) RecordKeystroke(code, true);
    return code;
}

int32_t ReadKeyEvent(int32_t flags, bool mouse_moves) {
    for (;;) {
        int32_t code;
        switch (flags) {
            case 0: code = ReadNextKey(true); break;
            case 2:
                code = Hooked(g_input.source->ReadInputEvent());
                break;
            case 8: code = ReadNextKey(false); break;
            default:
                code = Hooked(g_input.source->WaitInputEvent());
                break;
        }
        if (!Skipped(code, mouse_moves)) return code;
    }
}

int32_t PeekKeyEvent() {
    const KeystrokeRecorder& k = Keystrokes();
    if (k.playing) {
        if (k.current.play_position >= k.current.count) return 0;
        const int32_t key = k.current.events[std::size_t(k.current.play_position)];
        g_input.source->SetCurrentEvent(key);
        return key;
    }
    return g_input.source->PendingInputEvent(false);
}

int32_t WaitForKeyEvent(bool flag, bool mouse_moves) {
    const int32_t code = flag ? g_input.source->PendingInputEvent(true) : PeekKeyEvent();
    return Skipped(code, mouse_moves) ? 0 : code;
}

}  // namespace engine
