// Named constants for the system's result codes. One numbering holds everywhere: 0 is success,
// a negative number is an error code, and extension libraries return the same codes. Each
// constant carries its message text (see common/messages.h, which turns a code into that text);
// codes whose text is empty have no name here. Codes whose text is a label, hint or prompt rather
// than a failure ("ON", "Line", "...Continue?") are named kMsg...; the rest kErr.... Numbers
// never move: they reach macros, extension libraries and the texts users see.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

// System and file errors (0 to -53)
// Success. Asked for as a message, code 0 gives "Message not available".
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kErrFileNotFound = -2;      // "File not found"
inline constexpr int32_t kErrPathNotFound = -3;      // "Path not found"
inline constexpr int32_t kErrTooManyOpenFiles = -4;  // "Too many open files"
inline constexpr int32_t kErrAccessDenied = -5;      // "Access denied"
// "Memory control blocks destroyed.  Save files and reboot."
inline constexpr int32_t kErrMemoryControlBlocksDestroyed = -7;
inline constexpr int32_t kErrInsufficientMemory = -8;          // "Insufficient memory"
inline constexpr int32_t kErrInvalidDrive = -15;               // "Invalid drive"
inline constexpr int32_t kErrNoMoreFiles = -18;                // "No more files"
inline constexpr int32_t kErrDiskWriteProtected = -19;         // "Read-only file system"
inline constexpr int32_t kErrUnknownUnit = -20;                // "Unknown unit"
inline constexpr int32_t kErrDriveNotReady = -21;              // "Drive not ready"
inline constexpr int32_t kErrBadDeviceCommand = -22;           // "Bad device command"
inline constexpr int32_t kErrDataErrorCrc = -23;               // "Data error (CRC)"
inline constexpr int32_t kErrBadRequestStructureLength = -24;  // "Bad request structure length"
inline constexpr int32_t kErrSeekError = -25;                  // "Seek error"
inline constexpr int32_t kErrUnknownMediaType = -26;           // "Unknown media type"
inline constexpr int32_t kErrSectorNotFound = -27;             // "Sector not found"
inline constexpr int32_t kErrPrinterOutOfPaper = -28;          // "Printer out of paper"
inline constexpr int32_t kErrWriteFault = -29;                 // "Write fault"
inline constexpr int32_t kErrReadFault = -30;                  // "Read fault"
inline constexpr int32_t kErrGeneralFailure = -31;             // "General failure"
inline constexpr int32_t kErrOpeningFile = -32;                // "Error opening file"
inline constexpr int32_t kErrReadingFile = -33;                // "Error reading file"
inline constexpr int32_t kErrWritingFile = -34;                // "Error writing file"
inline constexpr int32_t kErrClosingFile = -35;                // "Error closing file"
inline constexpr int32_t kErrInsufficientDiskSpace = -36;      // "Insufficient disk space"
// "Program can not be run in OS/2 mode"
inline constexpr int32_t kErrProgramCannotRunInThisMode = -37;
inline constexpr int32_t kErrCreatingDirectoryEntry = -38;      // "Error creating directory entry"
inline constexpr int32_t kErrSessionParentAlreadyExists = -39;  // "Session parent already exists"
// "PIF file nxshell.pif or nxproces.pif not found"
inline constexpr int32_t kErrPifFileNotFound = -40;
inline constexpr int32_t kErrBadPifFile = -41;       // "Bad PIF file size or format"
inline constexpr int32_t kErrCreatingPifFile = -42;  // "Error creating PIF file."
// "Unable to open error code temp file."
inline constexpr int32_t kErrOpeningErrorCodeTempFile = -43;
inline constexpr int32_t kErrOpeningPifTempFile = -44;         // "Unable to open PIF temp file."
inline constexpr int32_t kErrBadErrorCodeTempFile = -45;       // "Bad error code temp file"
inline constexpr int32_t kErrInvalidExecutableFormat = -46;    // "Invalid executable format"
inline constexpr int32_t kErrSystemFailedToExecute = -47;      // "System failed to execute program"
inline constexpr int32_t kErrDosSupportProgramNotFound = -48;  // "DOS support program not found"
inline constexpr int32_t kErrUnableToCreateTimer = -49;        // "Unable to create timer"
inline constexpr int32_t kErrUnableToCreateTimer2 = -50;       // "Unable to create timer"
inline constexpr int32_t kErrZuzuzuriNotFound = -51;           // "Program ZUZUZURI.EXE not found."
inline constexpr int32_t kErrInvalidArgumentValue = -52;       // "Invalid argument"
inline constexpr int32_t kErrEndOfFile = -53;                  // "End of file reached"

