/*
 * Hands each message straight to the common control procedure, with DefaultWindowProc as its next.
 */
#include "pm/controls/view_window_proc.h"

#include "pm/controls/common_control_proc.h"
#include "pm/frontend/window_classes.h"

pm::MResult ViewWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    return CommonControlWindowProc(&DefaultWindowProc, hwnd, msg, mp1, mp2);
}
