#include "pm/objects/editor/editor_colour_properties.h"

#include <climits>
#include <string>
#include <vector>

#include "engine/display/colouring/color_line.h"
#include "engine/display/colouring/colour_search.h"
#include "engine/display/colouring/embedded_languages.h"
#include "engine/display/colouring/lexer_parser.h"
#include "engine/display/colouring/lexer_registry.h"
#include "engine/display/colouring/recolour.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/refresh_flags.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "pm/objects/properties/editor_property_target.h"

namespace {

constexpr uint32_t kRefreshLines = 0x1;

int PushText(Interpreter& in, std::string_view text) {
    return PushBytes(in.vm, text.data(), int32_t(text.size()));
}

int GetLexerName(Interpreter& in) {
    const LexerDefinition* lexer = TargetBuffer()->lexer;
    return PushText(in, lexer != nullptr ? lexer->name : "");
}

// Empty text takes the lexer away; a name no definition has (compared without regard to case)
// changes nothing; a known one becomes the buffer's lexer and every line is coloured again.
int SetLexerName(Interpreter&) {
    BufferRecord* buffer = TargetBuffer();
    const lstr* name = StringValue();
    if (name->len == 0) {
        if (buffer->lexer != nullptr) MarkBufferRefresh(buffer, kRefreshLines);
        buffer->lexer = nullptr;
        return 0;
    }
    LexerDefinition* lexer = FindLexerByName(name->view(), false);
    if (lexer == nullptr) return 0;
    // Definitions are parsed on first use; the buffer's reads (its case rule) need it now.
    ParseLexerDefinition(lexer);
    MarkBufferRefresh(buffer, kRefreshLines);
    buffer->lexer = lexer;
    buffer->modified_start = 0;
    buffer->modified_end = INT_MAX;
    return 0;
}

int SetColourFlags(Interpreter&) {
    MarkBufferRefresh(TargetBuffer(), kRefreshLines);
    TargetBuffer()->display_setting = uint8_t(IntegerValue());
    return 0;
}

// The embedded language the colour coding is in at the cursor's character: the line is
// coloured from its stored start state up to and including that character.
std::string EmbeddedLanguageAtCursor() {
    BufferRecord* buffer = TargetBuffer();
    PositionRecord* view = TargetView();
    if (buffer->text == nullptr || !IsColourCoded(*buffer)) return "";
    auto* lexer = const_cast<LexerDefinition*>(buffer->lexer);
    BeginLexing(lexer, nullptr, true);
    ColouredLineImage image;
    if (GetColoredLineImage(buffer, LineOf(*view), &image) != kColouredLine) return "";
    int32_t state = image.tail_state;
    const size_t column = size_t(view->column);
    if (column < image.text.size()) {
        std::vector<uint8_t> colours(column + 2);
        BeginLexing(lexer, nullptr, true);
        state = ColorLine(reinterpret_cast<const char*>(image.text.data()), int32_t(column + 1),
                          colours.data(), image.start_state);
    }
    return GetColorSlotLanguageName(lexer, state);
}

constexpr PropertyHandlerRow kRows[] = {
    {kPropLexer, GetLexerName, SetLexerName},
    {kPropColourCoding, [](Interpreter& in) { return PushInt(in.vm, TargetBuffer()->display_setting); },
     SetColourFlags},
    {kPropInnerLanguage, [](Interpreter& in) { return PushText(in, EmbeddedLanguageAtCursor()); }, nullptr},
    {kPropLexerCase,
     [](Interpreter& in) {
         const LexerDefinition* lexer = TargetBuffer()->lexer;
         return PushInt(in.vm, lexer != nullptr && lexer->case_sensitive ? 1 : 0);
     },
     nullptr},
};
static_assert(HandlerRowsFitPropertyTable(kRows));

}  // namespace

void InstallEditorColourPropertyHandlers() {
    SetPropertyHandlerRows(kRows);
}
