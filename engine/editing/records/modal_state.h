// The editor's modal state that the editing engine and the object model share: the result text
// of the last modal form that ended (or of a window closed with a result) and the window id of
// the form shown modally last.
//
// The result lives in one block of the block heap (common/block_heap.h) as an lstr (i32 length,
// then the bytes); every SetModalResult stores into that same handle. Until the first one the
// result is empty. Everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

// Stores the text (empty for none) as the modal result. 0, or -2029 "Not enough memory" when
// the block heap cannot hold it; the result is then empty, never a stale earlier one.
int32_t SetModalResult(std::string_view text);
// A copy of the modal result (a block's address would not survive the next heap store).
std::string ModalResult();

// The window id of the current modal form; 0 when none.
int32_t CurrentModalFormId();
void SetCurrentModalFormId(int32_t id);

// Frees the result's block and forgets both (at shut-down, and in tests).
void ResetModalState();

}  // namespace engine
