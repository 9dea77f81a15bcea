/*
 * Calls the name and environment built-ins as a macro call would: arguments go onto the evaluation
 * stack in order, the built-in runs, and its answer is popped. The fixture adds a heap, a names
 * table and an environment to the value machine of ValuesTest. A result can show in three places:
 * the pushed answer, the rc cell and the returned status. A name that is not found is no error
 * status; it gives 0 or empty text, with -3022 in rc.
 */
#include "engine/macro/builtins/values/names_builtins.h"

#include "engine/macro/core/eval_stack.h"
#include "value_fixture.h"

namespace engine {

namespace {

class NamesBuiltins : public ValuesTest {
  protected:
    void SetUp() override {
        ValuesTest::SetUp();
        // The heap comes first because the table is built on it; TearDown undoes the steps in
        // reverse.
        ASSERT_EQ(CreateNameHeap(&heap, 2000, 100), 0);
        ASSERT_EQ(InitNamesTable(&names, &heap), 0);
        const char* entries[] = {"PATH=/bin", "NORVEX=-q", "NORVEXBIN=/b", "HOME=/h", nullptr};
        ASSERT_EQ(InitEnvironment(&env, entries), 0);
    }
    void TearDown() override {
        DestroyEnvironment(&env);
        DestroyNamesTable(&names);
        DestroyNameHeap(&heap);
        ValuesTest::TearDown();
    }
    int32_t PopNumber() {
        int32_t value = 0;
        EXPECT_EQ(PopInt(&vm, &value), 0);
        return value;
    }
    int32_t Rc() { return Cell(&vm, kRcCell).payload; }

