// INTERIM seam to the string slots of the message table (common/messages.h), which is being
// written at the same time: SetMessageStringSlot fills string slot n (1..6, 256 bytes) before a
// message is shown. Until the common table lands, the text is kept here so that callers and
// tests can see it; then this file forwards to the table and the local copy goes.
#pragma once

#include <string_view>

void SetMessageStringSlot(int slot, std::string_view text);
std::string_view MessageStringSlot(int slot);
