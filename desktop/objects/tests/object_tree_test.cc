// Walks over object trees: the nearest form, the orders of the walks and the design test, the
// modified flag of a subtree, modal ranking and picture cells.
#include "desktop/objects/object_tree.h"
#include "desktop/objects/testing/object_tree_testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/tests/object_records.h"
#include "engine/editing/record_tables.h"

namespace desktop {

namespace {

// Builds trees of window records and checks what the tree functions find, visit or change in them.
// Make links each new record as the last child of its parent, so the order of the Make calls is
// the ring order that the expected lists rely on. The walks report to Record, which appends to
// visited_, and Visited hands that list over between walks. TearDown frees the records made, so
// they do not linger for a later search such as FindModalForms, which takes no root.
class ObjectTree : public ::testing::Test {
  protected:
    std::vector<WindowRecord*> made_;
    std::vector<WindowRecord*> visited_;

    void TearDown() override {
        for (WindowRecord* w : made_) FreeWindowRecord(w);
    }

    // A new object of the type, appended to the parent's ring of children, with a tab index.
    WindowRecord* Make(int32_t type, WindowRecord* parent = nullptr, uint32_t tab_index = 0) {
        WindowRecord* w = AllocWindowRecord();
        made_.push_back(w);
        SetObjectType(w, w->property_words, type);
        SetPropertyField(w->property_words, kPropTabIndex, tab_index);
        // Starts at 1; the tests hide an object from the designer by setting design_mode and
        // clearing this.
        w->design_visit = 1;
        AppendChildObject(w, parent);
        return w;
    }

