/*
 * Holds the help text and decides from the command line whether it was asked for. The scan runs
 * over the option words from the left and stops at the first file name, stepping over values that
 * options take from the next word. For that it keeps a short list of option names apart from the
 * text, so the two have to change together.
 */
#include "desktop/frontend/usage_text.h"

#include <strings.h>

namespace desktop {

namespace {

constexpr std::string_view kUsage =
    "Usage: nx [options] [file...]\n"
    "\n"
    "Norvex, a programmer's text editor. Each file opens in a window of its own; a name that\n"
    "does not exist yet becomes a new, empty buffer that the first save creates. When an editor\n"
    "already runs on this display, the files open in it and this start ends.\n"
    "\n"
    "Options ('-' or '+' in front, any case; an option's value is the next word or follows it):\n"
    "  -x FILE     start from this state file instead of norvex.sta\n"
    "  -q          quiet start\n"
    "  -sc DIR     configuration directory (instead of $NORVEXCONFIG)\n"
    "  -sr DIR     directory of the restore file\n"
    "  -sm N       text memory in megabytes for the block cache\n"
    "  -st N       module cache limit in kilobytes\n"
    "  -s1 -s2 -s3 switch off a file-system query, window scrolling, one save path\n"
    "  +sb, -sb    save flag on or off\n"
    "  +new        always start a new editor, never hand the files to a running one\n"
    "  --help, -h  print this text and end\n"
    "\n"
    "Files:\n"
    "  norvex.sta  the state file: compiled macros, key tables and settings; the default one\n"
    "              sits beside nx, a user's own copy in the configuration directory\n"
    "  norvex.ini  settings read at start, in the configuration directory\n"
    "  norvex.qlx  lexer definitions (colour coding), beside nx\n"
    "\n"
    "Environment:\n"
    "  NORVEX          options put in front of the command line\n"
    "  NORVEXCONFIG    configuration directory (else $XDG_CONFIG_HOME/norvex, else\n"
    "                  ~/.config/norvex)\n"
    "  NORVEXMISC      directories searched for the state file (':' separated)\n"
    "  VURIZORAVA      directories searched for macro sources\n"
    "  NORVEXEXT       extension of macro sources (default .e)\n"
    "  NORVEXBIN       directories searched for extension libraries, before the one of nx\n"
    "  NORVEXBACKUP    backup directory (else $XDG_DATA_HOME/norvex/backup, else\n"
    "                  ~/.local/share/norvex/backup)\n"
    "  NORVEXRESTORE   directory of the restore file\n"
    "  TMPDIR          where temporary and spill files go (else /tmp)\n"
    "  SHELL           the shell that runs commands (else /bin/sh)\n"
    "  DISPLAY         the X display; without it, or with NORVEX_HEADLESS=1, the engine starts\n"
    "                  and ends without a window\n";

// Whole words are compared: "-H" matches, while "-help2" and "+h" do not.
bool IsUsageWord(const char* word) {
    for (const char* w : {"--help", "-help", "-h", "-?"})
        if (strcasecmp(word, w) == 0) return true;
    return false;
}

// The options whose value is the next word (unless it follows the name in the same word).
bool TakesNextWord(const char* word) {
    // word + 1 steps over the sign, which the caller has already checked, so an empty word does
    // not get here. The whole rest must match: "-X" takes the next word, but "-xmy.sta" carries
    // its value itself and does not.
    for (const char* name : {"x", "sc", "sr", "sm", "st"})
        if (strcasecmp(word + 1, name) == 0) return true;
    return false;
}

}  // namespace

bool AsksForUsage(int argc, const char* const* argv) {
    // The program's own name in argv[0] is left out; a null entry ends the scan early.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const char* word = argv[i];
        if (IsUsageWord(word)) return true;
        // `nx notes.txt --help` gives false here, since words after a file name are not looked at.
        // An empty word counts as a file name too.
        if (word[0] != '-' && word[0] != '+') return false;  // the files begin
        // In `nx -x --help` the second word is the value of -x, not a request for help. When the
        // option is the last word, i passes argc and the loop ends without reading argv again.
        if (TakesNextWord(word)) ++i;
    }
    return false;
}

std::string_view UsageText() {
    return kUsage;
}

}  // namespace desktop
