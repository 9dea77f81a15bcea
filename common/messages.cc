// The message table and its expansion.
//
// The table is one array of entries, range after range, in the order of kMessageRanges (the
// order decides the index: the entry of code c in range r sits at (r.high - c) plus the entry
// counts of all earlier ranges). The static_asserts below pin every range's size, the total,
// the code stored in each entry and the number of flagged codes, so a slip in the table fails
// the build instead of shifting every later text.
#include "common/messages.h"

#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "common/zstr.h"

namespace common {

// Arguments for the %s escapes; the digit in a text is one higher than the row, so %s1 reads row
// 0. There is one set for the whole program, and expansion reads the rows without clearing them. A
// caller therefore sets the slots a text uses and formats it before another message changes them;
// a slot left unset shows whatever was stored there last.
char MessageStringSlot[kMessageStringSlots][kMessageStringSlotSize];
// The same scheme for the %i escapes: %i1 reads element 0. The elements start at zero and keep
// their last value until they are set again.
int32_t MessageIntSlot[kMessageIntSlots];

namespace {

// Shared by many codes that lie inside a range. Their entries have to stay in the table even so,
// because a code's index is computed by subtraction rather than searched for: dropping one would
// move every entry after it by one place.
constexpr const char* kNoText = "";
// Used for a code that no range holds. It is copied as it stands, without expansion. Code 0 has
// the same wording in the table but is an ordinary entry, so it passes through expansion like the
// others.
constexpr const char* kNotAvailable = "Message not available";

// Each pair is the high code, then the low one, both included: 0 to -53 is 54 entries, and -500 to
// -500 is one. The ranges need not be in numeric order (-3900 comes before -2500), but they must
// stand in the same order as their blocks in the table. They must also not overlap, since
// FindEntry takes the first range that holds a code and would never reach the second copy.
constexpr MessageRange kMessageRanges[] = {
    {0, -53},        // system and file errors (the operating system's codes as mapped)
    {-500, -500},    // console
    {-1999, -2116},  // editor
    {-3900, -3968},  // tag database (returned by the database library)
    {-2500, -2504},  // regular expressions
    {-2550, -2551},  // pictures
    {-3000, -3095},  // interpreter and DLL binding
    {-3500, -3546},  // spelling
    {-3547, -3558},  // lexer definitions
};

// Each entry is the code, the text and the flags, with codes falling by one from entry to entry
// inside a range. Texts may hold the escapes that ExpandMessageText knows: %s1 and %i1 for slots,
// %n for a line break. To add a code at the end of a range, put its entry after the range's last
// one, lower that range's low bound, and raise both the range's asserted count and
// kMessageEntryCount. A text needing a literal "%" before "n", or before a valid slot such as
// "s1", has to write "%%".
constexpr MessageEntry kMessageTable[] = {
    // System and file errors: 0 to -53, 54 entries.
    {0, "Message not available", 0},
    {-1, kNoText, 0},
    {-2, "File not found", 0},
    {-3, "Path not found", 0},
    {-4, "Too many open files", 0},
    {-5, "Access denied", 0},
    {-6, kNoText, 0},
    {-7, "Memory control blocks destroyed.  Save files and reboot.", kMessageSystemFault},
    {-8, "Insufficient memory", 0},
    {-9, kNoText, 0},
    {-10, kNoText, 0},
    {-11, kNoText, 0},
    {-12, kNoText, 0},
    {-13, kNoText, 0},
    {-14, kNoText, 0},
    {-15, "Invalid drive", 0},
    {-16, kNoText, 0},
    {-17, kNoText, 0},
    {-18, "No more files", 0},
    {-19, "Read-only file system", 0},
    {-20, "Unknown unit", 0},
    {-21, "Drive not ready", 0},
    {-22, "Bad device command", 0},
    {-23, "Data error (CRC)", 0},
    {-24, "Bad request structure length", 0},
    {-25, "Seek error", 0},
    {-26, "Unknown media type", 0},
    {-27, "Sector not found", 0},
    {-28, "Printer out of paper", 0},
    {-29, "Write fault", 0},
    {-30, "Read fault", 0},
    {-31, "General failure", 0},
    {-32, "Error opening file", 0},
    {-33, "Error reading file", 0},
    {-34, "Error writing file", 0},
    {-35, "Error closing file", 0},
    {-36, "Insufficient disk space", 0},
    {-37, "Program can not be run in OS/2 mode", 0},
    {-38, "Error creating directory entry", 0},
    {-39, "Session parent already exists", 0},
    {-40, "PIF file nxshell.pif or nxproces.pif not found", 0},
    {-41, "Bad PIF file size or format", 0},
    {-42, "Error creating PIF file.", 0},
    {-43, "Unable to open error code temp file.", 0},
    {-44, "Unable to open PIF temp file.", 0},
    {-45, "Bad error code temp file", 0},
    {-46, "Invalid executable format", 0},
    {-47, "System failed to execute program", 0},
    {-48, "DOS support program not found", 0},
    {-49, "Unable to create timer", 0},
    {-50, "Unable to create timer", 0},
    {-51, "Program ZUZUZURI.EXE not found.", 0},
    {-52, "Invalid argument", 0},
    {-53, "End of file reached", 0},
    // Console: -500, 1 entry.
    {-500, "Unable to initialize console", 0},
    // Editor: -1999 to -2116, 118 entries.
    {-1999, kNoText, 0},
    {-2000, kNoText, 0},
    {-2001, "Spill file too large. Save files and exit", 0},
    {-2002, "ON", 0},
    {-2003, "OFF", 0},
    {-2004, "Expecting ignore or exact", 0},
    {-2005, "Error in margin settings", 0},
    {-2006, "Error in tab settings", 0},
    {-2007, "Unknown command", 0},
    {-2008, "Missing filename", 0},
    {-2009, "Too many files", 0},
    {-2010, "Too many selections", 0},
    {-2011, "Lines truncated", 0},
    {-2012, "Text already selected", 0},
    {-2013, "Text not selected", 0},
    {-2014, "Invalid selection type", 0},
    {-2015, "Source destination conflict", 0},
    {-2016, "New file", 0},
    {-2017, "Line selection required", 0},
    {-2018, "Block selection required", 0},
    {-2019, "Too many window groups", 0},
    {-2020, "Macro file %s1 not found", 0},
    {-2021, "Cannot delete root node", 0},
    {-2022, kNoText, 0},
    {-2023, "Hit any key to continue", 0},
    {-2024, "Bottom of file", 0},
    {-2025, "Top of file", 0},
    {-2026, "Invalid point", 0},
    {-2027, ".  Type any key.", 0},
    {-2028, "Too many windows", 0},
    {-2029, "Not enough memory", 0},
    {-2030, "Press any key to continue", 0},
    {-2031, "Spill file I/O error", 0},
    {-2032, ".  Type new drive letter", 0},
    {-2033, "Nothing to undo", 0},
    {-2034, "Nothing to redo", 0},
    {-2035, "Line or block selection required", 0},
    {-2036, "Invalid selection handle", 0},
    {-2037, "Searching and Replacing...", 0},
    {-2038, "Command cancelled", 0},
    {-2039, "Error creating semaphore", 0},
    {-2040, "Error creating thread", 0},
    {-2041, "Error creating queue", 0},
    {-2042, "Process already running", 0},
    {-2043, "Can't find process init program 'prochost'", 0},
    {-2044, "Command line too long.  Place wild card filespecs in double quotes.", 0},
    {-2045, kNoText, 0},
    {-2046, "'%s1' is not recognized as a compatible state file or pcode file", 0},
    {-2047, kNoText, 0},
    {-2048, kNoText, 0},
    {-2049, "Unable to create spill file '%s1'", 0},
    {-2050, kNoText, 0},
    {-2051, kNoText, 0},
    {-2052, "Unable to display popup", 0},
    {-2053, "Menu handle must be popup", 0},
    {-2054, "Menu handle can not be popup", 0},
    {-2055, "Invalid menu handle", 0},
    {-2056, "Menu handle already attached to window", 0},
    {-2057, "This border style does not support menus", 0},
    {-2058, kNoText, 0},
    {-2059, "Command not allowed when activate window is iconized", 0},
    {-2060, "Command not allowed when no edit windows present", 0},
    {-2061, "nrvwait program not found", 0},
    {-2062, "Changes the window size", 0},
    {-2063, "Changes the window position", 0},
    {-2064, "Closes the window", 0},
    {-2065, "Reduces the window to an icon", 0},
    {-2066, "Enlarges the window to full size", 0},
    {-2067, "Switches to the next window", 0},
    {-2068, "Restores the window to normal size", 0},
    {-2069, "Displays the task list menu", 0},
    {-2070, "Quits the program", 0},
    {-2071, "Move, size, or close the document window", 0},
    {-2072, "Move, size, or close the application window", 0},
    {-2073, "This property or method is not allowed on this object", kMessageMacroError},
    {-2074, "Unable to create timer", 0},
    {-2075, "Time out waiting for process to initialized", 0},
    {-2076, "Can't create mdi form object", kMessageMacroError},
    {-2077, "Form object can not be clipped child", kMessageMacroError},
    {-2078, "Control objects must have parent", kMessageMacroError},
    {-2079, "Invalid parent window", kMessageMacroError},
    {-2080, "Invalid sort data", 0},
    {-2081, "xterm program not found", 0},
    {-2082, "This property or method requires a displayed object", kMessageMacroError},
    {-2083, "Form or control does not have name", 0},
    {-2084, "This operation is not supported with this clipboard format", kMessageMacroError},
    {-2085, "Unable to get clipboard data", 0},
    {-2086, "Nothing selected", 0},
    {-2087, "System call failed", 0},
    {-2088, "Invalid object handle", kMessageMacroError},
    {-2089, "Failed to load printer driver", 0},
    {-2090, "ExtDevMode function not found", 0},
    {-2091, "Printer not set up correctly", 0},
    {-2092, "Unable to start printer", 0},
    {-2093, "Printing failed", 0},
    {-2094,
     "The regular expression stack is getting very large due to a complex search string.  You may "
     "not have enough memory to complete the search.%n%nContinue?",
     0},
    {-2095, "DDE command not processed", 0},
    {-2096, "DDE server busy", 0},
    {-2097, "Unable to connect to DDE server", 0},
    {-2098, "DDE error", 0},
    {-2099, "Command not allowed in Read only mode", 0},
    {-2100, "wemu387.386 not installed or invalid", 0},
    {-2101, "Failed to copy/move %s1 to %s2", 0},
    {-2102, kNoText, 0},
    {-2103, kNoText, 0},
    {-2104, kNoText, 0},
    {-2105, "Failed to copy/move %s1 to %s2.  Access denied.", 0},
    {-2106, "Line", 0},
    {-2107, "Col", 0},
    {-2108, "Ins", 0},
    {-2109, "Rep", 0},
    {-2110, kNoText, 0},
    {-2111, "Failed to copy/move %s1 to %s2.  Insufficient disk space.", 0},
    {-2112, "Reze-R can't call DLL function with pointer to void parameter", 0},
    {-2113, "Function not available", 0},
    {-2114, "Macros with defmain may not be loaded", 0},
    {-2115, "Not a regular file (FIFO, socket or device)", 0},
    {-2116,
     "%s1 was changed or cut short on disk by another program, and this part of it was never "
     "read into the buffer, so it cannot be shown. The buffer keeps all the text it has read "
     "and your edits: Save As... writes them to another file.",
     0},
    // Tag database: -3900 to -3968, 69 entries.
    {-3900, "Database index key already exists", 0},
    {-3901, "Database record not found", 0},
    {-3902, "Unable to read/write database file", 0},
    {-3903, "Database corrupt", 0},
    {-3904,
     "Record length too large (a tag or instance name holds at most 255 bytes, a file or class "
     "name 1,024, a signature, argument list or class parents 2,048)",
     0},
    {-3905, "Incorrect database version", 0},
    {-3906, "Incorrect database magic number", 0},
    {-3907,
     "Too many database keys (a tag database holds at most 65,535 files and 65,535 classes)",
     0},
    {-3908, "Database feature not finished", 0},
    {-3909, "Database field is fixed length, expected variable length", 0},
    {-3910, "Database field is variable length, expected fixed length", 0},
    {-3911, "Database block is full (a tag database holds at most 256 MB)", 0},
    {-3912, "Unable to delete database item", 0},
    {-3913, "Invalid database block size", 0},
    {-3914, "Database record is missing a required field", 0},
    {-3915, "Unable to update database index", 0},
    {-3916, "Unable to create database table", 0},
    {-3917, "Unable to create database index", 0},
    {-3918, "Unable to open database table", 0},
    {-3919, "Unable to open database index", 0},
    {-3920, "Database feature not allowed in this context", 0},
    {-3921, "Database table not found", 0},
    {-3922, "Database index key not found", 0},
    {-3923, "Database field not found", 0},
    {-3924, "Database index not found", 0},
    {-3925, "Database internal error", 0},
    {-3926, "Database field not searchable", 0},
    {-3927, "Database table field already exists", 0},
    {-3928, "Database table index already exists", 0},
    {-3929, "Database table already exists", 0},
    {-3930, "Database table field must be named", 0},
    {-3931, "Database table index must be named", 0},
    {-3932, "Database table must be named", 0},
    {-3933, "Database must be named", 0},
    {-3934, "Database field is not valid", 0},
    {-3935, "Invalid database session handle", 0},
    {-3936, "Invalid database tag type", 0},
    {-3937, "Invalid table handle", 0},
    {-3938, "Invalid index handle", 0},
    {-3939, "Invalid file seek position", 0},
    {-3940, "Database is intended for use on a Unix platform", 0},
    {-3941, "Database is intended for use on a DOS/OS2/NT platform", 0},
    {-3942, "Database was opened for read only, modifications are not allowed", 0},
    {-3943, "Index handle does not belong to given table", 0},
    {-3944, "Can not open database with given block size", 0},
    {-3945, "Too many fields in database table", 0},
    {-3946, "Too many indexes in database table", 0},
    {-3947, "Too many tables in database", 0},
    {-3948, "Database index node is invalid", 0},
    {-3949, "Database table is invalid", 0},
    {-3950, "Database header is invalid", 0},
    {-3951, "Database block is invalid", 0},
    {-3952, "Too many database seek positions in set", 0},
    {-3953, "Database seek position not found in set", 0},
    {-3954, "Database seek position already in set", 0},
    {-3955, "Database index node not found", 0},
    {-3956, "Database cache size too small", 0},
    {-3957, "Invalid tag database file type", 0},
    {-3958, "Database session with given file name not found", 0},
    {-3959, "Attempt to open too many database sessions at once", 0},
    {-3960, "Database session manager does not allow open for read-write", 0},
    {-3961, "Database session manager does not allow creation", 0},
    {-3962, "Invalid database session handle", 0},
    {-3963, "Incorrect database application type", 0},
    {-3964, "No free space in hash node", 0},
    {-3965, "Could not locate previous index in hash node", 0},
    {-3966, "Invalid hash table index", 0},
    {-3967, "Invalid hash table size", 0},
    {-3968, "Too many symbols found in context", 0},
    // Regular expressions: -2500 to -2504, 5 entries.
    {-2500, "Invalid regular expression", 0},
    {-2501, kNoText, 0},
    {-2502, kNoText, 0},
    {-2503, kNoText, 0},
    {-2504, kNoText, 0},
    // Pictures: -2550 to -2551, 2 entries.
    {-2550, "Unsupported graphics format", 0},
    {-2551, "Invalid bitmap file", 0},
    // Interpreter and DLL binding: -3000 to -3095, 96 entries.
    {-3000, "Incorrect version", kMessageMacroError},
    {-3001, "No main entry point", kMessageMacroError},
    {-3002, "Interpreter out of memory", 0},
    {-3003, "Procedure %s1 not found", kMessageMacroError},
    {-3004, kNoText, 0},
    {-3005, kNoText, 0},
    {-3006, "Module already loaded", 0},
    {-3007, "Can't remove module", kMessageMacroError},
    {-3008, "Numeric overflow", kMessageMacroError},
    {-3009, "Invalid number argument", kMessageMacroError},
    {-3010, "Recursion too deep", kMessageMacroError},
    {-3011, "Invalid number of parameters", kMessageMacroError},
    {-3012, "Out of string space", kMessageMacroError},
    {-3013, "Expression stack overflow", kMessageMacroError},
    {-3014, "Illegal opcode", kMessageMacroError},
    {-3015, "Invalid argument", kMessageMacroError},
    {-3016, "Loop stack overflow", kMessageMacroError},
    {-3017, "Divide by zero", kMessageMacroError},
    {-3018, "Invalid call by reference", kMessageMacroError},
    {-3019, "Procedure needs more arguments", kMessageMacroError},
    {-3020, "Break key pressed.  Macro halted", kMessageMacroError},
    {-3021, "Can't write state during relink", kMessageMacroError},
    {-3022, "String not found", 0},
    {-3023, kNoText, 0},
    {-3024, "Command %s1 not found", 0},
    {-3025, kNoText, 0},
    {-3026, kNoText, 0},
    {-3027, "Function is not supported in DOS", kMessageMacroError},
    {-3028, "Function is not supported in OS/2", kMessageMacroError},
    {-3029, "Invalid name index", 0},
    {-3030, "Invalid option", 0},
    {-3031, kNoText, 0},
    {-3032, kNoText, 0},
    {-3033, kNoText, 0},
    {-3034, kNoText, 0},
    {-3035, kNoText, 0},
    {-3036, kNoText, 0},
    {-3037, kNoText, 0},
    {-3038, kNoText, 0},
    {-3039, kNoText, 0},
    {-3040, "Not enough memory to create menu", 0},
    {-3041, "No file active", kMessageMacroError},
    {-3042, "Object %s1 referenced but does not exist", kMessageMacroError},
    {-3043, kNoText, 0},
    {-3044, kNoText, 0},
    {-3045, "Control %s1 referenced but does not exist", kMessageMacroError},
    {-3046, kNoText, 0},
    {-3047, kNoText, 0},
    {-3048, "Event table %s1 referenced but does not exist", kMessageMacroError},
    {-3049, kNoText, 0},
    {-3050, kNoText, 0},
    {-3051, "libnxapi.so not found", 0},
    {-3052, "File '%s1' not found", 0},
    {-3053, kNoText, 0},
    {-3054, kNoText, 0},
    {-3055, "Error loading DLL '%s1'", 0},
    {-3056, kNoText, 0},
    {-3057, kNoText, 0},
    {-3058, "DLL function '%s1' not found", 0},
    {-3059, kNoText, 0},
    {-3060, kNoText, 0},
    {-3061, "DLLEXPORT: Invalid DLL type '%s1'", 0},
    {-3062, kNoText, 0},
    {-3063, kNoText, 0},
    {-3064, "%s1: Invalid argument", 0},
    {-3065, kNoText, 0},
    {-3066, "Can't reference deleted element", kMessageMacroError},
    {-3067, "Warning: A large string of length %i1 bytes about to be created.%n%nContinue?", 0},
    {-3068, kNoText, 0},
    {-3069, kNoText, 0},
    {-3070, "Invalid array", kMessageMacroError},
    {-3071, "Variable element or variable not initialized", kMessageMacroError},
    {-3072, "Invalid HVAR argument", kMessageMacroError},
    {-3073, "Invalid pointer argument", kMessageMacroError},
    {-3074,
     "Module '%s1' contains a call to '%s2' with an uninitialized variable.  Declare a function "
     "prototype to find the error at compile time.",
     0},
    {-3075, kNoText, 0},
    {-3076, kNoText, 0},
    {-3077, kNoText, 0},
    {-3078, kNoText, 0},
    {-3079,
     "Module '%s1' contains a call to '%s2' with not enough arguments  Declare a function "
     "prototype to find the error at compile time.",
     0},
    {-3080, kNoText, 0},
    {-3081, kNoText, 0},
    {-3082, kNoText, 0},
    {-3083, kNoText, 0},
    {-3084, "Invalid function pointer", kMessageMacroError},
    {-3085, "Warning: An large array of %i1 elements about to be created.%n%nContinue?", 0},
    {-3086, kNoText, 0},
    {-3087, kNoText, 0},
    {-3088,
     "Module %s1 references control '%s2' which does not exist on form '%s3'.  If this message is "
     "incorrect, declare the control using the _nocheck option (see help on _nocheck).",
     0},
    {-3089, kNoText, 0},
    {-3090, kNoText, 0},
    {-3091, kNoText, 0},
    {-3092, kNoText, 0},
    {-3093, kNoText, 0},
    {-3094, kNoText, 0},
    {-3095, "Can't subscript stack copy of array or hash table", kMessageMacroError},
    // Spelling: -3500 to -3546, 47 entries.
    {-3500, "exist", 0},
    {-3501, "Spell file: %s1 not found", 0},
    {-3502, kNoText, 0},
    {-3503, kNoText, 0},
    {-3504, "Unable to open main dictionary: %s1", 0},
    {-3505, kNoText, 0},
    {-3506, kNoText, 0},
    {-3507, "Unable to open user dictionary: %s1", 0},
    {-3508, kNoText, 0},
    {-3509, kNoText, 0},
    {-3510, "Not enough memory", 0},
    {-3511, "Error reading the main dictionary index: %s1", 0},
    {-3512, kNoText, 0},
    {-3513, kNoText, 0},
    {-3514, "Unable to open common word dictionary: %s1", 0},
    {-3515, kNoText, 0},
    {-3516, kNoText, 0},
    {-3517, "Common word dictionary too large", 0},
    {-3518, "Error reading the common word dictionary: %s1", 0},
    {-3519, kNoText, 0},
    {-3520, kNoText, 0},
    {-3521, "User dictionary too large: %s1", 0},
    {-3522, kNoText, 0},
    {-3523, kNoText, 0},
    {-3524, "Error reading the user dictionary: %s1", 0},
    {-3525, kNoText, 0},
    {-3526, kNoText, 0},
    {-3527, "Unable to update the user dictionary: %s1", 0},
    {-3528, kNoText, 0},
    {-3529, kNoText, 0},
    {-3530, "Access denied writing the file: %s1", 0},
    {-3531, kNoText, 0},
    {-3532, kNoText, 0},
    {-3533, "Out of disk space trying to write: %s1", 0},
    {-3534, kNoText, 0},
    {-3535, kNoText, 0},
    {-3536, "Error reading the main dictionary", 0},
    {-3537, "Word not found", 0},
    {-3538, "Word may contain a capitalization error", 0},
    {-3539, "Word too small", 0},
    {-3540, "Word too large", 0},
    {-3541, "Word is invalid", 0},
    {-3542, "Word has a replacement", 0},
    {-3543, "Word cannot be inserted into spell history", 0},
    {-3544, "User dictionary not loaded", 0},
    {-3545, "No more words to check", 0},
    {-3546, "Repeated word encountered", 0},
    // Lexer definitions: -3547 to -3558, 12 entries.
    {-3547, "Not enough memory", 0},
    {-3548, "Too many multi-line comments defined", 0},
    {-3549, "Identifier multi-line comments not supported", 0},
    {-3550, "Too many checkfirst line comments defined", 0},
    {-3551, "IDCHARS and CASE-SENSITIVE must be defined first", 0},
    {-3552, "Invalid style", 0},
    {-3553, "Invalid MLCOMMENT definition", 0},
    {-3554, "Invalid LINECOMMENT definition", 0},
    {-3555, "Invalid name", 0},
    {-3556, "File not found", 0},
    {-3557, "Access denied", 0},
    {-3558, "Unable to open file", 0},
};

// Written out by hand rather than derived, so that the ranges and the table are each checked
// against an independent number: 54 + 1 + 118 + 69 + 5 + 2 + 96 + 47 + 12 = 404.
constexpr int kMessageEntryCount = 404;

// Adds up the sizes the ranges claim, without looking at the table. It runs at compile time, for
// the assert below.
constexpr int RangeEntryTotal() {
    int total = 0;
    for (const MessageRange& r : kMessageRanges) total += r.count();
    return total;
}

// Every entry holds the code its index stands for.
constexpr bool EntriesMatchRanges() {
    // Carried on across the ranges, which is the same arithmetic FindEntry uses at run time. One
    // missing, doubled or swapped entry therefore shows up as a mismatch at that place, even when
    // a later mistake brings the total back to the right number.
    int index = 0;
    for (const MessageRange& r : kMessageRanges) {
        // Codes run downwards while the index runs upwards, so the high end of a range is its
        // first entry.
        for (int32_t code = r.high; code >= r.low; --code, ++index) {
            if (kMessageTable[index].code != code) return false;
        }
    }
    return true;
}

constexpr int CountFlagged(uint32_t flag) {
    int n = 0;
    // The comparison yields 0 or 1, so an entry counts once. A mask of several bits would count
    // the entries that have at least one of them.
    for (const MessageEntry& e : kMessageTable) n += (e.flags & flag) != 0;
    return n;
}

static_assert(std::size(kMessageRanges) == 9);
// The sizes are pinned one by one because the total cannot show a boundary that moved between
// neighbours. Shifting -3547 from the last range into the one before would still give 47 + 12 = 59
// entries with every code in its place, and only this assert would fail.
static_assert(kMessageRanges[0].count() == 54 && kMessageRanges[1].count() == 1 &&
              kMessageRanges[2].count() == 118 && kMessageRanges[3].count() == 69 &&
              kMessageRanges[4].count() == 5 && kMessageRanges[5].count() == 2 &&
              kMessageRanges[6].count() == 96 && kMessageRanges[7].count() == 47 &&
              kMessageRanges[8].count() == 12);
static_assert(RangeEntryTotal() == kMessageEntryCount);
// Together with the assert above, this keeps lookups in bounds: the ranges cover exactly as many
// entries as the table has, so an index FindEntry returns for a code it found is a valid one.
static_assert(std::size(kMessageTable) == kMessageEntryCount);
static_assert(EntriesMatchRanges());
// Has to be changed along with the table whenever an entry gains or loses this flag, which makes
// an accidental change of flags stop the build.
static_assert(CountFlagged(kMessageMacroError) == 39);
// Exactly one entry carries this flag, and it carries no other. Index 7 is code -7 because the
// first range starts at 0, so there the index is simply the negated code.
static_assert(CountFlagged(kMessageSystemFault) == 1 && kMessageTable[7].code == -7 &&
              kMessageTable[7].flags == kMessageSystemFault);
// No entry in the table asks for a continuation, so the loop in GetErrorMessage makes a single
// pass for every code. Flagging an entry means raising this count, and the entry that continues
// the text must then be the next lower code in the same range.
static_assert(CountFlagged(kMessageContinues) == 0);

// Index of `code` in kMessageTable, or -1 when no range holds it.
int FindEntry(int32_t code) {
    // Number of entries in the ranges already passed. For -2020 the first two ranges add 54 + 1 =
    // 55; the third holds the code at -1999 + 2020 = 21, which gives index 76.
    int base = 0;
    for (const MessageRange& r : kMessageRanges) {
        if (r.contains(code)) return base + (r.high - code);
        base += r.count();
    }
    // Reached for positive codes and for those in the gaps between ranges, such as -54 or -2117.
    return -1;
}

// Holds the text GetErrorMessage returns. There is only one, so each call overwrites the result of
// the call before.
char message_result[kMessageBufferSize];

}  // namespace

// Copies text to out, replacing %s1-style and %i1-style escapes by slot contents and %n by a
// newline. With "a.e" in string slot 1, "Macro file %s1 not found" becomes "Macro file a.e not
// found". Slot contents are appended as they are and not scanned again, so a "%" inside a file
// name stays a "%". out needs room for at least one byte and must not overlap text or a slot,
// because it is emptied before anything is read.
void ExpandMessageText(char* out, int32_t size, const char* text) {
    // Every piece below is appended to what out already holds, so it has to start as an empty
    // string.
    out[0] = '\0';
    const char* p = text;
    while (*p != '\0') {
        const char* pct = std::strchr(p, '%');
        if (pct == nullptr) {
            // No escape is left, so the rest of the text goes over in one piece.
            AppendStrBounded(out, p, size);
            return;
        }
        AppendBytesBounded(out, p, int32_t(pct - p), size);
        const char kind = pct[1];
        // The byte after the letter is read only when the letter is not the terminator, which
        // keeps a "%" at the very end from reading past the string. '1' gives 0; '0' gives -1 and
        // is rejected by the range tests below, as is a terminator in the digit's place. Only one
        // digit belongs to the escape, so "%s12" is slot 1 followed by a plain "2".
        const int slot = pct[1] != '\0' ? pct[2] - '1' : -1;
        if (kind == 's' && slot >= 0 && slot < kMessageStringSlots) {
            const char* s = MessageStringSlot[slot];
            // The length search stops at the slot's size, so a row filled to its last byte is
            // still read only within its own bounds.
            AppendBytesBounded(out, s, int32_t(strnlen(s, kMessageStringSlotSize)), size);
            // Steps over the "%", the letter and the digit.
            p = pct + 3;
        } else if (kind == 'i' && slot >= 0 && slot < kMessageIntSlots) {
            // The longest value, -2147483648, takes 11 characters, so the conversion always fits
            // and its error code needs no test. to_chars writes no terminator, which is why the
            // length is taken from res.ptr.
            char digits[16];
            auto res = std::to_chars(digits, digits + sizeof digits, MessageIntSlot[slot]);
            AppendBytesBounded(out, digits, int32_t(res.ptr - digits), size);
            p = pct + 3;
        } else if (kind == 'n') {
            AppendBytesBounded(out, "\n", 1, size);
            p = pct + 2;
        } else {
            // "%%" gives one "%"; a "%" before anything else stands for itself and copying
            // goes on with the byte after it.
            AppendBytesBounded(out, "%", 1, size);
            // An escape with a bad slot number loses nothing: for "%s0" the "%" is written here,
            // and "s0" follows as ordinary text on the next pass. A "%" that ends the text moves p
            // onto the terminator, which ends the loop.
            p = kind == '%' ? pct + 2 : pct + 1;
        }
    }
}

// Slots count from 1 here, as in the message texts, so slot 1 is what %s1 shows. The text is
// copied under the slot's size limit, so the caller's string need not outlive the call. The range
// check is an assert and disappears when NDEBUG is defined, so callers have to pass a valid slot
// themselves.
void SetMessageString(int slot, const char* text) {
    assert(slot >= 1 && slot <= kMessageStringSlots);
    CopyStrBounded(MessageStringSlot[slot - 1], text, kMessageStringSlotSize);
}

// Slot 1 is what %i1 shows. The value is stored as a number and turned into digits only when a
// text is expanded.
void SetMessageInt(int slot, int32_t value) {
    assert(slot >= 1 && slot <= kMessageIntSlots);
    MessageIntSlot[slot - 1] = value;
}

// Formats the single entry of *code and reports its flags. When the entry exists, *code is also
// lowered by one, so that a caller can ask for the following entry by calling again: -2094 comes
// back as -2095. For a code in no range *code stays as it is and the flags are 0, which ends a
// loop that runs on the continuation flag.
void FormatMessageEntry(char* out, int32_t out_size, int32_t* code, uint32_t* flags) {
    const int index = FindEntry(*code);
    if (index < 0) {
        CopyStrBounded(out, kNotAvailable, out_size);
        *flags = 0;
        return;
    }
    const MessageEntry& entry = kMessageTable[index];
    *flags = entry.flags;
    // Inside a range the next lower code is the next entry of the table. Past the low end of a
    // range it may belong to no range at all: -53 leads to -54.
    --*code;
    ExpandMessageText(out, out_size, entry.text);
}

// Builds the whole message for a code and returns a pointer to the shared result buffer. The
// pointer stays valid, but the text changes with the next call, so a caller that needs it longer
// has to copy it. The slots must be set before the call. `flags` may be null when the caller does
// not want them. `code` is a copy, so lowering it in the loop does not reach the caller.
const char* GetErrorMessage(int32_t code, uint32_t* flags) {
    // Each part is formatted here first, because formatting begins by overwriting its target;
    // working directly in message_result would wipe out the parts already joined.
    char scratch[kMessageBufferSize];
    uint32_t entry_flags = 0;
    message_result[0] = '\0';
    bool first = true;
    // The body runs at least once, so an unknown code still yields the fallback text.
    do {
        FormatMessageEntry(scratch, kMessageBufferSize, &code, &entry_flags);
        if (first) {
            // The caller gets the flags of the entry it asked for. Those of later parts only
            // decide whether the loop goes on.
            if (flags != nullptr) *flags = entry_flags;
        } else {
            // Separates the parts with a line break, written before each part but the first, so
            // that the message does not end in one.
            AppendBytesBounded(message_result, "\n", 1, kMessageBufferSize);
        }
        AppendStrBounded(message_result, scratch, kMessageBufferSize);
        first = false;
    } while ((entry_flags & kMessageContinues) != 0);
    return message_result;
}

}  // namespace common
