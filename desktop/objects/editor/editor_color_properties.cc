#include "desktop/objects/editor/editor_color_properties.h"

#include <climits>
#include <string>
#include <vector>

#include "desktop/objects/properties/editor_property_target.h"
#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/color_search.h"
#include "engine/display/coloring/embedded_languages.h"
#include "engine/display/coloring/lexer_parser.h"
#include "engine/display/coloring/lexer_registry.h"
#include "engine/display/coloring/recolor.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/refresh_flags.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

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
// changes nothing; a known one becomes the buffer's lexer and every line is colored again.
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

int SetColorFlags(Interpreter&) {
    MarkBufferRefresh(TargetBuffer(), kRefreshLines);
    TargetBuffer()->display_setting = uint8_t(IntegerValue());
    return 0;
}

// The embedded language the color coding is in at the cursor's character: the line is
// colored from its stored start state up to and including that character.
std::string EmbeddedLanguageAtCursor() {
    BufferRecord* buffer = TargetBuffer();
    PositionRecord* view = TargetView();
    if (buffer->text == nullptr || !IsColorCoded(*buffer)) return "";
    auto* lexer = const_cast<LexerDefinition*>(buffer->lexer);
    BeginLexing(lexer, nullptr, true);
    ColoredLineImage image;
    if (GetColoredLineImage(buffer, LineOf(*view), &image) != kColoredLine) return "";
    int32_t state = image.tail_state;
    const size_t column = size_t(view->column);
    if (column < image.text.size()) {
        std::vector<uint8_t> colors(column + 2);
        BeginLexing(lexer, nullptr, true);
        state = ColorLine(reinterpret_cast<const char*>(image.text.data()), int32_t(column + 1),
                          colors.data(), image.start_state);
    }
    return GetColorSlotLanguageName(lexer, state);
}

constexpr PropertyHandlerRow kRows[] = {
    {kPropLexer, GetLexerName, SetLexerName},
    {kPropColorCoding,
     [](Interpreter& in) { return PushInt(in.vm, TargetBuffer()->display_setting); },
     SetColorFlags},
    {kPropInnerLanguage, [](Interpreter& in) { return PushText(in, EmbeddedLanguageAtCursor()); },
     nullptr},
    {kPropLexerCase,
     [](Interpreter& in) {
         const LexerDefinition* lexer = TargetBuffer()->lexer;
         return PushInt(in.vm, lexer != nullptr && lexer->case_sensitive ? 1 : 0);
     },
     nullptr},
};
static_assert(HandlerRowsFitPropertyTable(kRows));

}  // namespace

void InstallEditorColorPropertyHandlers() {
    SetPropertyHandlerRows(kRows);
}

}  // namespace desktop