// Console (-500)
inline constexpr int32_t kErrUnableToInitializeConsole = -500;  // "Unable to initialize console"

// Editor (-1999 to -2116)
// "Spill file too large. Save files and exit"
inline constexpr int32_t kErrSpillFileTooLarge = -2001;
inline constexpr int32_t kMsgOn = -2002;                         // "ON"
inline constexpr int32_t kMsgOff = -2003;                        // "OFF"
inline constexpr int32_t kErrExpectingIgnoreOrExact = -2004;     // "Expecting ignore or exact"
inline constexpr int32_t kErrMarginSettings = -2005;             // "Error in margin settings"
inline constexpr int32_t kErrTabSettings = -2006;                // "Error in tab settings"
inline constexpr int32_t kErrUnknownCommand = -2007;             // "Unknown command"
inline constexpr int32_t kErrMissingFilename = -2008;            // "Missing filename"
inline constexpr int32_t kErrTooManyFiles = -2009;               // "Too many files"
inline constexpr int32_t kErrTooManySelections = -2010;          // "Too many selections"
inline constexpr int32_t kErrLinesTruncated = -2011;             // "Lines truncated"
inline constexpr int32_t kErrTextAlreadySelected = -2012;        // "Text already selected"
inline constexpr int32_t kErrTextNotSelected = -2013;            // "Text not selected"
inline constexpr int32_t kErrInvalidSelectionType = -2014;       // "Invalid selection type"
inline constexpr int32_t kErrSourceDestinationConflict = -2015;  // "Source destination conflict"
inline constexpr int32_t kErrNewFile = -2016;                    // "New file"
inline constexpr int32_t kErrLineSelectionRequired = -2017;      // "Line selection required"
inline constexpr int32_t kErrBlockSelectionRequired = -2018;     // "Block selection required"
inline constexpr int32_t kErrTooManyWindowGroups = -2019;        // "Too many window groups"
inline constexpr int32_t kErrMacroFileNotFound = -2020;          // "Macro file %s1 not found"
inline constexpr int32_t kErrCannotDeleteRootNode = -2021;       // "Cannot delete root node"
inline constexpr int32_t kMsgHitAnyKey = -2023;                  // "Hit any key to continue"
inline constexpr int32_t kErrBottomOfFile = -2024;               // "Bottom of file"
inline constexpr int32_t kErrTopOfFile = -2025;                  // "Top of file"
inline constexpr int32_t kErrInvalidPoint = -2026;               // "Invalid point"
inline constexpr int32_t kMsgTypeAnyKey = -2027;                 // ".  Type any key."
inline constexpr int32_t kErrTooManyWindows = -2028;             // "Too many windows"
inline constexpr int32_t kErrNotEnoughMemory = -2029;            // "Not enough memory"
inline constexpr int32_t kMsgPressAnyKey = -2030;                // "Press any key to continue"
inline constexpr int32_t kErrSpillFileIo = -2031;                // "Spill file I/O error"
inline constexpr int32_t kMsgTypeNewDriveLetter = -2032;         // ".  Type new drive letter"
inline constexpr int32_t kErrNothingToUndo = -2033;              // "Nothing to undo"
inline constexpr int32_t kErrNothingToRedo = -2034;              // "Nothing to redo"
// "Line or block selection required"
inline constexpr int32_t kErrLineOrBlockSelectionRequired = -2035;
inline constexpr int32_t kErrInvalidSelectionHandle = -2036;  // "Invalid selection handle"
inline constexpr int32_t kMsgSearchingAndReplacing = -2037;   // "Searching and Replacing..."
inline constexpr int32_t kErrCommandCancelled = -2038;        // "Command cancelled"
inline constexpr int32_t kErrCreatingSemaphore = -2039;       // "Error creating semaphore"
inline constexpr int32_t kErrCreatingThread = -2040;          // "Error creating thread"
inline constexpr int32_t kErrCreatingQueue = -2041;           // "Error creating queue"
inline constexpr int32_t kErrProcessAlreadyRunning = -2042;   // "Process already running"
// "Can't find process init program 'prochost'"
inline constexpr int32_t kErrProcessHostNotFound = -2043;
// "Command line too long.  Place wild card filespecs in double quotes."
inline constexpr int32_t kErrCommandLineTooLong = -2044;
// "'%s1' is not recognized as a compatible state file or pcode file"
inline constexpr int32_t kErrNotAStateFile = -2046;
// "Unable to create spill file '%s1'"
inline constexpr int32_t kErrUnableToCreateSpillFile = -2049;
inline constexpr int32_t kErrUnableToDisplayPopup = -2052;  // "Unable to display popup"
inline constexpr int32_t kErrMenuMustBePopup = -2053;       // "Menu handle must be popup"
inline constexpr int32_t kErrMenuCannotBePopup = -2054;     // "Menu handle can not be popup"
inline constexpr int32_t kErrInvalidMenuHandle = -2055;     // "Invalid menu handle"
// "Menu handle already attached to window"
inline constexpr int32_t kErrMenuAlreadyAttached = -2056;
// "This border style does not support menus"
inline constexpr int32_t kErrBorderStyleHasNoMenus = -2057;
// "Command not allowed when activate window is iconized"
inline constexpr int32_t kErrWindowIconized = -2059;
// "Command not allowed when no edit windows present"
inline constexpr int32_t kErrNoEditWindows = -2060;
inline constexpr int32_t kErrWaitProgramNotFound = -2061;  // "nrvwait program not found"
inline constexpr int32_t kMsgHintSize = -2062;             // "Changes the window size"
inline constexpr int32_t kMsgHintMove = -2063;             // "Changes the window position"
inline constexpr int32_t kMsgHintClose = -2064;            // "Closes the window"
inline constexpr int32_t kMsgHintMinimize = -2065;         // "Reduces the window to an icon"
inline constexpr int32_t kMsgHintMaximize = -2066;         // "Enlarges the window to full size"
inline constexpr int32_t kMsgHintNextWindow = -2067;       // "Switches to the next window"
inline constexpr int32_t kMsgHintRestore = -2068;          // "Restores the window to normal size"
inline constexpr int32_t kMsgHintTaskList = -2069;         // "Displays the task list menu"
inline constexpr int32_t kMsgHintQuit = -2070;             // "Quits the program"
// "Move, size, or close the document window"
inline constexpr int32_t kMsgHintDocumentSystemMenu = -2071;
// "Move, size, or close the application window"
inline constexpr int32_t kMsgHintApplicationSystemMenu = -2072;
// "This property or method is not allowed on this object"
inline constexpr int32_t kErrNotAllowedOnObject = -2073;
inline constexpr int32_t kErrUnableToCreateProcessTimer = -2074;  // "Unable to create timer"
// "Time out waiting for process to initialized"
inline constexpr int32_t kErrProcessInitTimeOut = -2075;
inline constexpr int32_t kErrCannotCreateMdiForm = -2076;  // "Can't create mdi form object"
// "Form object can not be clipped child"
inline constexpr int32_t kErrFormCannotBeClippedChild = -2077;
inline constexpr int32_t kErrControlNeedsParent = -2078;       // "Control objects must have parent"
inline constexpr int32_t kErrInvalidParentWindow = -2079;      // "Invalid parent window"
inline constexpr int32_t kErrInvalidSortData = -2080;          // "Invalid sort data"
inline constexpr int32_t kErrTerminalProgramNotFound = -2081;  // "xterm program not found"
// "This property or method requires a displayed object"
inline constexpr int32_t kErrNeedsDisplayedObject = -2082;
inline constexpr int32_t kErrObjectHasNoName = -2083;  // "Form or control does not have name"
// "This operation is not supported with this clipboard format"
inline constexpr int32_t kErrClipboardFormatNotSupported = -2084;
inline constexpr int32_t kErrUnableToGetClipboardData = -2085;  // "Unable to get clipboard data"
inline constexpr int32_t kErrNothingSelected = -2086;           // "Nothing selected"
inline constexpr int32_t kErrSystemCallFailed = -2087;          // "System call failed"
inline constexpr int32_t kErrInvalidObjectHandle = -2088;       // "Invalid object handle"
inline constexpr int32_t kErrLoadingPrinterDriver = -2089;      // "Failed to load printer driver"
inline constexpr int32_t kErrExtDevModeNotFound = -2090;        // "ExtDevMode function not found"
inline constexpr int32_t kErrPrinterNotSetUp = -2091;           // "Printer not set up correctly"
inline constexpr int32_t kErrUnableToStartPrinter = -2092;      // "Unable to start printer"
inline constexpr int32_t kErrPrintingFailed = -2093;            // "Printing failed"
// "The regular expression stack is getting very large due to a complex search string.  You may not
// have enough memory to complete the search.%n%nContinue?"
inline constexpr int32_t kMsgRegexStackLarge = -2094;
inline constexpr int32_t kErrDdeCommandNotProcessed = -2095;  // "DDE command not processed"
inline constexpr int32_t kErrDdeServerBusy = -2096;           // "DDE server busy"
inline constexpr int32_t kErrDdeConnect = -2097;              // "Unable to connect to DDE server"
inline constexpr int32_t kErrDde = -2098;                     // "DDE error"
inline constexpr int32_t kErrReadOnlyMode = -2099;  // "Command not allowed in Read only mode"
inline constexpr int32_t kErrMathEmulatorMissing = -2100;  // "wemu387.386 not installed or invalid"
inline constexpr int32_t kErrCopyMoveFailed = -2101;       // "Failed to copy/move %s1 to %s2"
// "Failed to copy/move %s1 to %s2.  Access denied."
inline constexpr int32_t kErrCopyMoveAccessDenied = -2105;
inline constexpr int32_t kMsgLine = -2106;  // "Line"
inline constexpr int32_t kMsgCol = -2107;   // "Col"
inline constexpr int32_t kMsgIns = -2108;   // "Ins"
inline constexpr int32_t kMsgRep = -2109;   // "Rep"
// "Failed to copy/move %s1 to %s2.  Insufficient disk space."
inline constexpr int32_t kErrCopyMoveDiskFull = -2111;
// "Reze-R can't call DLL function with pointer to void parameter"
inline constexpr int32_t kErrVoidPointerParameter = -2112;
inline constexpr int32_t kErrFunctionNotAvailable = -2113;  // "Function not available"
inline constexpr int32_t kErrDefmainNotLoadable = -2114;  // "Macros with defmain may not be loaded"
// "%s1 was changed or cut short on disk by another program, and this part of it was never read
// into the buffer, ...": a move into unread text of a file another program changed.
inline constexpr int32_t kErrUnreadTextChanged = -2116;

