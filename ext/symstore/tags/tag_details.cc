/*
 * Turns the tag held in the state's tag record into values for display, either all at once into a
 * TagDetails or one at a time by detail number. The record stores numeric ids for type, file and
 * class, so names come from further lookups, and a failed lookup yields an empty or missing name
 * and not an error. The stored signature is split into a return type and an argument list by two
 * helpers that both forms draw on or that can be called alone. Nothing here moves to another tag:
 * the caller must have made the wanted one current beforehand.
 */
#include "ext/symstore/tags/tag_details.h"

#include <algorithm>

#include "common/error_codes.h"
#include "ext/symstore/database/database_tables.h"
#include "ext/symstore/tags/arg_list.h"
#include "ext/symstore/tags/ascii_text.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tags/tag_insertion.h"
#include "ext/symstore/tags/tag_queries.h"
#include "ext/symstore/tags/tag_records.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

// The name field serves as the sign of a current tag, since InsertTag refuses a tag without a
// name.
bool HasCurrentTag(TagDatabaseState& state) {
    return state.tag_record.LocateFieldValue(state.Tags().Field(tag_field::kName)) != nullptr;
}

int TagNumber(TagDatabaseState& state, int32_t field) {
    return int(ReadNumberField(state.tag_record, state.Tags().Field(field)));
}

void SetText(TagDetailValue* value, std::string_view text) {
    // The text is copied, so the caller may pass a view into a record buffer or a local string.
    value->present = true;
    value->text.assign(text);
}

void SetNumber(TagDetailValue* value, int64_t number) {
    value->present = true;
    value->number = number;
}

// Details 7 to 9: parts of the class name (nothing when the tag has no class).
void ClassDetail(TagDatabaseState& state, int detail, TagDetailValue* value) {
    std::string name;
    const int class_id = TagNumber(state, tag_field::kClass);
    if (class_id <= 0 || ClassNameById(state, class_id, &name) < 0) return;
    std::string_view part = name;
    // For the class name "Node/Base:List", detail 7 gives "List" (after the last colon), detail 8
    // the whole name and detail 9 "Node" (before the first slash). A name without the separator is
    // given whole.
    if (detail == 7) {
        const size_t colon = part.rfind(':');
        if (colon != std::string_view::npos) part.remove_prefix(colon + 1);
    } else if (detail == 9) {
        part = part.substr(0, part.find('/'));
    }
    SetText(value, part);
}

// Details 14 to 20: positions and counts of the tables.
int64_t TableDetail(TagDatabaseState& state, int detail) {
    // Positions run tags, files, classes, but counts run tags, classes, files, so 15 pairs with 19
    // and 16 with 18. CurrentTagDetail rejects numbers above 20 and handles those below 14 itself,
    // which leaves just 20 for the default.
    switch (detail) {
        case 14: return state.Tags().table->CurrentPosition();
        case 15: return state.Files().table->CurrentPosition();
        case 16: return state.Classes().table->CurrentPosition();
        case 17: return state.Tags().table->RecordCount();
        case 18: return state.Classes().table->RecordCount();
        case 19: return state.Files().table->RecordCount();
        default: return state.Types().table->RecordCount();
    }
}

}  // namespace

std::string SignatureReturnType(std::string_view signature) {
    signature = signature.substr(0, signature.find('\x01'));
    std::string out;
    for (size_t i = 0; i < signature.size() && out.size() < size_t(kDetailTextSize); ++i) {
        const char c = signature[i];
        // Looks at the last character written, not at the input, so blanks are not doubled:
        // "char*" becomes "char *", "char *" stays as it is, and "char**" becomes "char **".
        const bool after_name = !out.empty() && IsIdentifierChar(uint8_t(out.back()));
        if ((c == '&' || c == '*' || c == '^') && after_name) out += ' ';
        out += c;
        if (c == ')' && i + 1 < signature.size() && IsIdentifierChar(uint8_t(signature[i + 1])))
            out += ' ';
    }
    // One pass of the loop can add two characters, so a text of 2047 can leave the loop at 2049
    // and is cut back to 2048 here.
    if (out.size() > size_t(kDetailTextSize)) out.resize(size_t(kDetailTextSize));
    return out;
}

std::string SignatureArguments(std::string_view signature) {
    char buffer[kDetailTextSize];
    const int32_t length = FormatSignatureArgs(signature.data(), int32_t(signature.size()),
                                               buffer, kDetailTextSize);
    // The minimum keeps the view inside the buffer if the formatter returns a length greater than
    // the buffer's size. The buffer is local, so the result is returned as a copy.
    std::string_view text(buffer, size_t(std::min(length, kDetailTextSize)));
    if (text.empty() || text.front() == '\x01') return {};
    return std::string(text);
}

