// The refresh host the program installs: the MDI arrangement built-ins may arrange windows only
// from a form (an MDI editor window showing a view), never from another object or none.
#include "desktop/frontend/frontend_refresh_host.h"

#include <gtest/gtest.h>

#include "common/object_types.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

TEST(FrontEndRefreshHost, OnlyAFormAllowsArrangingTheMdiWindows) {
    FrontEndRefreshHost host(nullptr);
    struct Case {
        int32_t type;
        bool allowed;
    };
    for (const Case c : {Case{kTypeForm, true}, Case{kTypeMdiEditor, false},
                         Case{kTypeList, false}, Case{kTypeEditorControl, false}}) {
        WindowRecord window{};
        window.object_type = c.type;
        EXPECT_EQ(host.AllowsMdiArrangement(&window), c.allowed) << "object type " << c.type;
    }
    EXPECT_FALSE(host.AllowsMdiArrangement(nullptr));
}

}  // namespace

}  // namespace desktop
