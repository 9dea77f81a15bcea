// The property exports of the API library: extension libraries read and write properties by
// object handle and property number (handle 0 is the current object). They act on the
// interpreter of the library call in progress, else on the editor's own.
//
// Gets answer 0 (and copy nothing) on every error, including a value whose text is not a number
// for the integer gets; sets answer 0 or the error code.
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// In a namespace of their own: the API library declares the exports of the same names.
namespace object_api {

int NXPROPGETI(int handle, int property);
// As NXPROPGETI, but text in decimal syntax (fraction, exponent) is accepted.
int NXPROPGETL(int handle, int property);
// The value as text: the buffer (when given; its size counts the terminator) is emptied, then
// receives at most size - 1 bytes and a zero byte. Returns the bytes copied; *full_length (when
// given) receives the value's length + 1.
int NXPROPGETZ(int handle, int property, char* buffer, int size, int* full_length);
// The value's bytes: at most size of them, no terminator; *length receives the full length.
int NXPROPGETB(int handle, int property, char* buffer, int size, int* length);
// With bytes: the value is those `length` bytes; with null bytes, `length` is an integer value.
int NXPROPSETB(int handle, int property, const char* bytes, int length);
int NXPROPSETI(int handle, int property, int value);
int NXPROPSETL(int handle, int property, int value);
int NXPROPSETZ(int handle, int property, const char* text);

}  // namespace object_api

// Registers the exports (and the window selection of window-id exports, which tells a template
// handle from a bad one) with the engine's API table.
void RegisterPropertyApiSlots();

}  // namespace desktop
