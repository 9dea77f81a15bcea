/*
 * Supplies the getters and setters of the tab rows and ties them to functions that the controls
 * hand in at installation. A typical setter copies the shared access record, offers the value to
 * apply, asks for a repaint and writes the field. Page rows first swap a tab control for its
 * active page. Since apply, set_caption and repaint may overwrite the record, each runs under a
 * saved copy. With no window object a set just stores.
 */
#include "desktop/objects/properties/tab_properties.h"

#include <string>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/properties/editor_property_target.h"
#include "desktop/objects/properties/stored_property_handlers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

namespace {

// The operations the controls installed (all null until then: sets only store).
TabPropertyOperations g_operations;

// The access in progress, kept across an operation that may run macro events.
class SavedAccess {
  public:
    SavedAccess() : saved_(g_property_access) {}
    // The whole record is put back when the scope ends, so accesses nested inside the operation
    // leave no trace in it.
    ~SavedAccess() { g_property_access = saved_; }
    const PropertyAccess& operator*() const { return saved_; }

  private:
    PropertyAccess saved_;
};

// Tests apply alone; the other operations may be null on their own and are checked where they are
// called.
bool Installed() {
    return g_operations.apply != nullptr;
}

// The operation of the row; false (the macro halted with -2073) when it refuses the value.
bool Apply(Interpreter& in, WindowRecord* object, int32_t property, int32_t value,
           int32_t* result = nullptr) {
    int32_t answer = 0;
    {
        // The inner block closes before the answer is examined, so the record is already restored
        // when an error is reported.
        SavedAccess saved;
        answer = g_operations.apply(object, property, value);
    }
    if (answer < 0) {
        HaltPropertyError(in, kErrNotAllowedOnObject);
        return false;
    }
    if (result != nullptr) *result = answer;
    return true;
}

void Repaint(WindowRecord* object) {
    if (g_operations.repaint == nullptr) return;
    WindowRecord* control =
        g_operations.control_of != nullptr ? g_operations.control_of(object) : nullptr;
    SavedAccess saved;
    g_operations.repaint(control != nullptr ? control : object);
}

// The object a page row acts on: a tab control's active page, or the object itself.
WindowRecord* TabObjectOf(WindowRecord* object) {
    // Pages, null (a template target) and controls without an active page come back unchanged, so
    // callers must still allow for null.
    if (object == nullptr || object->object_type != kTypeTabControl ||
        g_operations.active_page == nullptr) {
        return object;
    }
    WindowRecord* page = g_operations.active_page(object);
    return page != nullptr ? page : object;
}

// Writes through the live record, not a caller's copy, and so depends on the record having been
// restored after an operation. Bits beyond the field are dropped: 70 given to the six-bit
// tabs-per-row field is 64 + 6 and is kept as 6.
void Store(int32_t property, int32_t value) {
    SetPropertyField(g_property_access.target_block, property, uint32_t(value));
}

// Reads and writes a page row on the tab object, with the access pointed at it meanwhile.
template <typename Body>
int OnTabObject(Body body) {
    const PropertyAccess saved = g_property_access;
    WindowRecord* target = TabObjectOf(saved.target_object);
    if (target != nullptr && target != saved.target_object) {
        // Object and block are switched as a pair; with one left behind, the body would mix the
        // page with the control's words.
        g_property_access.target_object = target;
        g_property_access.target_block = target->property_words;
    }
    const int result = body(target);
    g_property_access = saved;
    return result;
}

int GetPageRow(Interpreter& in) {
    return OnTabObject([&](WindowRecord*) { return GetStoredProperty(in); });
}

int GetPageString(Interpreter& in) {
    const int32_t property = g_property_access.property;
    return OnTabObject([&](WindowRecord*) { return PushStringProperty(in, property); });
}

// Rows whose set only calls the operation and repaints on a window object, then stores.
int SetAppliedRow(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    WindowRecord* object = access.target_object;
    if (object != nullptr && Installed()) {
        // A refusal leaves here, before Store, so this function does not touch the old value in
        // the block.
        if (!Apply(in, object, access.property, access.integer_value)) return kErrNotAllowedOnObject;
        Repaint(object);
    }
    Store(access.property, access.integer_value);
    return 0;
}

int SetActiveTabRow(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    WindowRecord* object = access.target_object;
    // This branch does the only store of the row here; another one after the operation could undo
    // a tab switch made by a change event.
    if (object == nullptr || !Installed()) {
        Store(access.property, access.integer_value);
        return 0;
    }
    // The operation keeps the row in step itself.
    return Apply(in, object, access.property, access.integer_value) ? 0 : kErrNotAllowedOnObject;
}

// Unlike SetAppliedRow, this goes on to store the value whatever apply answers, and raises no
// error.
int SetTabsPerRowRow(Interpreter&) {
    const PropertyAccess access = g_property_access;
    WindowRecord* object = access.target_object;
    if (object != nullptr && Installed()) {
        {
            SavedAccess saved;
            g_operations.apply(object, access.property, access.integer_value);  // refusal ignored
        }
        if (GetPropertyField(access.target_block, kPropTabStyle) != 0) Repaint(object);
    }
    Store(access.property, access.integer_value);
    return 0;
}

int SetOrderRow(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    WindowRecord* object = TabObjectOf(access.target_object);
    int32_t value = access.integer_value;
    if (object != nullptr && Installed()) {
        // The answer replaces value: if a set to 9 is answered with 3, then 3 is stored.
        if (!Apply(in, object, kPropTabOrder, value, &value)) return kErrNotAllowedOnObject;
        Repaint(object);
    }
    // Store would write the control's block, because the record still points at the control, while
    // the order belongs to the page found above.
    SetPropertyField(object != nullptr ? object->property_words : access.target_block,
                     kPropTabOrder, uint32_t(value));
    return 0;
}

int SetCaptionRow(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    return OnTabObject([&](WindowRecord* target) {
        const int stored = StoreStringProperty(in, kPropTabCaption);
        if (stored != 0 || target == nullptr || !Installed()) return stored;
        if (g_operations.set_caption != nullptr) {
            // A separate copy of the text stays valid even if the stored string changes while
            // set_caption runs.
            const std::string text(GetPropertyString(target, kPropTabCaption));
            SavedAccess saved;
            g_operations.set_caption(target, text);
        }
        Repaint(access.target_object);
        return 0;
    });
}

int SetStringRow(Interpreter& in) {
    return OnTabObject([&](WindowRecord*) { return StoreStringProperty(in, kPropTabString); });
}

int SetPictureRow(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    if (access.target_object == nullptr) {
        Store(kPropTabPicture, access.integer_value);
        return 0;
    }
    WindowRecord* target = TabObjectOf(access.target_object);
    // The field is written before apply is called, so the operation already finds the new picture
    // in the block.
    SetPropertyField(target->property_words, kPropTabPicture, uint32_t(access.integer_value));
    if (target->object_type == kTypeTabPage && Installed()) {
        if (!Apply(in, target, kPropTabPicture, access.integer_value)) return kErrNotAllowedOnObject;
        Repaint(target);
    }
    return 0;
}

int SetEnabledRow(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    if (access.target_object == nullptr) {
        Store(kPropTabEnabled, access.integer_value);
        return 0;
    }
    WindowRecord* target = TabObjectOf(access.target_object);
    if (Installed() && !Apply(in, target, kPropTabEnabled, access.integer_value)) {
        return kErrNotAllowedOnObject;
    }
    // Written after apply has accepted the value and before the repaint is requested, so a refusal
    // keeps the old state and painting finds the new one.
    SetPropertyField(target->property_words, kPropTabEnabled, uint32_t(access.integer_value));
    if (Installed()) Repaint(target);
    return 0;
}

int SetInitialTabRow(Interpreter& in) {
    const PropertyAccess access = g_property_access;
    int32_t value = access.integer_value;
    // The answer overwrites value, so the tab stored may differ from the one set.
    if (access.target_object != nullptr && Installed() &&
        !Apply(in, access.target_object, access.property, value, &value)) {
        return kErrNotAllowedOnObject;
    }
    Store(access.property, value);
    return 0;
}

// No operation is asked, so the value cannot be refused. The field is one bit wide: 3 is kept as
// 1, and 2 as 0.
int SetRepaintedRow(Interpreter&) {
    const PropertyAccess access = g_property_access;
    if (access.target_object != nullptr) Repaint(access.target_object);
    Store(access.property, access.integer_value);
    return 0;
}

// Rows that pages share with their control read through GetPageRow or GetPageString, so that a get
// reaches the same object as the set.
constexpr PropertyHandlerRow kRows[] = {
    {kPropActiveTab, GetStoredProperty, SetActiveTabRow},
    {kPropTabOrientation, GetStoredProperty, SetAppliedRow},
    {kPropTabsPerRow, GetStoredProperty, SetTabsPerRowRow},
    {kPropTabStyle, GetStoredProperty, SetAppliedRow},
    {kPropTabCount, GetStoredProperty, SetAppliedRow},
    {kPropTabOrder, GetPageRow, SetOrderRow},
    {kPropTabCaption, GetPageString, SetCaptionRow},
    {kPropTabPicture, GetPageRow, SetPictureRow},
    {kPropTabString, GetPageString, SetStringRow},
    {kPropTabEnabled, GetPageRow, SetEnabledRow},
    {kPropNoCaptions, GetStoredProperty, SetAppliedRow},
    {kPropLazyPages, GetStoredProperty, SetRepaintedRow},
    {kPropTabMarginX, GetStoredProperty, SetAppliedRow},
    {kPropTabMarginY, GetStoredProperty, SetAppliedRow},
    {kPropInitialTab, GetStoredProperty, SetInitialTabRow},
    {kPropTabGrip, GetStoredProperty, SetAppliedRow},
};
static_assert(HandlerRowsFitPropertyTable(kRows));

}  // namespace

void InstallTabPropertyHandlers(const TabPropertyOperations& operations) {
    g_operations = operations;
    SetPropertyHandlerRows(kRows);
}

}  // namespace desktop