    // Static because the walks take a plain function and a context pointer; `self` is the fixture
    // passed as `this`. Returning 0 lets the walk go on.
    static intptr_t Record(WindowRecord* w, void* self) {
        static_cast<ObjectTree*>(self)->visited_.push_back(w);
        return 0;
    }
    // The swap leaves visited_ empty, so the next walk is compared without the visits of this one.
    std::vector<WindowRecord*> Visited() {
        std::vector<WindowRecord*> v;
        v.swap(visited_);
        return v;
    }
};

TEST_F(ObjectTree, TheFormOfAnObjectIsItsNearestFormOrEditorWindow) {
    WindowRecord* form = Make(kTypeForm);
    WindowRecord* frame = Make(kTypeFrame, form);
    WindowRecord* button = Make(kTypeCommandButton, frame);
    WindowRecord* inner = Make(kTypeForm, frame);
    WindowRecord* inner_box = Make(kTypeTextBox, inner);
    WindowRecord* editor = Make(kTypeMdiEditor, Make(kTypeMdiEditor));
    WindowRecord* loose = Make(kTypeFrame);
    WindowRecord* loose_child = Make(kTypeLabel, loose);
    EXPECT_EQ(FindObjectForm(button), form);
    EXPECT_EQ(FindObjectForm(inner_box), inner);
    // The search begins at the object itself: the inner editor window is its own answer, not the
    // one around it.
    EXPECT_EQ(FindObjectForm(editor), editor);
    // With no form or editor window above the label, the topmost object is the answer, here a
    // frame.
    EXPECT_EQ(FindObjectForm(loose_child), loose);
}

TEST_F(ObjectTree, WalksVisitInTheirOrderAndSkipDesignHiddenSubtrees) {
    WindowRecord* form = Make(kTypeForm);
    WindowRecord* a = Make(kTypeFrame, form, 2);
    WindowRecord* a1 = Make(kTypeLabel, a, 0);
    WindowRecord* b = Make(kTypeTextBox, form, 1);
    WindowRecord* child_form = Make(kTypeForm, form, 1);
    WindowRecord* c = Make(kTypeTextBox, form, 1);
    WindowRecord* lone_form = Make(kTypeForm, form, 7);  // no other child has index 7

    // Children come before their parent, in ring order whatever their tab index, and both child
    // forms are passed over.
    WalkTreeChildrenFirst(form, this, Record, false);
    EXPECT_EQ(Visited(), (std::vector<WindowRecord*>{a1, a, b, c, form}));
    // Direct children only, child forms included; a1 and the form itself are not visited.
    ForEachChildObject(form, this, Record, false);
    EXPECT_EQ(Visited(), (std::vector<WindowRecord*>{a, b, child_form, c, lone_form}));
    // Equal tab indexes in ring order; a child form walked with the index another child has.
    WalkObjectsInTabOrder(form, this, Record, false);
    // Index 1 gives b, child_form and c, then index 2 gives a followed by its child a1. lone_form,
    // alone at index 7, is left out.
    EXPECT_EQ(Visited(), (std::vector<WindowRecord*>{form, b, child_form, c, a, a1}));

    a->design_mode = 1;
    a->design_visit = 0;
    WalkTreeChildrenFirst(form, this, Record, false);
    EXPECT_EQ(Visited(), (std::vector<WindowRecord*>{b, c, form}));
    // With true as the last argument the hidden frame and its child are visited again, in their
    // old place.
    WalkObjectsInTabOrder(form, this, Record, true);
    EXPECT_EQ(Visited(), (std::vector<WindowRecord*>{form, b, child_form, c, a, a1}));
    // Starting at the hidden object itself yields nothing, not even a1. Both walks add to the same
    // list, so one check covers them.
    WalkObjectsInTabOrder(a, this, Record, false);
    ForEachChildObject(a, this, Record, false);
    EXPECT_TRUE(Visited().empty());
}

TEST_F(ObjectTree, ModifiedIsSetOverTheSubtreeButNotInChildForms) {
    WindowRecord* form = Make(kTypeForm);
    WindowRecord* box = Make(kTypeTextBox, form);
    WindowRecord* child_form = Make(kTypeForm, form);
    SetTreeModified(form, 1);
    EXPECT_EQ(form->modified, 1);
    EXPECT_EQ(box->modified, 1);
    EXPECT_EQ(child_form->modified, 0);
}

TEST_F(ObjectTree, ModalFormsAreRankedByLevel) {
    EXPECT_EQ(FindModalForms().level, 0);
    WindowRecord* low = Make(kTypeForm);
    WindowRecord* high = Make(kTypeForm);
    WindowRecord* not_a_form = Make(kTypeTextBox);
    // Were other types counted, this 9 would outrank the 3 of the real form.
    not_a_form->modal_level = 9;
    high->modal_level = 3;
    ModalForms modal = FindModalForms();
    EXPECT_EQ(modal.level, 3);
    EXPECT_EQ(modal.top, high);
    EXPECT_EQ(modal.next, nullptr);
    low->modal_level = 1;
    modal = FindModalForms();
    // Level decides, not age: low was made first but comes second with 1 against 3.
    EXPECT_EQ(modal.top, high);
    EXPECT_EQ(modal.next, low);
}

TEST_F(ObjectTree, PictureStripsCountOneTo200Cells) {
    WindowRecord* image = Make(kTypeImage);
    // Pairs of stored count and expected answer. Outside 1 to 200 the strip counts as a single
    // cell, so 0 and 201 both give 1.
    const std::pair<uint32_t, int32_t> cases[] = {{0, 1}, {1, 1}, {200, 200}, {201, 1}, {5, 5}};
    for (auto [stored, cells] : cases) {
        SetPropertyField(image->property_words, kPropCellCount, stored);
        EXPECT_EQ(GetPictureCellCount(image), cells) << stored;
    }
    WindowRecord* picture = Make(kTypePicture);
    SetPropertyField(picture->property_words, kPropCellCount, 5);
    // With style 1 the stored count of 5 is ignored and the picture is one cell.
    SetPropertyField(picture->property_words, kPropStyle, 1);
    EXPECT_EQ(GetPictureCellCount(picture), 1);
}

}  // namespace

}  // namespace desktop
