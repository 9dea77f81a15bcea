// NullObjectGeometryHost: a ObjectGeometryHost that does nothing, as if objects had no properties
// of their own. Tests and scripted stand-ins derive from it and override what they script; the
// production host derives from ObjectGeometryHost itself, so the compiler holds it to every method.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/window_object_geometry.h"

namespace desktop {

class NullObjectGeometryHost : public ObjectGeometryHost {
  public:
    int32_t GetIntProperty(WindowRecord* object, int32_t number) override { return 0; }
    void SetIntProperty(WindowRecord* object, int32_t number, int32_t value) override {}
    void SetStringProperty(WindowRecord* object, int32_t number, std::string_view value) override {}
    bool UsesTwips(WindowRecord* object) override { return false; }
    bool ObjectFontKey(WindowRecord* object, FontKey* key) override { return false; }
    WindowRecord* ComboBoxOf(WindowRecord* object) override { return nullptr; }
    bool RedrawEnabled(WindowRecord* object) override { return true; }
    bool QueryDockRect(int32_t window_id, int32_t side, int32_t* x, int32_t* y, int32_t* width,
                       int32_t* height) override {
        return false;
    }
};

}  // namespace desktop