// Tag database (-3900 to -3968)
inline constexpr int32_t kErrDbKeyExists = -3900;       // "Database index key already exists"
inline constexpr int32_t kErrDbRecordNotFound = -3901;  // "Database record not found"
inline constexpr int32_t kErrDbReadWrite = -3902;       // "Unable to read/write database file"
inline constexpr int32_t kErrDbCorrupt = -3903;         // "Database corrupt"
// "Record length too large (...)": the text names each text field of a tag database and the
// most bytes it holds.
inline constexpr int32_t kErrDbRecordTooLarge = -3904;
inline constexpr int32_t kErrDbVersion = -3905;         // "Incorrect database version"
inline constexpr int32_t kErrDbMagic = -3906;           // "Incorrect database magic number"
// "Too many database keys (a tag database holds at most 65,535 files and 65,535 classes)": file
// and class ids are 16-bit.
inline constexpr int32_t kErrDbTooManyKeys = -3907;
inline constexpr int32_t kErrDbNotFinished = -3908;     // "Database feature not finished"
// "Database field is fixed length, expected variable length"
inline constexpr int32_t kErrDbFieldFixedLength = -3909;
// "Database field is variable length, expected fixed length"
inline constexpr int32_t kErrDbFieldVariableLength = -3910;
// "Database block is full (a tag database holds at most 256 MB)": also a database whose file
// cannot grow, as its block positions have 28 bits.
inline constexpr int32_t kErrDbBlockFull = -3911;
inline constexpr int32_t kErrDbDeleteItem = -3912;  // "Unable to delete database item"
inline constexpr int32_t kErrDbBlockSize = -3913;   // "Invalid database block size"
// "Database record is missing a required field"
inline constexpr int32_t kErrDbMissingField = -3914;
inline constexpr int32_t kErrDbUpdateIndex = -3915;  // "Unable to update database index"
inline constexpr int32_t kErrDbCreateTable = -3916;  // "Unable to create database table"
inline constexpr int32_t kErrDbCreateIndex = -3917;  // "Unable to create database index"
inline constexpr int32_t kErrDbOpenTable = -3918;    // "Unable to open database table"
inline constexpr int32_t kErrDbOpenIndex = -3919;    // "Unable to open database index"
// "Database feature not allowed in this context"
inline constexpr int32_t kErrDbNotAllowedHere = -3920;
inline constexpr int32_t kErrDbTableNotFound = -3921;       // "Database table not found"
inline constexpr int32_t kErrDbKeyNotFound = -3922;         // "Database index key not found"
inline constexpr int32_t kErrDbFieldNotFound = -3923;       // "Database field not found"
inline constexpr int32_t kErrDbIndexNotFound = -3924;       // "Database index not found"
inline constexpr int32_t kErrDbInternal = -3925;            // "Database internal error"
inline constexpr int32_t kErrDbFieldNotSearchable = -3926;  // "Database field not searchable"
inline constexpr int32_t kErrDbFieldExists = -3927;         // "Database table field already exists"
inline constexpr int32_t kErrDbIndexExists = -3928;         // "Database table index already exists"
inline constexpr int32_t kErrDbTableExists = -3929;         // "Database table already exists"
inline constexpr int32_t kErrDbFieldUnnamed = -3930;        // "Database table field must be named"
inline constexpr int32_t kErrDbIndexUnnamed = -3931;        // "Database table index must be named"
inline constexpr int32_t kErrDbTableUnnamed = -3932;        // "Database table must be named"
inline constexpr int32_t kErrDbUnnamed = -3933;             // "Database must be named"
inline constexpr int32_t kErrDbFieldInvalid = -3934;        // "Database field is not valid"
inline constexpr int32_t kErrDbInvalidSession = -3935;      // "Invalid database session handle"
inline constexpr int32_t kErrDbInvalidTagType = -3936;      // "Invalid database tag type"
inline constexpr int32_t kErrDbInvalidTable = -3937;        // "Invalid table handle"
inline constexpr int32_t kErrDbInvalidIndex = -3938;        // "Invalid index handle"
inline constexpr int32_t kErrDbInvalidSeekPosition = -3939;  // "Invalid file seek position"
// "Database is intended for use on a Unix platform"
inline constexpr int32_t kErrDbUnixPlatform = -3940;
// "Database is intended for use on a DOS/OS2/NT platform"
inline constexpr int32_t kErrDbPcPlatform = -3941;
// "Database was opened for read only, modifications are not allowed"
inline constexpr int32_t kErrDbReadOnly = -3942;
// "Index handle does not belong to given table"
inline constexpr int32_t kErrDbIndexNotOfTable = -3943;
// "Can not open database with given block size"
inline constexpr int32_t kErrDbOpenBlockSize = -3944;
inline constexpr int32_t kErrDbTooManyFields = -3945;     // "Too many fields in database table"
inline constexpr int32_t kErrDbTooManyIndexes = -3946;    // "Too many indexes in database table"
inline constexpr int32_t kErrDbTooManyTables = -3947;     // "Too many tables in database"
inline constexpr int32_t kErrDbIndexNodeInvalid = -3948;  // "Database index node is invalid"
inline constexpr int32_t kErrDbTableInvalid = -3949;      // "Database table is invalid"
inline constexpr int32_t kErrDbHeaderInvalid = -3950;     // "Database header is invalid"
inline constexpr int32_t kErrDbBlockInvalid = -3951;      // "Database block is invalid"
// "Too many database seek positions in set"
inline constexpr int32_t kErrDbTooManySeekPositions = -3952;
// "Database seek position not found in set"
inline constexpr int32_t kErrDbSeekPositionNotInSet = -3953;
// "Database seek position already in set"
inline constexpr int32_t kErrDbSeekPositionInSet = -3954;
inline constexpr int32_t kErrDbIndexNodeNotFound = -3955;  // "Database index node not found"
inline constexpr int32_t kErrDbCacheTooSmall = -3956;      // "Database cache size too small"
inline constexpr int32_t kErrDbFileType = -3957;           // "Invalid tag database file type"
// "Database session with given file name not found"
inline constexpr int32_t kErrDbSessionNotFound = -3958;
// "Attempt to open too many database sessions at once"
inline constexpr int32_t kErrDbTooManySessions = -3959;
// "Database session manager does not allow open for read-write"
inline constexpr int32_t kErrDbSessionNoReadWrite = -3960;
// "Database session manager does not allow creation"
inline constexpr int32_t kErrDbSessionNoCreate = -3961;
inline constexpr int32_t kErrDbInvalidSessionHandle = -3962;  // "Invalid database session handle"
inline constexpr int32_t kErrDbApplicationType = -3963;  // "Incorrect database application type"
inline constexpr int32_t kErrDbHashNodeFull = -3964;     // "No free space in hash node"
// "Could not locate previous index in hash node"
inline constexpr int32_t kErrDbHashPrevIndex = -3965;
inline constexpr int32_t kErrDbHashIndex = -3966;       // "Invalid hash table index"
inline constexpr int32_t kErrDbHashSize = -3967;        // "Invalid hash table size"
inline constexpr int32_t kErrDbTooManySymbols = -3968;  // "Too many symbols found in context"

