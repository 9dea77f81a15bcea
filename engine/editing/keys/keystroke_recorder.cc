/*
 * Records input event codes into a current slot and hands them back one at a time during playback.
 * KeystrokeMacroOp drives this by letter: B empties the current slot and starts recording, E
 * copies it to a numbered slot, P copies a numbered slot back and starts playing. RecordKeystroke
 * and NextPlaybackEvent both work on that same current slot, so a recording not stored with E is
 * lost at the next B or P.
 */
#include "engine/editing/keys/keystroke_recorder.h"

#include <algorithm>

#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/macro_services.h"

namespace engine {

namespace {

KeystrokeRecorder g_keystrokes;

bool IsMouseEvent(int32_t event) {
    return event >= kFirstMouseEvent && event <= kLastMouseEvent;
}

// The slot a B or P names: -1 for a digit other than 0 and 1.
int32_t SlotOf(int32_t key) {
    if (key == '0' || key == '1') return key - '0';
    if (key >= '2' && key <= '9') return -1;
    // Other keys fall back to the slot number that B keeps.
    return g_keystrokes.slot;
}

}  // namespace

KeystrokeRecorder& Keystrokes() {
    return g_keystrokes;
}

void RecordKeystroke(int32_t event, bool within_command) {
    KeystrokeSlot& s = g_keystrokes.current;
    if (!g_keystrokes.recording || IsMouseEvent(event)) return;
    // A command's first key restarts the count at 1 and later keys add to it, so that D can take
    // the command back: of 9 events with 2 belonging to it, 7 remain.
    if (within_command) {
        ++s.keys_of_command;
    } else {
        s.keys_of_command = 1;
    }
    if (s.count < kKeystrokeMax) s.events[size_t(s.count++)] = event;
}

bool NextPlaybackEvent(int32_t* event, int32_t* status) {
    *status = 0;
    KeystrokeSlot& s = g_keystrokes.current;
    if (!g_keystrokes.playing) return false;
    // Tested before the break key, so a playback that has run out ends with status 0. Taking the
    // last event leaves the flag set until the next read: meanwhile R answers 1 and r answers 0.
    if (s.play_position >= s.count) {
        g_keystrokes.playing = false;
        return false;
    }
    if ((*status = Macros().CheckBreakKey()) != 0) {
        g_keystrokes.playing = false;
        return false;
    }
    *event = s.events[size_t(s.play_position++)];
    return true;
}

void StopKeystrokePlayback() {
    g_keystrokes.playing = false;
}

bool KeysLeftToPlay() {
    return g_keystrokes.playing && g_keystrokes.current.play_position < g_keystrokes.current.count;
}

int32_t KeystrokeMacroOp(char letter, int32_t key) {
    KeystrokeRecorder& k = g_keystrokes;
    switch (letter) {
        case 'A':
            // Unlike E, this stops without copying the current slot to a numbered one.
            if (k.recording) NoteRecordingChanged();
            k.recording = k.playing = false;
            return 0;
        case 'B': {
            const int32_t slot = SlotOf(key);
            if (slot < 0) return 0;
            k.slot = slot;
            k.current.count = 0;
            k.current.keys_of_command = 0;
            k.playing = false;
            k.recording = true;
            NoteRecordingChanged();
            return 0;
        }
        case 'D':
            k.current.count = std::max(0, k.current.count - k.current.keys_of_command);
            k.current.keys_of_command = 0;
            return 0;
        case 'E':
            if (k.recording) NoteRecordingChanged();
            k.recording = k.playing = false;
            k.slots[k.slot] = k.current;
            return 0;
        case 'I':
            return k.recording ? 1 : 0;
        case 'K':
            // Unlike RecordKeystroke, this accepts mouse events and leaves keys_of_command alone.
            if (k.recording && k.current.count < kKeystrokeMax) {
                k.current.events[size_t(k.current.count++)] = key;
            }
            return 0;
        case 'P': {
            const int32_t slot = SlotOf(key);
            if (slot < 0) return 0;
            // Playback advances play_position in this copy, so the numbered slot can be played
            // again.
            k.current = k.slots[slot];
            k.current.play_position = 0;
            if (k.recording) NoteRecordingChanged();
            k.recording = false;
            k.playing = true;
            return 0;
        }
        case 'R':
            return k.playing ? 1 : 0;
        case 'r':
            return KeysLeftToPlay() ? 1 : 0;
        default:
            return 0;
    }
}

}  // namespace engine
