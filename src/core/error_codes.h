// Every error number the engine reports, by name. The numbers are what a player sees in the
// dialog and what the message file "vtbin\vte.vbn" is keyed by, so a value never changes once
// released; a new situation gets a new number. Grouped by the subsystem that reports them.
#pragma once
#include <cstdint>

namespace vt {

using ErrorCode = int32_t;

// --- Start-up and general ------------------------------------------------------------------
// Not an error: the licence notice of the libraries used, shown by the "/info" switch.
constexpr ErrorCode kMsgLicenceNotice = 100000;
// A table, name or buffer could not be allocated.
constexpr ErrorCode kErrOutOfMemory = 100010;
// The compiled-script table "vtbin\vtt.vbn" has another version than this engine reads.
constexpr ErrorCode kErrScriptTableVersion = 105000;
// The project configuration's window title is longer than 128 bytes.
constexpr ErrorCode kErrTitleTooLong = 901000;
// The project configuration has a screen size out of range, a script_thread other than 0
// or 1, or is cut short.
constexpr ErrorCode kErrBadConfiguration = 901020;
// The script list names a script number not below the number of scripts.
constexpr ErrorCode kErrScriptNumberOutOfRange = 901030;
// A variable default names a variable number beyond the variable table.
constexpr ErrorCode kErrDefaultForMissingVariable = 900070;

// --- Files and pack archives ---------------------------------------------------------------
// A loose file (or the message file) exists but cannot be opened or read.
constexpr ErrorCode kErrFileUnreadable = 104010;
// A buffer for a file's bytes or a layer's pixels could not be allocated (the engine halts).
constexpr ErrorCode kErrNoMemoryForBuffer = 104030;
// A resource was found neither in the pack archives nor as a loose file.
constexpr ErrorCode kErrFileMissing = 104060;
// MOVIE_PLAY was asked to play with no movie file named (reported without halting).
constexpr ErrorCode kErrMovieNameEmpty = 101510;
// The movie file cannot be played: not a movie, damaged, or an empty rectangle (no halt).
constexpr ErrorCode kErrMovieCannotPlay = 101520;
// A pack entry fails its checksum and could not be repaired.
constexpr ErrorCode kErrPackEntryCorrupt = 104100;
// The folder search queue already holds 1000 folders.
constexpr ErrorCode kErrTooManyFolders = 104110;
// A sub-folder lies deeper than 32 levels.
constexpr ErrorCode kErrFoldersTooDeep = 104111;
// A pack archive's version is older than this engine reads.
constexpr ErrorCode kErrPackVersion = 104120;
// A 101st pack archive was registered.
constexpr ErrorCode kErrTooManyPacks = 104130;
// The pack archives hold more than 100000 entries in all.
constexpr ErrorCode kErrTooManyPackEntries = 104140;
// Two ordinary pack archives hold an entry of the same name.
constexpr ErrorCode kErrDuplicatePackEntry = 104150;
// A compressed pack entry could not be inflated.
constexpr ErrorCode kErrInflateFailed = 106010;
// A compressed pack entry inflates to more bytes than its recorded size.
constexpr ErrorCode kErrInflateOverflow = 900040;
// A pack archive cannot be opened, or an entry has an unknown compression.
constexpr ErrorCode kErrPackUnopenable = 901040;

// --- Script machine: expressions, variables, system values ---------------------------------
// An expression holds an opcode without a handler, or its stream is malformed.
constexpr ErrorCode kErrBadOpcode = 900030;
// A command number that no command holds.
constexpr ErrorCode kErrUndefinedCommand = 900050;
// An array index lies outside its dimension (also a dropped-file index out of range).
constexpr ErrorCode kErrIndexOutOfRange = 107010;
// A user variable number has no record in the variable table.
constexpr ErrorCode kErrVariableMissing = 108010;
// A text and a number mixed in +, = or !, or a text used as an array index.
constexpr ErrorCode kErrTextNumberMixed = 160010;
// A text given to the "to number" operator or conversion is not a number.
constexpr ErrorCode kErrTextNotNumber = 108210;
// A variable would have more than 4,000,000 elements.
constexpr ErrorCode kErrTooManyElements = 101100;
// A variable would have no element (a dimension of 0 or below).
constexpr ErrorCode kErrNoElements = 101110;
// An element accessed as the wrong type.
constexpr ErrorCode kErrWrongVariableType = 101140;
// An assignment to a system value that cannot be written.
constexpr ErrorCode kErrSystemValueReadOnly = 101150;
// Malformed stored data: a thread state text without its marker or cut short, a saved
// variable with an impossible type or dimension count.
constexpr ErrorCode kErrMalformedData = 900000;

// --- Command arguments ---------------------------------------------------------------------
// A bounded argument outside its minimum and maximum.
constexpr ErrorCode kErrArgumentOutOfRange = 101000;
// An argument below its minimum (0 or 1).
constexpr ErrorCode kErrArgumentBelowMinimum = 101010;
// An argument that must be a 24-bit colour or -1.
constexpr ErrorCode kErrArgumentNotColourOrMinus1 = 101020;
// An argument that must be a 24-bit colour.
constexpr ErrorCode kErrArgumentNotColour = 101030;
// A 0 to 3 argument above 3.
constexpr ErrorCode kErrArgumentAboveMaximum = 101210;
// A 0 to 3 argument below 0.
constexpr ErrorCode kErrArgumentNegative = 101220;

// --- Paths ---------------------------------------------------------------------------------
// A component of a path before the last one does not exist as a group.
constexpr ErrorCode kErrParentMissing = 100230;
// A path component contains a space.
constexpr ErrorCode kErrSpaceInPath = 100242;

// --- Control flow and threads --------------------------------------------------------------
// A block, loop or call nesting level would reach 64.
constexpr ErrorCode kErrNestingTooDeep = 101600;
// ELSE, BREAK, CONTINUE, END, RETURN and the like without (enough) open blocks.
constexpr ErrorCode kErrNoOpenBlock = 101300;
// A loop end without an open loop.
constexpr ErrorCode kErrNoOpenLoop = 108120;
// A jump, call or thread start names a label that does not exist.
constexpr ErrorCode kErrLabelNotFound = 108180;
// A thread path names a group.
constexpr ErrorCode kErrThreadPathIsGroup = 101293;
// A thread that does not exist (and, when starting one, no start label).
constexpr ErrorCode kErrThreadNotFound = 101400;
// An attempt to delete the thread "SYSTEM".
constexpr ErrorCode kErrDeleteSystemThread = 101420;
// A thread state text names a script that is not part of the game.
constexpr ErrorCode kErrUnknownScriptName = 102130;

// --- Text variables ------------------------------------------------------------------------
// A conversion between two numeric variables or two of the same type.
constexpr ErrorCode kErrConversionSameKind = 108200;
// A text operation on a variable that is not a text.
constexpr ErrorCode kErrNotText = 108220;
// A character class asked of an empty text.
constexpr ErrorCode kErrEmptyText = 101450;
// Taking characters: the start lies beyond the text.
constexpr ErrorCode kErrTakeStartBeyondText = 120010;
// Taking characters: the count runs past the end of the text.
constexpr ErrorCode kErrTakeCountBeyondText = 120020;
// Deleting characters: the start lies beyond the text.
constexpr ErrorCode kErrDeleteStartBeyondText = 120110;
// Deleting characters: the count runs past the end of the text.
constexpr ErrorCode kErrDeleteCountBeyondText = 120120;

// --- Layers --------------------------------------------------------------------------------
// A new leaf layer without a priority.
constexpr ErrorCode kErrLayerWithoutPriority = 100240;
// Only one of width and height given for a leaf layer.
constexpr ErrorCode kErrLayerSizeIncomplete = 100243;
// Width or height given for a leaf layer without an image file.
constexpr ErrorCode kErrLayerSizeWithoutImage = 100244;
// A mask layer of another size than the layer it masks.
constexpr ErrorCode kErrMaskSizeMismatch = 100310;
// A leaf layer that does not exist, addressed without an image or a layer to share.
constexpr ErrorCode kErrLayerMissingNoImage = 101230;
// A layer path that must exist (a layer to share, a layer to save) does not.
constexpr ErrorCode kErrLayerNotFound = 101250;
// A new menu node without a caption.
constexpr ErrorCode kErrMenuWithoutCaption = 100260;
// A layer query at layer coordinates without both coordinates.
constexpr ErrorCode kErrCoordinatesMissing = 101295;
// An image file or a shared layer given for a group.
constexpr ErrorCode kErrImageOnGroup = 101280;
// LAYER_DRAW: a swap, rotation, mosaic or pixel scatter given region positions.
constexpr ErrorCode kErrSwapWithRegion = 101281;
constexpr ErrorCode kErrRotateWithRegion = 101282;
constexpr ErrorCode kErrMosaicWithRegion = 101283;
constexpr ErrorCode kErrScatterWithRegion = 101284;
// LAYER_DRAW: a Group path given for the second or third layer.
constexpr ErrorCode kErrDrawLayerIsGroup = 101291;
// LAYER_DRAW: a copy, a swap or a placement without a second layer.
constexpr ErrorCode kErrCopyWithoutLayer = 101296;
constexpr ErrorCode kErrSwapWithoutLayer = 101297;
constexpr ErrorCode kErrDrawWithoutLayer = 101298;

// --- Images --------------------------------------------------------------------------------
// The file is of a type the command cannot use (no image, no sound).
constexpr ErrorCode kErrUnsupportedFileType = 100030;
// SOUND names a file for a channel (a path ending in '/') that does not exist.
constexpr ErrorCode kErrSoundFileForChannel = 101292;
// The sound request ring is full; the request is dropped and the engine goes on.
constexpr ErrorCode kErrSoundQueueFull = 110200;
// A bitmap without the "BM" signature.
constexpr ErrorCode kErrBmpSignature = 100070;
// A bitmap whose pixel-data offset is below 11 or outside the file.
constexpr ErrorCode kErrBmpPixelOffset = 100080;
// A 4- or 8-bit bitmap with compression.
constexpr ErrorCode kErrBmpCompressed = 100090;
// An image wider or higher than 8192 pixels.
constexpr ErrorCode kErrImageTooLarge = 100091;
// A bitmap stored top-down (negative height).
constexpr ErrorCode kErrBmpTopDown = 100092;
// A PNG image could not be decoded.
constexpr ErrorCode kErrPngDecode = 100200;
// A JPEG image could not be decoded.
constexpr ErrorCode kErrJpegDecode = 100210;
// A GIF image could not be decoded.
constexpr ErrorCode kErrGifDecode = 100215;
// A Photoshop image, which is recognised but never decoded.
constexpr ErrorCode kErrPhotoshopImage = 100220;

// --- Save files ----------------------------------------------------------------------------
// The save file to load does not exist.
constexpr ErrorCode kErrSaveFileMissing = 102100;
// The save file has nothing in the slot.
constexpr ErrorCode kErrSaveSlotEmpty = 102110;
// The saved value has another type than the variable it is loaded into.
constexpr ErrorCode kErrSaveTypeMismatch = 102120;
// A save file cannot be created or rewritten.
constexpr ErrorCode kErrSaveWriteFailed = 102140;
// A save file name contains a folder separator.
constexpr ErrorCode kErrSaveNameSeparator = 102150;
// A save file name longer than 32 bytes.
constexpr ErrorCode kErrSaveNameTooLong = 102160;
// A slot staged a second time before it was written or released.
constexpr ErrorCode kErrSaveSlotStaged = 102170;
// A save file that is not one of this engine's, or whose contents are inconsistent.
constexpr ErrorCode kErrSaveFileCorrupt = 108030;
// A save file of another version.
constexpr ErrorCode kErrSaveVersion = 108040;
// A slot holding a layer loaded into a variable.
constexpr ErrorCode kErrSaveSlotNotVariable = 108050;
// A saved value larger than the engine accepts.
constexpr ErrorCode kErrSaveDataTooLarge = 108070;
// A saved value with another number of dimensions than the variable.
constexpr ErrorCode kErrSaveDimensionCount = 108080;
// A saved array with other dimension sizes than the variable.
constexpr ErrorCode kErrSaveDimensionSizes = 108090;
// A slot holding a variable loaded into a layer.
constexpr ErrorCode kErrSaveSlotNotLayer = 108100;
// A saved layer whose property block has the wrong size.
constexpr ErrorCode kErrSaveLayerHeader = 108110;

// --- Text ------------------------------------------------------------------------------------
// A font number above the number of fonts.
constexpr ErrorCode kErrFontNumberTooLarge = 101240;
// The text window's queue cannot take a message (its 8192-byte text or code buffer is full).
constexpr ErrorCode kErrMessageTooLong = 102000;
// A value shown in a message is longer than 1024 characters.
constexpr ErrorCode kErrMessageValueTooLong = 102030;
// A byte in the text window's code queue that is no queue code.
constexpr ErrorCode kErrBadMessageCode = 900010;

// --- Windows and the display ------------------------------------------------------------------
// A window argument out of range: the index, the z-order (3 on the main window) or the close mode.
constexpr ErrorCode kErrWindowArgumentOutOfRange = 101310;
// A window that does not exist yet is configured without a title.
constexpr ErrorCode kErrWindowNeedsTitle = 101320;
// WINDOW_HIDE on the main window.
constexpr ErrorCode kErrHideMainWindow = 101330;
// The display refused the full-screen mode change.
constexpr ErrorCode kErrFullScreenRefused = 105210;

}  // namespace vt