// Regular expressions (-2500 to -2504)
inline constexpr int32_t kErrInvalidRegex = -2500;  // "Invalid regular expression"

// Pictures (-2550 to -2551)
inline constexpr int32_t kErrUnsupportedGraphicsFormat = -2550;  // "Unsupported graphics format"
inline constexpr int32_t kErrInvalidBitmapFile = -2551;          // "Invalid bitmap file"

// Interpreter and DLL binding (-3000 to -3095)
inline constexpr int32_t kErrIncorrectVersion = -3000;           // "Incorrect version"
inline constexpr int32_t kErrNoMainEntryPoint = -3001;           // "No main entry point"
inline constexpr int32_t kErrInterpreterOutOfMemory = -3002;     // "Interpreter out of memory"
inline constexpr int32_t kErrProcedureNotFound = -3003;          // "Procedure %s1 not found"
inline constexpr int32_t kErrModuleAlreadyLoaded = -3006;        // "Module already loaded"
inline constexpr int32_t kErrCannotRemoveModule = -3007;         // "Can't remove module"
inline constexpr int32_t kErrNumericOverflow = -3008;            // "Numeric overflow"
inline constexpr int32_t kErrInvalidNumberArgument = -3009;      // "Invalid number argument"
inline constexpr int32_t kErrRecursionTooDeep = -3010;           // "Recursion too deep"
inline constexpr int32_t kErrInvalidNumberOfParameters = -3011;  // "Invalid number of parameters"
inline constexpr int32_t kErrOutOfStringSpace = -3012;           // "Out of string space"
inline constexpr int32_t kErrExpressionStackOverflow = -3013;    // "Expression stack overflow"
inline constexpr int32_t kErrIllegalOpcode = -3014;              // "Illegal opcode"
inline constexpr int32_t kErrInvalidArgument = -3015;            // "Invalid argument"
inline constexpr int32_t kErrLoopStackOverflow = -3016;          // "Loop stack overflow"
inline constexpr int32_t kErrDivideByZero = -3017;               // "Divide by zero"
inline constexpr int32_t kErrInvalidCallByReference = -3018;     // "Invalid call by reference"
inline constexpr int32_t kErrNeedsMoreArguments = -3019;         // "Procedure needs more arguments"
inline constexpr int32_t kErrBreakKeyPressed = -3020;         // "Break key pressed.  Macro halted"
inline constexpr int32_t kErrWriteStateDuringRelink = -3021;  // "Can't write state during relink"
inline constexpr int32_t kErrStringNotFound = -3022;          // "String not found"
inline constexpr int32_t kErrCommandNotFound = -3024;         // "Command %s1 not found"
inline constexpr int32_t kErrNotSupportedInDos = -3027;       // "Function is not supported in DOS"
inline constexpr int32_t kErrNotSupportedInOs2 = -3028;       // "Function is not supported in OS/2"
inline constexpr int32_t kErrInvalidNameIndex = -3029;        // "Invalid name index"
inline constexpr int32_t kErrInvalidOption = -3030;           // "Invalid option"
inline constexpr int32_t kErrMenuOutOfMemory = -3040;         // "Not enough memory to create menu"
inline constexpr int32_t kErrNoFileActive = -3041;            // "No file active"
// "Object %s1 referenced but does not exist"
inline constexpr int32_t kErrObjectDoesNotExist = -3042;
// "Control %s1 referenced but does not exist"
inline constexpr int32_t kErrControlDoesNotExist = -3045;
// "Event table %s1 referenced but does not exist"
inline constexpr int32_t kErrEventTableDoesNotExist = -3048;
inline constexpr int32_t kErrApiLibraryNotFound = -3051;    // "libnxapi.so not found"
inline constexpr int32_t kErrNamedFileNotFound = -3052;     // "File '%s1' not found"
inline constexpr int32_t kErrLoadingDll = -3055;            // "Error loading DLL '%s1'"
inline constexpr int32_t kErrDllFunctionNotFound = -3058;   // "DLL function '%s1' not found"
inline constexpr int32_t kErrInvalidDllType = -3061;        // "DLLEXPORT: Invalid DLL type '%s1'"
inline constexpr int32_t kErrNamedInvalidArgument = -3064;  // "%s1: Invalid argument"
inline constexpr int32_t kErrDeletedElement = -3066;        // "Can't reference deleted element"
// "Warning: A large string of length %i1 bytes about to be created.%n%nContinue?"
inline constexpr int32_t kMsgLargeStringWarning = -3067;
inline constexpr int32_t kErrInvalidArray = -3070;  // "Invalid array"
// "Variable element or variable not initialized"
inline constexpr int32_t kErrNotInitialized = -3071;
inline constexpr int32_t kErrInvalidHvarArgument = -3072;     // "Invalid HVAR argument"
inline constexpr int32_t kErrInvalidPointerArgument = -3073;  // "Invalid pointer argument"
// "Module '%s1' contains a call to '%s2' with an uninitialized variable.  Declare a function
// prototype to find the error at compile time."
inline constexpr int32_t kErrCallWithUninitializedVariable = -3074;
// "Module '%s1' contains a call to '%s2' with not enough arguments  Declare a function prototype to
// find the error at compile time."
inline constexpr int32_t kErrCallWithTooFewArguments = -3079;
inline constexpr int32_t kErrInvalidFunctionPointer = -3084;  // "Invalid function pointer"
// "Warning: An large array of %i1 elements about to be created.%n%nContinue?"
inline constexpr int32_t kMsgLargeArrayWarning = -3085;
// "Module %s1 references control '%s2' which does not exist on form '%s3'.  If this message is
// incorrect, declare the control using the _nocheck option (see help on _nocheck)."
inline constexpr int32_t kErrMissingFormControl = -3088;
// "Can't subscript stack copy of array or hash table"
inline constexpr int32_t kErrSubscriptStackCopy = -3095;

