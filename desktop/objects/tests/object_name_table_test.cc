// The object-name table of a form against a plain walk over the form's tree: random trees of
// named controls (frames holding controls, combo boxes with their parts, child forms, objects
// hidden from the form editor, names that differ only in case or in '_' against '-', names
// given twice) looked up by every name they hold and by some they do not.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/object_name_hash.h"
#include "desktop/objects/object_name_table.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/tests/object_records.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "engine/macro/core/names_table.h"

namespace desktop {

namespace {

class ObjectNameTable : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(InitEngineBlockHeap(20, 2), 0); }
    void TearDown() override {
        for (WindowRecord* w : objects) {
            FreeObjectStringProperties(w);
            FreeObjectNameTable(w);
            FreeWindowRecord(w);
        }
    }

    WindowRecord* NewObject(int32_t type, WindowRecord* parent, const std::string& name) {
        WindowRecord* w = AllocWindowRecord();
        SetObjectType(w, w->property_words, type);
        w->design_visit = 1;
        AppendChildObject(w, parent);
        if (!name.empty()) EXPECT_EQ(SetPropertyStringZ(w, kPropName, name.c_str()), 0);
        objects.push_back(w);
        return w;
    }

    // What a lookup must find: among the objects a walk of the form's own tree reaches (child
    // forms and objects hidden from the form editor with what lies below them left out), the
    // form itself, the parts of combo boxes and unnamed objects left out, the last one of that
    // name other than `excluded` (a later entry goes before earlier ones in its chain).
    static int32_t ModelLookUp(WindowRecord* form, const std::string& name, int32_t excluded) {
        int32_t found = 0;
        std::vector<WindowRecord*> stack{form};
        while (!stack.empty()) {
            WindowRecord* w = stack.back();
            stack.pop_back();
            if (w->design_mode && !w->design_visit) continue;
            if (w != form && !name.empty() && ComboOfPart(w) == nullptr &&
                GetPropertyString(w, kPropName) == name && w->id != excluded) {
                found = w->id;
            }
            std::vector<WindowRecord*> children;
            if (WindowRecord* first = w->first_child) {
                WindowRecord* c = first;
                do {
                    if (c->object_type != kTypeForm) children.push_back(c);
                    c = c->sibling_next;
                } while (c != first);
            }
            stack.insert(stack.end(), children.rbegin(), children.rend());
        }
        return found;
    }

    std::vector<WindowRecord*> objects;
};

TEST_F(ObjectNameTable, LookupsAgreeWithAWalkOverRandomForms) {
    std::mt19937 random(20261217);
    const std::vector<std::string> names = {"", "ok", "OK", "o-k", "list-1", "a", "Frame-x",
                                            "x-frame", "b-c-d", "dd"};
    const int32_t container_types[] = {kTypeFrame, kTypeTabControl, kTypeTabPage};
    const int32_t leaf_types[] = {kTypeCommandButton, kTypeTextBox, kTypeList, kTypeCheckBox};
    for (int round = 0; round < 150; ++round) {
        WindowRecord* form = NewObject(kTypeForm, nullptr, "dlg");
        std::vector<WindowRecord*> holders{form};
        const int count = 1 + int(random() % 25);
        for (int i = 0; i < count; ++i) {
            WindowRecord* parent = holders[random() % holders.size()];
            const std::string& name = names[random() % names.size()];
            const uint32_t kind = random() % 10;
            WindowRecord* made = nullptr;
            if (kind < 2) {
                made = NewObject(container_types[random() % 3], parent, name);
                holders.push_back(made);
            } else if (kind == 2) {
                made = NewObject(kTypeForm, parent, name);  // a child form
                holders.push_back(made);
            } else if (kind == 3) {
                made = NewObject(kTypeCombo, parent, name);
                WindowRecord* part = NewObject(kTypeTextBox, made, names[random() % names.size()]);
                part->combo_parts[0] = made->id;
            } else {
                made = NewObject(leaf_types[random() % 4], parent, name);
            }
            if (random() % 8 == 0) {
                made->design_mode = 1;
                made->design_visit = uint8_t(random() % 2);
            }
        }
        std::vector<int32_t> ids{0};
        for (WindowRecord* w : objects) ids.push_back(w->id);
        for (const std::string& name : names) {
            const int32_t excluded = ids[random() % ids.size()];
            EXPECT_EQ(LookUpFormObjectName(form, name, HashObjectName(name), 0),
                      ModelLookUp(form, name, 0))
                << "round " << round << " name '" << name << "'";
            EXPECT_EQ(LookUpFormObjectName(form, name, HashObjectName(name), excluded),
                      ModelLookUp(form, name, excluded))
                << "round " << round << " name '" << name << "' without " << excluded;
        }
        ASSERT_NE(form->name_table, 0);
    }
}

TEST_F(ObjectNameTable, OnlyTheNamesBucketAndAFormOfTheObjectModelAnswer) {
    WindowRecord* form = NewObject(kTypeForm, nullptr, "dlg");
    WindowRecord* ok = NewObject(kTypeCommandButton, form, "ok-button");
    const int32_t bucket = HashObjectName("ok-button");
    EXPECT_EQ(LookUpFormObjectName(form, "ok-button", bucket, 0), ok->id);
    EXPECT_EQ(LookUpFormObjectName(form, "ok-button", (bucket + 1) % 16, 0), 0);
    EXPECT_EQ(LookUpFormObjectName(form, "ok-button", 16, 0), 0);
    EXPECT_EQ(LookUpFormObjectName(form, "ok-button", -1, 0), 0);
    EXPECT_EQ(LookUpFormObjectName(form, "ok-button", bucket, ok->id), 0)
        << "the only object of the name excluded";
    EXPECT_EQ(LookUpFormObjectName(ok, "ok-button", bucket, 0), 0) << "not a form";

    // A form an extension library hosts builds no table.
    WindowRecord* hosted = NewObject(kTypeForm, nullptr, "hosted");
    NewObject(kTypeCommandButton, hosted, "ok-button");
    int host_marker = 0;
    hosted->api_host = &host_marker;
    EXPECT_EQ(LookUpFormObjectName(hosted, "ok-button", bucket, 0), 0);
    EXPECT_EQ(hosted->name_table, 0);
    hosted->api_host = nullptr;

    // A table stays until it is discarded; then the next lookup sees the new names.
    ASSERT_NE(form->name_table, 0);
    WindowRecord* cancel = NewObject(kTypeCommandButton, form, "cancel");
    EXPECT_EQ(LookUpFormObjectName(form, "cancel", HashObjectName("cancel"), 0), 0) << "stale";
    DiscardFormNameTable(cancel);
    EXPECT_EQ(form->name_table, 0);
    EXPECT_EQ(LookUpFormObjectName(form, "cancel", HashObjectName("cancel"), 0), cancel->id);
}

}  // namespace

}  // namespace desktop