    NameHeap heap;
    NamesTable names;
    EnvTable env;
};

TEST_F(NamesBuiltins, FindInsertAndDescribeNames) {
    PushZString(&vm, "my_cmd");
    PushInt(&vm, kNameCommand);
    PushZString(&vm, "does things");
    ASSERT_EQ(BuiltinInsertName(&vm, &names, 3), 0);
    int32_t index = PopNumber();
    ASSERT_GT(index, 0);
    EXPECT_EQ(Rc(), 0);

    PushZString(&vm, "MY-CMD");  // no mask: any kind, any case
    ASSERT_EQ(BuiltinFindName(&vm, &names, 1), 0);
    EXPECT_EQ(PopNumber(), index);
    PushZString(&vm, "MY-CMD");
    // An explicit mask brings case back into play, so "MY-CMD" misses the stored "my-cmd" that the
    // call without a mask found.
    PushInt(&vm, kNameCommand);
    ASSERT_EQ(BuiltinFindName(&vm, &names, 2), 0);
    EXPECT_EQ(PopNumber(), 0);
    EXPECT_EQ(Rc(), -3022);

    PushInt(&vm, index);
    BuiltinNameText(&vm, &names);
    EXPECT_EQ(PopText(), "my-cmd");
    PushInt(&vm, index);
    BuiltinNameInfo(&vm, &names);
    EXPECT_EQ(PopText(), "does things");
    PushInt(&vm, index);
    BuiltinNameType(&vm, &names);
    EXPECT_EQ(PopNumber(), int32_t(kNameCommand | kNameHasInfo));

    PushInt(&vm, index);
    PushZString(&vm, "other info");
    ASSERT_EQ(BuiltinSetNameInfo(&vm, &names), 0);
    PushInt(&vm, index);
    BuiltinNameInfo(&vm, &names);
    EXPECT_EQ(PopText(), "other info");

    PushZString(&vm, "bad");
    PushInt(&vm, kNameGlobal);
    // Globals cannot be made through this call; the refusal is returned and also lands in halts.
    EXPECT_EQ(BuiltinInsertName(&vm, &names, 2), -3015);
    EXPECT_EQ(halts, (std::vector<int32_t>{-3015}));
}

TEST_F(NamesBuiltins, PrefixWalkKeepsItsCursorUntilRestarted) {
    int32_t a = InsertNameChecked(&names, "ext-a", kNameCommand, nullptr, 0, 0);
    int32_t form = InsertNameChecked(&names, "ext-form", kNameForm | 3u << kNameObjectTypeShift,
                                     nullptr, 0, 0);
    // Lives outside the loop because it carries the position from call to call; restart is 1 on
    // the first pass only.
    NameMatchCursor cursor;
    std::vector<int32_t> seen;
    for (int restart = 1;; restart = 0) {
        PushZString(&vm, "ext");
        PushInt(&vm, restart);
        PushInt(&vm, kNameCommand | kNameForm);  // the default mask asks for object type 31
        ASSERT_EQ(BuiltinNextNameMatch(&vm, &names, &cursor, 3), 0);
        int32_t index = PopNumber();
        if (index == 0) break;
        seen.push_back(index);
    }
    // A form comes back as the composite index that InsertNameChecked gave, with its table index
    // in the upper 16 bits.
    EXPECT_EQ(seen, (std::vector<int32_t>{a, form}));
    EXPECT_EQ(Rc(), -3022);
}

TEST_F(NamesBuiltins, DeleteRefusesControlsDefaultKeysAndModuleKinds) {
    int32_t keys = InsertNameChecked(&names, "default-keys", kNameEventTable, nullptr, 0, 0);
    NameEntry templ;
    templ.kind = kNameModule;
    int32_t module = AddNameEntryBytes(&names, "m.ex", 4, templ, nullptr, -1);
    int32_t form =
        InsertNameChecked(&names, "dlg", kNameForm | 2u << kNameObjectTypeShift, nullptr, 0, 0);
    // A form's index has its low 16 bits clear, so form | 1 names control 1 of the form; 999 is no
    // entry at all.
    for (int32_t index : {keys, module, form | 1, 999}) {
        PushInt(&vm, index);
        EXPECT_EQ(BuiltinDeleteName(&vm, &names), -3029) << index;
    }
    int32_t cmd = InsertNameChecked(&names, "gone", kNameCommand, nullptr, 0, 0);
    PushInt(&vm, cmd);
    EXPECT_EQ(BuiltinDeleteName(&vm, &names), 0);
    EXPECT_EQ(IsValidNameIndex(&names, cmd), 0u);
}

TEST_F(NamesBuiltins, FreeNumbersAndGlobals) {
    int32_t cmd = InsertNameChecked(&names, "numbered", kNameCommand, nullptr, 0, 0);
    PushInt(&vm, cmd);
    PushInt(&vm, -42);
    // The last argument selects which number is meant and is not a count of pushed values: the
    // read below pushes one value and passes 2.
    ASSERT_EQ(BuiltinSetNameNumber(&vm, &names, 2), 0);
    PushInt(&vm, cmd);
    BuiltinNameNumber(&vm, &names, 2);
    EXPECT_EQ(PopText(), "-42");
    PushInt(&vm, 999);
    BuiltinNameNumber(&vm, &names, 1);
    EXPECT_EQ(PopText(), "0");
    int32_t events = InsertNameChecked(&names, "keys", kNameEventTable, nullptr, 0, 0);
    PushInt(&vm, events);
    PushInt(&vm, 1);
    EXPECT_EQ(BuiltinSetNameNumber(&vm, &names, 1), -3029);

    // A global whose value lives in slot 1 of the global-cell table.
    int32_t slot = AllocPointerSlot(&vm.globals);
    int32_t cell = Str("old");
    // The lookup has two hops: the entry's data gives the slot, and the slot gives the cell.
    vm.globals.slots[slot] = cell;
    NameEntry templ;
    templ.kind = kNameGlobal;
    templ.data = uint32_t(slot);
    int32_t global = AddNameEntryBytes(&names, "def-x", 5, templ, nullptr, -1);
    PushInt(&vm, global);
    ASSERT_EQ(BuiltinGlobalCell(&vm, &names), 0);
    EXPECT_EQ(PopNumber(), cell);
    PushInt(&vm, global);
    PushZString(&vm, "new");
    ASSERT_EQ(BuiltinSetGlobal(&vm, &names), 0);
    // The global was set by writing into its existing cell, so the cell number read earlier still
    // shows the new text.
    EXPECT_EQ(Text(cell), "new");
    PushInt(&vm, cmd);
    EXPECT_EQ(BuiltinGlobalCell(&vm, &names), -3029);
}

TEST_F(NamesBuiltins, EnvironmentBuiltins) {
    PushZString(&vm, "path");
    BuiltinGetEnv(&vm, &env);
    EXPECT_EQ(PopText(), "/bin");
    EXPECT_EQ(Rc(), 0);
    PushZString(&vm, "missing");
    BuiltinGetEnv(&vm, &env);
    EXPECT_EQ(PopText(), "");
    // The popped text alone is empty; rc is what says the variable is missing.
    EXPECT_EQ(Rc(), -3022);

    PushZString(&vm, "HOME");
    ASSERT_EQ(BuiltinSetEnv(&vm, &env, 1), 0);  // no value: removed
    EXPECT_EQ(GetEnvValue(&env, "HOME"), nullptr);
    PushZString(&vm, "NEW");
    PushZString(&vm, "v");
    ASSERT_EQ(BuiltinSetEnv(&vm, &env, 2), 0);
    EXPECT_STREQ(GetEnvValue(&env, "new"), "v");

    std::vector<std::string> listed;
    // No cursor is passed here, unlike the name walk; the restart flag alone begins a new walk,
    // and an empty name ends it.
    for (int restart = 1;; restart = 0) {
        PushZString(&vm, "NOR");
        PushInt(&vm, restart);
        BuiltinNextEnvName(&vm, &env);
        std::string name = PopText();
        if (name.empty()) break;
        listed.push_back(name);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"NORVEX", "NORVEXBIN"}));
    EXPECT_EQ(Rc(), -3022);
}

}  // namespace

}  // namespace engine