// Spelling (-3500 to -3546)
inline constexpr int32_t kMsgSpellExist = -3500;         // "exist"
inline constexpr int32_t kErrSpellFileNotFound = -3501;  // "Spell file: %s1 not found"
// "Unable to open main dictionary: %s1"
inline constexpr int32_t kErrOpeningMainDictionary = -3504;
// "Unable to open user dictionary: %s1"
inline constexpr int32_t kErrOpeningUserDictionary = -3507;
inline constexpr int32_t kErrSpellOutOfMemory = -3510;  // "Not enough memory"
// "Error reading the main dictionary index: %s1"
inline constexpr int32_t kErrReadingMainDictionaryIndex = -3511;
// "Unable to open common word dictionary: %s1"
inline constexpr int32_t kErrOpeningCommonWordDictionary = -3514;
// "Common word dictionary too large"
inline constexpr int32_t kErrCommonWordDictionaryTooLarge = -3517;
// "Error reading the common word dictionary: %s1"
inline constexpr int32_t kErrReadingCommonWordDictionary = -3518;
inline constexpr int32_t kErrUserDictionaryTooLarge = -3521;  // "User dictionary too large: %s1"
// "Error reading the user dictionary: %s1"
inline constexpr int32_t kErrReadingUserDictionary = -3524;
// "Unable to update the user dictionary: %s1"
inline constexpr int32_t kErrUpdatingUserDictionary = -3527;
inline constexpr int32_t kErrSpellAccessDenied = -3530;  // "Access denied writing the file: %s1"
inline constexpr int32_t kErrSpellDiskFull = -3533;      // "Out of disk space trying to write: %s1"
inline constexpr int32_t kErrReadingMainDictionary = -3536;  // "Error reading the main dictionary"
inline constexpr int32_t kErrWordNotFound = -3537;           // "Word not found"
// "Word may contain a capitalization error"
inline constexpr int32_t kErrWordCapitalization = -3538;
inline constexpr int32_t kErrWordTooSmall = -3539;        // "Word too small"
inline constexpr int32_t kErrWordTooLarge = -3540;        // "Word too large"
inline constexpr int32_t kErrWordInvalid = -3541;         // "Word is invalid"
inline constexpr int32_t kErrWordHasReplacement = -3542;  // "Word has a replacement"
// "Word cannot be inserted into spell history"
inline constexpr int32_t kErrWordNotInsertedInHistory = -3543;
inline constexpr int32_t kErrUserDictionaryNotLoaded = -3544;  // "User dictionary not loaded"
inline constexpr int32_t kErrNoMoreWords = -3545;              // "No more words to check"
inline constexpr int32_t kErrRepeatedWord = -3546;             // "Repeated word encountered"

