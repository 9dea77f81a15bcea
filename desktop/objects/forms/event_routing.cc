/*
 * Finds the command for a key or event by trying event tables in a fixed order until one answers.
 * A status of 0 (found) or below (error) ends the search at once, and only a positive status
 * passes on to the next stage. FindEventHandler prepares the staged key registers, picks the
 * design-mode or the normal route, and then decides whether the staged registers become live. The
 * two tables known by name are remembered between lookups, and InstallEventRouting hooks the
 * search and the destroy events into the layers below.
 */
#include "desktop/objects/forms/event_routing.h"

#include <string_view>

#include "common/property_numbers.h"
#include "desktop/objects/forms/editor_key_lookup.h"
#include "desktop/objects/forms/object_destruction.h"
#include "desktop/objects/forms/object_events.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/last_index_registers.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/interpreter_services.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/modules/event_table_chain.h"

namespace desktop {

namespace {

constexpr int32_t kFirstMouseEvent = 65886;
constexpr int32_t kMouseMove = 65898;
constexpr int32_t kOnNumLock = 65936;
constexpr int32_t kOnChange = 65940;
constexpr int32_t kOnResize = 65941;
constexpr int32_t kOnTimer = 65942;
constexpr int32_t kOnPaint = 65943;
constexpr int32_t kOnCreate = 65966;
constexpr int32_t kOnDestroy = 65967;
constexpr int32_t kOnCreate2 = 65968;
constexpr int32_t kOnDestroy2 = 65969;
constexpr int32_t kOnChange2 = 65973;
constexpr int32_t kOnKeyStateChange = 65976;

constexpr std::string_view kFormEditorTable = "-ainh-dlg-edit";
constexpr std::string_view kDialogManagerTable = "-ainh-dlg-manager";

// A table found by name and remembered once found; looked up again while it is missing, and
// when the remembered index no longer names an event table (another names table).
struct NamedTable {
    std::string_view name;
    int32_t index = 0;
};
// The two event tables the routing looks for, each remembered once found.
struct RoutingTables {
    NamedTable form_editor{kFormEditorTable};
    NamedTable dialog_manager{kDialogManagerTable};
};
// Shared by all lookups, whichever interpreter they come with; that is why each use tests the
// remembered index against the names table passed in.
RoutingTables g_routing_tables;

// The name search runs only when the remembered index fails the test. Its result is tested as
// well, so callers get either a real event table or 0, which they take as "skip this stage".
int32_t NamedTableIndex(Interpreter& in, NamedTable& table) {
    if (!IsEventTableIndex(in.names, table.index)) {
        table.index =
            FindNameBytes(in.names, table.name.data(), int32_t(table.name.size()), kNameEventTable);
    }
    return IsEventTableIndex(in.names, table.index) ? table.index : 0;
}

bool IsCreateOrDestroyNotice(int32_t code) {
    return code == kOnCreate2 || code == kOnDestroy2;
}

// Events only the object's own tables handle.
bool IsOwnTablesOnly(int32_t code) {
    switch (code) {
        case kOnChange:
        case kOnTimer:
        case kOnPaint:
        case kOnCreate:
        case kOnDestroy:
        case kOnChange2:
            return true;
        default:
            return false;
    }
}

// The key registers a lookup staged become live.
void MakeStagedLive(LastIndexState& state) {
    state.live.table = state.staged.table;
    state.live.key_command = state.staged.key_command;
    state.live.previous_key_command = state.staged.previous_key_command;
}

// In design mode: the object's second chain for its create and destroy notices, then the form
// editor's table.
int32_t RouteInDesignMode(Interpreter& in, WindowRecord* object, int32_t code, int32_t* command,
                          bool* keep_staged) {
    if (IsCreateOrDestroyNotice(code)) {
        const int32_t status =
            ResolveKeyInTableChain(in, code, command, Property(object, kPropSecondEventTable));
        // After an error here the registers staged so far are not made live. Errors of the other
        // searches do not clear this flag.
        if (status < 0) *keep_staged = false;
        if (status <= 0) return status;
    }
    const int32_t editor = NamedTableIndex(in, g_routing_tables.form_editor);
    if (editor == 0) return 1;
    const int32_t status = ResolveKeyInTableChain(in, code, command, editor);
    // Any positive status is reduced to 1, the "nothing bound" answer.
    return status <= 0 ? status : 1;
}

// The object's own chain (unless skipped) and its second chain: 0 found, 1 not, or an error.
int32_t SearchObjectTables(Interpreter& in, const WindowRecord* object, int32_t code, bool skip_own,
                           int32_t* command) {
    // Skipping applies to the object's own table alone; the second chain is searched in either
    // case.
    if (!skip_own) {
        const int32_t status =
            ResolveKeyInTableChain(in, code, command, Property(object, kPropOwnEventTable));
        if (status <= 0) return status;
    }
    return ResolveKeyInTableChain(in, code, command, Property(object, kPropSecondEventTable));
}

// The tables searched for the object are those of ComboOrSelf's result, which is also the target,
// while the tests of role and parent and the editor stage use the object as passed in.
int32_t RouteNormally(Interpreter& in, WindowRecord* object, const ObjectEventQuery& query,
                      int32_t* command, WindowRecord** target) {
    const int32_t code = query.code;
    WindowRecord* own = ComboOrSelf(object);
    WindowRecord* form = FindObjectForm(object);
    *target = own;
    int32_t status = 1;
    // A control's keys go to its form first.
    const bool key = code < kFirstMouseEvent || code == kOnNumLock || code == kOnKeyStateChange;
    // Codes below 65886 count as keys. Num lock (65936) and the key-state change (65976) lie above
    // that limit and so are named one by one. A mouse move (65898) is no key and skips this step.
    if (object->parent != nullptr && IsFormObject(form) && key) {
        status = ResolveKeyInTableChain(in, code, command, Property(form, kPropOwnEventTable));
        if (status <= 0) return status;
    }
    // A level of 2 or more passes over the object's own tables. The form's table above is not
    // subject to this test, so a control's key is still offered there.
    if (query.level <= 1) {
        status = SearchObjectTables(in, own, code, query.skip_own_table, command);
        if (status <= 0) return status;
    }
    bool editor_stage = true;
    // This must follow the search of the object's tables. A timer event (65942) that found nothing
    // there ends here and never reaches the form or the dialog manager.
    if (IsOwnTablesOnly(code)) return 1;
    // A create notice (65968) of a form goes straight to the dialog manager's table, one of an
    // editor window takes the editor stage, and one of any other object ends with 1.
    if (IsCreateOrDestroyNotice(code) && IsFormObject(object)) {
        form = object;
        editor_stage = false;
    } else if (code == kOnResize || IsCreateOrDestroyNotice(code)) {
        if (!IsEditorWindowObject(object)) return 1;
    }
    if (editor_stage) {
        status = LookUpEditorKey(in, object, code, query.level, command, target);
        // The lookup may have changed the target. That change holds only if the search ends here;
        // for the stages below, the target is set back.
        if (status <= 0) return status;
        *target = own;
        form = FindObjectForm(object);
        // For a mouse event this is the form's first turn. For a key that already went through the
        // form's own table, the second chain is what is new.
        if (object->parent != nullptr) {
            status = SearchObjectTables(in, form, code, false, command);
            if (status <= 0) return status;
        }
    }
    // A form with an API host never falls back to the dialog manager, and a missing table just
    // leaves the event unbound.
    if (!query.skip_dialog_manager && IsFormObject(form) && !HasApiHost(form)) {
        const int32_t manager = NamedTableIndex(in, g_routing_tables.dialog_manager);
        if (manager != 0) {
            status = ResolveKeyInTableChain(in, code, command, manager);
            if (status <= 0) return status;
        }
    }
    return 1;
}

int32_t LookUpForLayersBelow(Interpreter& in, WindowRecord* object, const ObjectEventQuery& query,
                             int32_t* command, WindowRecord** target) {
    return FindEventHandler(in, object, query, command, target);
}

// The destroy events of a tree that goes outside a built-in's call (the close built-in's path and
// object destruction reach them without an interpreter of their own).
void RaiseDestroyEventsOfInstalledInterpreter(WindowRecord* object) {
    // Without an installed interpreter no destroy events are raised.
    if (Interpreter* in = InstalledInterpreter()) RaiseDestroyEvents(*in, object);
}

}  // namespace

int32_t FindEventHandler(Interpreter& in, WindowRecord* object, const ObjectEventQuery& query,
                         int32_t* command, WindowRecord** target) {
    *command = 0;
    *target = object;
    // Both outputs are already set at this point, and the registers stay untouched.
    if (object == nullptr) return 1;
    LastIndexState& state = *in.last_index;
    // Starting from a copy of the live registers means that a lookup which stages nothing changes
    // nothing when the copy is made live.
    state.staged = state.live;
    bool keep_staged = query.code != kMouseMove && query.code != kOnKeyStateChange;
    int32_t status = 0;
    if (object->design_mode) {
        *target = ComboOrSelf(object);
        status = RouteInDesignMode(in, object, query.code, command, &keep_staged);
    } else {
        status = RouteNormally(in, object, query, command, target);
    }
    // A failed search may have left a value behind. Since 0 also means "type the character",
    // callers must test the status before the command.
    if (status != 0) *command = 0;
    // This also runs when nothing was bound, so what the editor stage staged for an undefined key
    // becomes live too.
    if (keep_staged) MakeStagedLive(state);
    return status;
}

void InstallEventRouting() {
    InstallObjectEventLookup(&LookUpForLayersBelow);
    SetDestroyEventsHook(&RaiseDestroyEventsOfInstalledInterpreter);
}

}  // namespace desktop
