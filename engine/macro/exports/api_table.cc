/*
 * Builds the table of function addresses through which loaded libraries call the engine, and
 * tracks the interpreter those calls act for. BuildApiTable first gives the slots their
 * unsupported answers, writes the engine's functions over them, then lets the added fillers and
 * finally the front end write theirs, so the last write to a slot wins. Fillers must therefore be
 * added before the build. ApiInterpreterScope sets the current interpreter in g_api, which the two
 * export-registering wrappers and CurrentApiInterpreter read, so a library can register exports
 * only while a scope is open.
 */
#include "engine/macro/exports/api_table.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "api/api_call_argument.h"
#include "common/error_codes.h"
#include "common/file_io.h"
#include "common/lstr.h"
#include "common/suballoc.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/line_marks.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/cursor/text_at_cursor.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/cursor/text_insertion.h"
#include "engine/editing/files/buffer_match_info.h"
#include "engine/editing/files/edit_command.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/keys/key_dispatch.h"
#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/records/record_exports.h"
#include "engine/editing/saving/buffer_save.h"
#include "engine/editing/search/search_exports.h"
#include "engine/editing/search/search_save.h"
#include "engine/editing/selections/clipboard_text.h"
#include "engine/editing/selections/selection_copy.h"
#include "engine/editing/selections/selection_operations.h"
#include "engine/editing/selections/selection_queries.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/editing/windows/window_close.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/builtins/editing/text_column_builtins.h"
#include "engine/macro/builtins/process_services.h"
#include "engine/macro/builtins/selections/sort_builtins.h"
#include "engine/macro/builtins/values/names_builtins.h"
#include "engine/macro/commands/command_execution.h"
#include "engine/macro/commands/last_index_registers.h"
#include "engine/macro/exports/api_front_end_slots.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/exports/api_table_adapters.h"
#include "engine/macro/exports/api_window_slots.h"
#include "engine/macro/exports/display_exports.h"
#include "engine/macro/exports/macro_bridge_exports.h"
#include "engine/macro/exports/macro_call_exports.h"
#include "engine/macro/exports/message_export.h"
#include "engine/macro/exports/names_api.h"
#include "engine/macro/exports/variable_api.h"
#include "engine/macro/modules/default_color_settings.h"
#include "engine/macro/modules/default_fonts.h"
#include "engine/macro/modules/dll_registry.h"
#include "engine/macro/modules/engine_functions.h"
#include "engine/storage/read_cursor.h"
#include "engine/storage/tab_stops.h"