// Lexer definitions (-3547 to -3558)
inline constexpr int32_t kErrLexerOutOfMemory = -3547;  // "Not enough memory"
// "Too many multi-line comments defined"
inline constexpr int32_t kErrLexerTooManyMlComments = -3548;
// "Identifier multi-line comments not supported"
inline constexpr int32_t kErrLexerIdentifierMlComment = -3549;
// "Too many checkfirst line comments defined"
inline constexpr int32_t kErrLexerTooManyCheckfirst = -3550;
// "IDCHARS and CASE-SENSITIVE must be defined first"
inline constexpr int32_t kErrLexerIdCharsFirst = -3551;
inline constexpr int32_t kErrLexerInvalidStyle = -3552;        // "Invalid style"
inline constexpr int32_t kErrLexerInvalidMlComment = -3553;    // "Invalid MLCOMMENT definition"
inline constexpr int32_t kErrLexerInvalidLineComment = -3554;  // "Invalid LINECOMMENT definition"
inline constexpr int32_t kErrLexerInvalidName = -3555;         // "Invalid name"
inline constexpr int32_t kErrLexerFileNotFound = -3556;        // "File not found"
inline constexpr int32_t kErrLexerAccessDenied = -3557;        // "Access denied"
inline constexpr int32_t kErrLexerOpenFile = -3558;            // "Unable to open file"

}  // namespace common
