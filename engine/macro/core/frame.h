// Call frames and the frame stack of the p-code machine.
//
// The running frame is the entry at the stack's depth (the Interpreter's `frame` points at
// it); the callers' frames lie below it where they ran. A call increments the depth and
// writes the callee's frame into entry [depth]; a return decrements it, and the caller's
// frame runs on where it was. Entry 0 is the frame outside every procedure; entry [d - 1]
// holds the frame that called the procedure running at depth d. The stack starts with 100
// entries and grows by 100 when the depth reaches the capacity; growth is refused at depth
// 1354 or more, so the deepest reachable depth is 1399 and the call that would reach 1400
// fails with -3010 "Recursion too deep". Growing and shrinking move the entries: whoever
// keeps a pointer to one takes it anew afterwards.
//
// Evaluation-stack slots of a p-code frame (slot numbers from the stack's base):
//   argument base + 0 .. + argument count - 1   the arguments, first lowest
//   .. argument base + 15                        free room (16 slots are kept for arguments)
//   argument base + 16 .. + 15 + local count     the locals (locals base = argument base + 16)
//   above                                        temporaries of expression evaluation
// Operand numbers 0..1015 address slot argument base + operand; larger ones name globals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/macro/core/value_cell.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

struct ModuleImage;

inline constexpr uint8_t kFramePcode = 0;
inline constexpr uint8_t kFrameDllCall = 1;
inline constexpr uint8_t kFrameDllAborted = 2;

struct CallFrame {
    const uint8_t* ip = nullptr;       // next byte of code (null in a DLL-call frame)
    ModuleImage* module = nullptr;     // null in a DLL-call frame and after an unwind
    const uint8_t* pool = nullptr;     // the module's constant pool
    const uint8_t* symbols = nullptr;  // the module's symbol table
    int32_t argument_base = 0;         // the locals start kArgumentSlots above it
    // The same arguments as the variable API reads them (slot of argument 0 is one below the
    // first argument's, so argument n is at args.arg_base + n); args.arg_count is the count
    // after defaults, the declared maximum.
    ArgFrame args;
    uint8_t call_mode = 0;  // 1: started from outside p-code, the result goes into rc
    uint8_t kind = kFramePcode;
    int32_t dll_function = 0;  // names index of the DLL function (DLL-call frames)
    // How many slots from the argument base on a frame-slot operand may name without further
    // checks: the argument room and the locals, which the stack has while the frame runs.
    // 0 (every operand checked in full) where not known.
    int32_t operand_room = 0;
    // The high-water slot (the highest stack slot the frame used) is not kept here: every push
    // raises it, so it lives with the stack (ValueMemory::stack_high_water). A call releases
    // the caller's dead slots above its arguments and a return the callee's, so no frame needs
    // its own once another runs above it.
};

// Copies a frame record: ip on its own, the rest as one block, in the same pieces every time.
// A record is read back in the pieces it was last written in, which the processor forwards
// from its pending stores; ip is written alone before every call, and a wider read across it
// would wait for that store to finish, on every call and again on its return.
inline void CopyFrame(CallFrame& to, const CallFrame& from) {
    constexpr size_t kRest = offsetof(CallFrame, module);
    to.ip = from.ip;
    std::memcpy(reinterpret_cast<char*>(&to) + kRest, reinterpret_cast<const char*>(&from) + kRest,
                sizeof(CallFrame) - kRest);
}

class FrameStack {
  public:
    static constexpr int32_t kStep = 100;
    static constexpr int32_t kRefuseAtDepth = 1354;

    FrameStack() = default;
    FrameStack(const FrameStack&) = delete;
    FrameStack& operator=(const FrameStack&) = delete;
    ~FrameStack();

    // Allocates the first 100 entries; 0 or -3002 "Interpreter out of memory".
    int32_t Init();
    // 0 when the stack grew by 100 entries, 1 when refused (depth 1354 or more) or out of memory.
    int32_t Grow();
    // Reallocates to exactly `entries` entries (never below the depth + 1).
    void ShrinkTo(int32_t entries);

    CallFrame& operator[](int32_t i) { return entries_[i]; }
    int32_t capacity() const { return capacity_; }

    int32_t depth = 0;

  private:
    CallFrame* entries_ = nullptr;
    int32_t capacity_ = 0;
};

}  // namespace engine