int CurrentTagDetails(TagDetails* details) {
    TagDatabaseState* state = nullptr;
    const int rc = TheTagDatabases().RequireKind(TagDatabaseKind::kTag, &state);
    if (rc < 0) return rc;
    ReadTagDetails(*state, details);
    return kOk;
}

// Does not check for a current tag, unlike CurrentTagDetail. Each name is cleared when its lookup
// fails while the id is kept, so a TagDetails used again for another tag does not show the
// previous tag's names.
void ReadTagDetails(TagDatabaseState& state_ref, TagDetails* details) {
    TagDatabaseState* state = &state_ref;
    BoundTable& t = state->Tags();
    details->name.assign(ReadTextField(state->tag_record, t.Field(tag_field::kName)));
    details->type_id = TagNumber(*state, tag_field::kType);
    if (TypeNameById(state, details->type_id, &details->type_name) < 0)
        details->type_name.clear();
    details->file_id = TagNumber(*state, tag_field::kFile);
    if (FileNameById(*state, details->file_id, &details->file_name) < 0)
        details->file_name.clear();
    details->line = TagNumber(*state, tag_field::kLine);
    details->flags = CurrentTagFlags(*state);
    details->signature.assign(ReadTextField(state->tag_record, t.Field(tag_field::kSignature)));
    details->arguments = SignatureArguments(details->signature);
    details->class_id = TagNumber(*state, tag_field::kClass);
    if (ClassNameById(*state, details->class_id, &details->class_name) < 0)
        details->class_name.clear();
    // Only the class name is cut to a limit here; type and file names are passed on at full
    // length.
    if (details->class_name.size() > size_t(kDetailClassNameSize))
        details->class_name.resize(size_t(kDetailClassNameSize));
}

bool TagDetailIsText(int detail) {
    switch (detail) {
        case 0: case 1: case 3: case 4: case 7: case 8: case 9: case 12: case 13: return true;
        // Numbers out of range count as texts: -1 and 21 give true, while 2 or 14 give false.
        default: return detail < 0 || detail > kLastTagDetail;
    }
}

void CurrentTagDetail(TagDatabaseState& state, int detail, TagDetailValue* value) {
    // Set before the early return, so the caller learns the kind of result even when the value is
    // missing. The check below also covers details 14 to 20: without a current tag, not even the
    // table counts are given.
    value->is_text = TagDetailIsText(detail);
    if (detail < 0 || detail > kLastTagDetail || !HasCurrentTag(state)) return;
    BoundTable& t = state.Tags();
    const std::string_view signature =
        ReadTextField(state.tag_record, t.Field(tag_field::kSignature));
    std::string text;
    switch (detail) {
        case 0: SetText(value, ReadTextField(state.tag_record, t.Field(tag_field::kName))); break;
        case 1:
            // Just a result of 0 counts as found here, whereas ReadTagDetails accepts any result
            // that is not negative.
            if (TypeNameById(&state, TagNumber(state, tag_field::kType), &text) == 0)
                SetText(value, text);
            break;
        case 2: SetNumber(value, TagNumber(state, tag_field::kType)); break;
        case 3: {
            const int file_id = TagNumber(state, tag_field::kFile);
            if (file_id > 0 && FileNameById(state, file_id, &text) == 0) SetText(value, text);
            break;
        }
        case 4: {
            const int file_id = TagNumber(state, tag_field::kFile);
            // StoredFileDate takes the date from state.files_record, so the record of this tag's
            // file has to be read first; otherwise the date could belong to another file.
            if (file_id <= 0 || ReadFileRecordById(state, file_id) < 0) break;
            SetText(value, StoredFileDate(state));
            break;
        }
        case 5: SetNumber(value, TagNumber(state, tag_field::kLine)); break;
        case 6: SetNumber(value, TagNumber(state, tag_field::kFile)); break;
        case 7: case 8: case 9: ClassDetail(state, detail, value); break;
        case 10: SetNumber(value, TagNumber(state, tag_field::kClass)); break;
        case 11: SetNumber(value, CurrentTagFlags(state)); break;
        case 12: SetText(value, SignatureReturnType(signature)); break;
        case 13: SetText(value, SignatureArguments(signature)); break;
        default: SetNumber(value, TableDetail(state, detail)); break;
    }
}

}  // namespace symstore
