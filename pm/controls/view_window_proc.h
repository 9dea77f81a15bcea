// The level between the own class procedures of the controls and the common control procedure:
// the view level of list boxes, editor controls and the other classes with a procedure of their
// own. It has no messages of its own yet: everything passes on to CommonControlWindowProc with
// the default procedure as the last level.
#pragma once

#include <cstdint>

#include "platform/pm/pm_types.h"

pm::MResult ViewWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2);
