// The keystroke recorder: the raw event codes of the last keyboard macro, recorded as they are
// dispatched and played back as input. Two stored slots keep earlier recordings.
//
// Recording and playing exclude each other: 'B' enters recording, 'E' and 'A' leave it; 'P'
// enters playing, which ends at the last event, on a break, or with 'A'. Entering and leaving
// recording is told to the status line (its REC field shows either recorder). At most 1000 events
// are recorded (later ones are dropped); mouse events are never recorded. Slots live until
// overwritten and are not saved.
#pragma once

#include <array>
#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kKeystrokeMax = 1000;
// Mouse events, never recorded.
inline constexpr int32_t kFirstMouseEvent = 65886;
inline constexpr int32_t kLastMouseEvent = 65934;

struct KeystrokeSlot {
    std::array<int32_t, kKeystrokeMax> events{};
    int32_t keys_of_command = 0;  // keys read for the command that ran last
    int32_t count = 0;            // events recorded
    int32_t play_position = 0;
};

struct KeystrokeRecorder {
    KeystrokeSlot current;
    bool recording = false;
    bool playing = false;
    int32_t slot = 0;
    KeystrokeSlot slots[2];
};

KeystrokeRecorder& Keystrokes();

// Appends the event while recording (no mouse events, at most 1000); the keys-of-this-command
// count becomes 1, or grows by 1 for a key read within a command (`within_command`).
void RecordKeystroke(int32_t event, bool within_command = false);

// The next recorded event while playing; false when none is left, which ends playing. Between
// events the break key is polled: -3020 "Break key pressed.  Macro halted" in *status ends
// playing too.
bool NextPlaybackEvent(int32_t* event, int32_t* status);

// Ends playing where it is (a run-time error stops the rest of the keys); recording goes on.
void StopKeystrokePlayback();

// True while playing with events left.
bool KeysLeftToPlay();

// The recorder's letter operations (A, B, D, E, I, K, P, R, r); `key` is the key record: a slot
// digit for B and P ('0' or '1'; anything else: the current slot, another digit does nothing),
// an event code for K. The operation's result (1/0 for the queries, else 0).
int32_t KeystrokeMacroOp(char letter, int32_t key);

}  // namespace engine
