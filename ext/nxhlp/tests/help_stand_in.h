// The stand-in editor as the help-index tests have it: windows of lines, and the two editor
// commands the index build relies on: "delete_all" empties the current buffer, and
// "dump_all_api_entries <help file>" fills it with that help file's keywords, one per line
// after one leading character.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "api/testing/stand_in_editor.h"

// The keywords of each help file, by its name as listed.
using HelpKeywords = std::map<std::string, std::vector<std::string>>;

// A fresh stand-in whose dump command reads `keywords` (kept by the test while it runs).
inline stand_in::Editor& ResetHelpEditor(const HelpKeywords* keywords) {
    stand_in::Editor& editor = stand_in::Editor::Reset();
    editor.on_command = [keywords](const std::string& line) {
        stand_in::Editor& e = stand_in::Editor::Get();
        if (line == "delete_all") e.SetViewText(e.current_, "");
        const std::string dump = "dump_all_api_entries ";
        if (line.rfind(dump, 0) != 0) return;
        auto it = keywords->find(line.substr(dump.size()));
        if (it == keywords->end()) return;
        for (const std::string& keyword : it->second) e.Lines(e.current_).push_back(" " + keyword);
    };
    return editor;
}

// A window showing `lines`; its id. The first window made is current.
inline int AddWindow(stand_in::Editor& editor, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return editor.AddView("", text);
}
