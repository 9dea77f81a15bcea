/*
 * Passes a text on to the editor's message call, NXMESSAGE.
 */
#include "ext/archscan/editor_messages.h"

#include "api/nxapi.h"

namespace archscan {

void ShowMessage(const char* text) {
    NXMESSAGE(text);
}

}  // namespace archscan