namespace engine {

namespace {

// What the API table reaches besides the engine's functions: the interpreter between a
// library's load or call and its return (null otherwise; scopes nest, each putting back the
// one before), and the slot fillers of the layers above the engine (added at program start,
// each once).
struct ApiTableState {
    // Borrowed, not owned: the interpreter has to outlive the scope that put it here.
    Interpreter* interpreter = nullptr;
    // Kept in the order of adding, which is also the order of running. Nothing here removes an
    // entry, so a filler takes part in later builds too.
    std::vector<ApiSlotFiller> fillers;
};
ApiTableState g_api;

// The slot's type has no parameter for an interpreter, so the wrapper supplies the one of the
// innermost open scope. Outside a scope, or with a null prototype, it returns kErrInvalidArgument
// and registers nothing; info is handed on unchecked.
int ApiDllExport(const char* prototype, const char* info, int number) {
    if (!g_api.interpreter || !prototype) return kErrInvalidArgument;
    return NXDLLEXPORT(*g_api.interpreter, prototype, info, number);
}

// Follows the same rules as ApiDllExport and also hands on the function's address, which is not
// checked here.
int ApiLibExport(const char* prototype, const char* info, int number, void* address) {
    if (!g_api.interpreter || !prototype) return kErrInvalidArgument;
    return NXLIBEXPORT(*g_api.interpreter, prototype, info, number, address);
}

// A library has to give blocks from this slot back through NXFREE or resize them through
// NXREALLOC, not through its own C runtime's free or realloc, which know nothing of the engine's
// allocator.
void* ApiAlloc(int64_t size) {
    return NXALLOC(size);
}
void ApiFree(void* block) {
    NXFREE(block);
}
// The caller must go on with the returned pointer rather than the one it passed in, as with the C
// library's realloc.
void* ApiRealloc(void* block, int64_t size) {
    return NXREALLOC(block, size);
}

// The slot's type passes the window as an untyped pointer, so the cast restores the type
// NXGUIFILEWINDOWP2H expects. The cast checks nothing: the pointer must come from a WindowRecord,
// and a null one reaches the engine function still null.
int32_t ApiWindowId(const void* window) {
    return NXGUIFILEWINDOWP2H(static_cast<const WindowRecord*>(window));
}

}  // namespace

// Gives the interpreter of the innermost scope, or null outside one, so callers have to test the
// result. They should not keep it past the end of the scope.
Interpreter* CurrentApiInterpreter() {
    return g_api.interpreter;
}

// previous_ is saved in the initializer list, before the body overwrites the shared pointer. With
// nested scopes for A and then B, the pointer goes from null to A to B, and the destructors take
// it back to A and then to null.
ApiInterpreterScope::ApiInterpreterScope(Interpreter& in) : previous_(g_api.interpreter) {
    g_api.interpreter = &in;
}

// Restoring previous_ instead of null lets an outer library call go on after an inner one returns.
// This holds only if scopes end in the reverse order of their start, as local objects do.
ApiInterpreterScope::~ApiInterpreterScope() {
    g_api.interpreter = previous_;
}

// Compares function addresses, so adding the same filler again changes nothing: adding A, B, A
// leaves A, B, with A still running first. The filler must not be null, because BuildApiTable
// calls the entries without a test.
void AddApiSlotFiller(ApiSlotFiller filler) {
    auto& fillers = g_api.fillers;
    if (std::find(fillers.begin(), fillers.end(), filler) == fillers.end()) fillers.push_back(filler);
}

// The table must have room for the highest slot written, since NX_PUT indexes it without a bounds
// check. A filler added after this returns has no effect on the finished table until it is built
// again.
void BuildApiTable(ApiTableEntry* table) {
    // This has to come first: run after the lines below, it would overwrite the functions they
    // store.
    FillUnsupportedApiSlots(table);
    // The local wrapper goes in here, because NXDLLEXPORT itself takes an interpreter and so does
    // not have the slot's type.
    NX_PUT(table, NXDLLEXPORT, &ApiDllExport);
    NX_PUT(table, NXLIBEXPORT, &ApiLibExport);
    NX_PUT(table, NXALLOC, &ApiAlloc);
    NX_PUT(table, NXFREE, &ApiFree);
    NX_PUT(table, NXGETSERVERNAME, &NXGETSERVERNAME);
    NX_PUT(table, NXREALLOC, &ApiRealloc);
    // Variables and arguments.
    NX_PUT(table, NXHVARGETLSTR, &NXHVARGETLSTR);
    NX_PUT(table, NXHVARGETI, &NXHVARGETI);
    NX_PUT(table, NXHVARSETI, &NXHVARSETI);
    NX_PUT(table, NXHVARSETB, &NXHVARSETB);
    NX_PUT(table, NXHVARSETZ, &NXHVARSETZ);
    NX_PUT(table, NXGETVAR, &NXGETVAR);
    NX_PUT(table, NXARG, &NXARG);
    NX_PUT(table, NXHVARARRAYEL, &NXHVARARRAYEL);
    NX_PUT(table, NXHVARHASHTABEL, &NXHVARHASHTABEL);
    NX_PUT(table, NXHVARALLOC, &NXHVARALLOC);
    NX_PUT(table, NXHVARFREE, &NXHVARFREE);
    NX_PUT(table, NXHVARARRAYLENGTH, &NXHVARARRAYLENGTH);
    NX_PUT(table, NXHVARNEXTEL, &NXHVARNEXTEL);
    NX_PUT(table, NXHVARMAKEEMPTY, &NXHVARMAKEEMPTY);
    NX_PUT(table, NXHVARISEMPTY, &NXHVARISEMPTY);
    NX_PUT(table, NXHVARFORMAT, &NXHVARFORMAT);
    // Names and the environment.
    NX_PUT(table, NXFINDINDEX, &NXFINDINDEX);
    NX_PUT(table, NXNAMEMATCH, &NXNAMEMATCH);
    NX_PUT(table, NXNAMENAME, &NXNAMENAME);
    NX_PUT(table, NXNAMETYPE, &NXNAMETYPE);
    NX_PUT(table, NXNAMEINFO, &NXNAMEINFO);
    NX_PUT(table, NXNAMEINFOARG2, &NXNAMEINFOARG2);
    NX_PUT(table, NXCALLINDEX, &NXCALLINDEX);
    NX_PUT(table, NXBUFREFRESH, &NXBUFREFRESH);
    NX_PUT(table, NXNAMEINSERT, &NXNAMEINSERT);
    NX_PUT(table, NXNAMEREPLACE, &NXNAMEREPLACE);
    NX_PUT(table, NXNAMEDELETE, &NXNAMEDELETE);
    NX_PUT(table, NXNAMESETINFO, &NXNAMESETINFO);
    NX_PUT(table, NXGETENV, &NXGETENV);
    NX_PUT(table, NXSETENV, &NXSETENV);
    // Files and texts.
    NX_PUT(table, NXFILEOPEN, &NXFILEOPEN);
    NX_PUT(table, NXFILECLOSE, &NXFILECLOSE);
    NX_PUT(table, NXFILEREAD, &NXFILEREAD);
    NX_PUT(table, NXFILEWRITE, &NXFILEWRITE);
    NX_PUT(table, NXFILESEEK, &NXFILESEEK);
    NX_PUT(table, NXFILEFLUSH, &NXFILEFLUSH);
    NX_PUT(table, NXZLSTRCPY, &NXZLSTRCPY);
    // The message line, buffer and window data, the read cursor.
    NX_PUT(table, NXMESSAGE, &NXMESSAGE);
    NX_PUT(table, NXSTICKYMESSAGE, &NXSTICKYMESSAGE);
    NX_PUT(table, NXBUFSETDATA, &NXBUFSETDATA);
    NX_PUT(table, NXBUFQDATA, &NXBUFQDATA);
    NX_PUT(table, NXWINSETDATA, &NXWINSETDATA);
    NX_PUT(table, NXWINQDATA, &NXWINQDATA);
    NX_PUT(table, NXPOSSAVE, &NXPOSSAVE);
    NX_PUT(table, NXPOSRESTORE, &NXPOSRESTORE);
    NX_PUT(table, NXPOSSETPOINTER, &NXPOSSETPOINTER);
    NX_PUT(table, NXPOSGETPOINTERS, &NXPOSGETPOINTERS);
    NX_PUT(table, NXPOSGETLINEPOINTERS, &NXPOSGETLINEPOINTERS);
    NX_PUT(table, NXPOSRELPGOTO, &NXPOSRELPGOTO);
    NX_PUT(table, NXPOSNEXTBOL, &NXPOSNEXTBOL);
    NX_PUT(table, NXPOSISEOR, &NXPOSISEOR);
    NX_PUT(table, NXPOSISEOL, &NXPOSISEOL);
    // Columns, selections, colors, default options and the last-index registers.
    NX_PUT(table, NXQMAXTABCOL, &NXQMAXTABCOL);
    NX_PUT(table, NXPOSSETCURLINE, &NXPOSSETCURLINE);
    NX_PUT(table, NXPOSQCOL, &NXPOSQCOL);
    NX_PUT(table, NXDESELECT, &NXDESELECT);
    NX_PUT(table, NXALLOCSELECTION, &NXALLOCSELECTION);
    NX_PUT(table, NXFREESELECTION, &NXFREESELECTION);
    NX_PUT(table, NXDUPLICATESELECTION, &NXDUPLICATESELECTION);
    NX_PUT(table, NXSHOWSELECTION, &NXSHOWSELECTION);
    // Selection operations, copies, queries and the clipboard.
    NX_PUT(table, NXDELETESELECTION, &NXDELETESELECTION);
    NX_PUT(table, NXFILLSELECTION, &NXFILLSELECTION);
    NX_PUT(table, NXSHIFTSELECTIONLEFT, &NXSHIFTSELECTIONLEFT);
    NX_PUT(table, NXSHIFTSELECTIONRIGHT, &NXSHIFTSELECTIONRIGHT);
    NX_PUT(table, NXQSELECTEDTEXTLENGTH, &NXQSELECTEDTEXTLENGTH);
    NX_PUT(table, NXGETSELECTEDTEXT, &NXGETSELECTEDTEXT);
    NX_PUT(table, NXCOPYTOCURSOR, &NXCOPYTOCURSOR);
    NX_PUT(table, NXSETSELECTTYPE, &NXSETSELECTTYPE);
    NX_PUT(table, NXQSELECTTYPE, &NXQSELECTTYPE);
    NX_PUT(table, NXGETSELINFO, &NXGETSELINFO);
    NX_PUT(table, NXBEGINSELECT, &NXBEGINSELECT);
    NX_PUT(table, NXENDSELECT, &NXENDSELECT);
    NX_PUT(table, NXHAVESELECTION, &NXHAVESELECTION);
    NX_PUT(table, NXBEGINSELECTCOMPARE, &NXBEGINSELECTCOMPARE);
    NX_PUT(table, NXENDSELECTCOMPARE, &NXENDSELECTCOMPARE);
    NX_PUT(table, NXSELECTMATCH, &NXSELECTMATCH);
    NX_PUT(table, NXINSERTTEXT, &NXINSERTTEXT);
    NX_PUT(table, NXHAVECLIPBOARD, &NXHAVECLIPBOARD);
    NX_PUT(table, NXSORTSELECTION, &NXSORTSELECTION);
    NX_PUT(table, NXQLASTINDEX, &NXQLASTINDEX);
    NX_PUT(table, NXSETLASTINDEX, &NXSETLASTINDEX);
    NX_PUT(table, NXQPREVINDEX, &NXQPREVINDEX);
    NX_PUT(table, NXSETPREVINDEX, &NXSETPREVINDEX);
    // Its counterpart NXFREECOLOR is put further down, through the adapter ApiFreeColor.
    NX_PUT(table, NXALLOCCOLOR, &NXALLOCCOLOR);
    NX_PUT(table, NXGETDEFAULTOPTIONZ, &NXGETDEFAULTOPTIONZ);
    NX_PUT(table, NXSETDEFAULTOPTIONZ, &NXSETDEFAULTOPTIONZ);
    NX_PUT(table, NXQDEFAULTOPTION, &NXQDEFAULTOPTION);
    NX_PUT(table, NXSETDEFAULTOPTION, &NXSETDEFAULTOPTION);
    NX_PUT(table, NXSELECTLINE, &NXSELECTLINE);
    NX_PUT(table, NXSELECTCHAR, &NXSELECTCHAR);
    NX_PUT(table, NXSELECTBLOCK, &NXSELECTBLOCK);
    // Editing at the cursor, key dispatch and keyboard-macro recording.
    NX_PUT(table, NXTOP, &NXTOP);
    NX_PUT(table, NXBOTTOM, &NXBOTTOM);
    NX_PUT(table, NXUP, &NXUP);
    NX_PUT(table, NXDOWN, &NXDOWN);
    NX_PUT(table, NXBEGINLINE, &NXBEGINLINE);
    NX_PUT(table, NXSEARCH, &NXSEARCH);
    NX_PUT(table, NXREPEATSEARCH, &NXREPEATSEARCH);
    NX_PUT(table, NXSEARCHREPLACE, &NXSEARCHREPLACE);
    NX_PUT(table, NXMATCHLENGTH, &NXMATCHLENGTH);
    NX_PUT(table, NXMATCHSTART, &NXMATCHSTART);
    NX_PUT(table, NXMATCHCURSORLENGTH, &NXMATCHCURSORLENGTH);
    NX_PUT(table, NXSAVESEARCH, &NXSAVESEARCH);
    NX_PUT(table, NXRESTORESEARCH, &NXRESTORESEARCH);
    // These four slots take functions with other names than their exports; what counts for the
    // table is the type alone.
    NX_PUT(table, NXSTRPOS, &ApiStrPos);
    NX_PUT(table, NXSTRLASTPOS, &ApiStrLastPos);
    NX_PUT(table, NXSTRPOSMATCHSTART, &ApiStrPosMatchStart);
    NX_PUT(table, NXSTRPOSMATCHLENGTH, &ApiStrPosMatchLength);
    NX_PUT(table, NXENDLINE, &NXENDLINE);
    NX_PUT(table, NXRUBOUT, &NXRUBOUT);
    NX_PUT(table, NXDELETECHAR, &NXDELETECHAR);
    NX_PUT(table, NXGETLINE, &NXGETLINE);
    NX_PUT(table, NXINSERTLINE, &NXINSERTLINE);
    NX_PUT(table, NXREPLACELINE, &NXREPLACELINE);
    NX_PUT(table, NXDELETELINE, &NXDELETELINE);
    NX_PUT(table, NXQLINELENGTH, &NXQLINELENGTH);
    NX_PUT(table, NXSPLITLINE, &NXSPLITLINE);
    NX_PUT(table, NXJOINLINE, &NXJOINLINE);
    NX_PUT(table, NXDELETETEXT, &NXDELETETEXT);
    NX_PUT(table, NXGETTEXT, &NXGETTEXT);
    NX_PUT(table, NXGETTEXT2, &NXGETTEXT2);
    NX_PUT(table, NXPOSINIT, &NXPOSINIT);
    NX_PUT(table, NXQUNDOSTATUS, &NXQUNDOSTATUS);
    NX_PUT(table, NXKEYIN, &NXKEYIN);
    NX_PUT(table, NXCALLKEY, &NXCALLKEY);
    NX_PUT(table, NXMACROSTARTRECORDING, &NXMACROSTARTRECORDING);
    NX_PUT(table, NXMACROENDRECORDING, &NXMACROENDRECORDING);
    NX_PUT(table, NXMACROQRECORDING, &NXMACROQRECORDING);
    NX_PUT(table, NXMACROQRUNNING, &NXMACROQRUNNING);
    NX_PUT(table, NXMACROSETRUNNING, &NXMACROSETRUNNING);
    NX_PUT(table, NXMACROQRECORDSOURCE, &NXMACROQRECORDSOURCE);
    NX_PUT(table, NXMACROSETRECORDSOURCE, &NXMACROSETRECORDSOURCE);
    // Engine functions whose signatures differ from their exports' (api_table_adapters.h).
    NX_PUT(table, NXQLINEFLAGS, &ApiQueryLineFlags);
    NX_PUT(table, NXSETLINEFLAGS, &ApiSetLineFlags);
    NX_PUT(table, NXGOTOOLDLINENUMBER, &ApiGotoOldLineNumber);
    NX_PUT(table, NXSETALLOLDLINENUMBERS, &ApiSetAllOldLineNumbers);
    NX_PUT(table, NXEXPANDTABS, &ApiExpandTabs);
    NX_PUT(table, NXEXPANDTABSC, &ApiExpandTabsOfCursorLine);
    // Stored directly although its neighbors are adapters, which compiles because its type already
    // matches the export's.
    NX_PUT(table, NXTEXTCOLC, &NXTEXTCOLC);
    NX_PUT(table, NXEXECUTE, &NXEXECUTE);
    NX_PUT(table, NXGETMESSAGE, &NXGETMESSAGE);
    // Answered by the macros (macro_bridge_exports.h).
    NX_PUT(table, NXGETPROJECTNAME, &NXGETPROJECTNAME);
    NX_PUT(table, NXGETEMULATION, &NXGETEMULATION);
    NX_PUT(table, NXMACROGETFILENAME, &NXMACROGETFILENAME);
    NX_PUT(table, NXCLIPBOARDQNOFINTERNAL, &NXCLIPBOARDQNOFINTERNAL);
    NX_PUT(table, NXMACROQDEFINING, &NXMACROQDEFINING);
    NX_PUT(table, NXMACROQDEFINED, &NXMACROQDEFINED);
    NX_PUT(table, NXQMFLAST_ENABLED, &NXQMFLAST_ENABLED);
    NX_PUT(table, NXQNEXTOCCURRENCEENABLED, &NXQNEXTOCCURRENCEENABLED);
    NX_PUT(table, NXQDEFAULTEVENTTAB, &NXQDEFAULTEVENTTAB);
    NX_PUT(table, NXQMFNEXTOCCURRENCEENABLED, &NXQMFNEXTOCCURRENCEENABLED);
    NX_PUT(table, NXDELETETEMPVIEW, &NXDELETETEMPVIEW);
    NX_PUT(table, NXOPENTEMPVIEW, &NXOPENTEMPVIEW);
    NX_PUT(table, NXBUFCREATETEMPVIEW, &NXBUFCREATETEMPVIEW);
    NX_PUT(table, NXBUFDELETETEMPVIEW, &NXBUFDELETETEMPVIEW);
    NX_PUT(table, NXCURWORD, &NXCURWORD);
    NX_PUT(table, NXMOUCURWORD, &NXMOUCURWORD);
    NX_PUT(table, NXSELECTEDITMODE, &NXSELECTEDITMODE);
    NX_PUT(table, NXBUFEDIT, &NXBUFEDIT);
    NX_PUT(table, NXCOMMANDSAVE, &NXCOMMANDSAVE);
    NX_PUT(table, NXCOMMANDNAME, &NXCOMMANDNAME);
    NX_PUT(table, NXCOMMANDFIND, &NXCOMMANDFIND);
    NX_PUT(table, NXCOMMANDREPLACE, &NXCOMMANDREPLACE);
    NX_PUT(table, NXSAVEPOS, &NXSAVEPOS);
    NX_PUT(table, NXRESTOREPOS, &NXRESTOREPOS);
    NX_PUT(table, NXSAVEPOS2, &NXSAVEPOS2);
    NX_PUT(table, NXRESTOREPOS2, &NXRESTOREPOS2);
    NX_PUT(table, NXPRINTGETCONFIG, &NXPRINTGETCONFIG);
    NX_PUT(table, NXPRINTSETCONFIG, &NXPRINTSETCONFIG);
    NX_PUT(table, NXBUFGETNAME, &NXBUFGETNAME);
    NX_PUT(table, NXSETDEFAULTCOLOR, &NXSETDEFAULTCOLOR);
    NX_PUT(table, NXGETDEFAULTCOLOR, &NXGETDEFAULTCOLOR);
    NX_PUT(table, NXSETDEFAULTFONT, &NXSETDEFAULTFONT);
    NX_PUT(table, NXGETDEFAULTFONT, &NXGETDEFAULTFONT);
    // From here to NXGUIFILEWINDOWH2P the slots take Api functions again. The exports with ROFFSET
    // in their names pair with the RealOffset functions, and NXQOFFSET with the plain one.
    NX_PUT(table, NXGOTOPOINT, &ApiGotoPoint);
    NX_PUT(table, NXQPOINT, &ApiQueryPoint);
    NX_PUT(table, NXQOFFSET, &ApiQueryOffset);
    NX_PUT(table, NXQROFFSET, &ApiQueryRealOffset);
    NX_PUT(table, NXGOTOROFFSET, &ApiGotoRealOffset);
    // What the exports call an index the engine's functions call a slot, meaning a place in an
    // event table and not in this API table. NXEVENT2INDEX and NXINDEX2EVENT are opposite
    // conversions, so keep their order straight.
    NX_PUT(table, NXSETEVENTTABINDEX, &ApiSetEventTableSlot);
    NX_PUT(table, NXEVENT2NAME, &ApiEventName);
    NX_PUT(table, NXEVENT2INDEX, &ApiEventToSlot);
    NX_PUT(table, NXINDEX2EVENT, &ApiSlotToEvent);
    NX_PUT(table, NXEVENTTABINDEX, &ApiEventTableSlot);
    NX_PUT(table, NXFREECOLOR, &ApiFreeColor);
    NX_PUT(table, NXGETTEXTCOLOR, &ApiGetTextColors);
    NX_PUT(table, NXSETTEXTCOLOR, &ApiSetTextColor);
    NX_PUT(table, NXGUIFILEWINDOWH2P, &ApiWindowRecord);
    // Buffers, views and windows.
    PutWindowSelectionSlots(table);
    // Takes the local wrapper, whose untyped pointer parameter matches the export; it is the
    // reverse of NXGUIFILEWINDOWH2P above.
    NX_PUT(table, NXGUIFILEWINDOWP2H, &ApiWindowId);
    NX_PUT(table, NXACTIVATEVIEW, &NXACTIVATEVIEW);
    NX_PUT(table, NXQUITVIEW, &NXQUITVIEW);
    NX_PUT(table, NXDELETEBUFFER, &NXDELETEBUFFER);
    NX_PUT(table, NXLOADFILES, &NXLOADFILES);
    NX_PUT(table, NXSAVEFILE, &NXSAVEFILE);
    NX_PUT(table, NXBUFMATCH, &NXBUFMATCH);
    NX_PUT(table, NXNEXTBUFFER, &NXNEXTBUFFER);
    NX_PUT(table, NXPREVBUFFER, &NXPREVBUFFER);
    NX_PUT(table, NXISWINDOWVALID, &NXISWINDOWVALID);
    NX_PUT(table, NXLASTWINDOWID, &NXLASTWINDOWID);
    // The display's exports (installed by the display layer, display_exports.h).
    NX_PUT(table, NXREFRESH, &ApiRefresh);
    NX_PUT(table, NXBUFNAME2CAPTION, &ApiBufferNameToCaption);
    // The concurrent process (run by the front end, process_services.h).
    NX_PUT(table, NXCONCURPROCESSQRUNNING, &ApiConcurProcessRunning);
    NX_PUT(table, NXCONCURPROCESSQREADRUNNING, &ApiConcurProcessReadRunning);
    NX_PUT(table, NXCONCURPROCESSQCOL, &ApiConcurProcessColumn);
    NX_PUT(table, NXCONCURPROCESSISTHISBUFFER, &ApiConcurProcessIsThisBuffer);
    // Running after the engine's own lines lets a filler replace an engine function as well as
    // fill an unsupported slot. If A and B were added in that order and both write slot 7, B's
    // function stays. A filler must not call AddApiSlotFiller from here, since growing the vector
    // would invalidate the loop's iterators.
    for (const ApiSlotFiller filler : g_api.fillers) filler(table);
    // Message boxes, callbacks, host windows, focus and idle time (the front end's).
    PutFrontEndApiSlots(table);
}

}  // namespace engine
