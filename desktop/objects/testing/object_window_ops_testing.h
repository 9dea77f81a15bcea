// The functions of object_window_ops.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "desktop/objects/windows/object_window_ops.h"

ObjectEventSink SetObjectEventSink(ObjectEventSink sink);
