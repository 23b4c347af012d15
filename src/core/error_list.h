// The engine's error catalogue, listed once: every number the engine reports with its name,
// the texts vtcom writes into the message file "vtbin\vte.vbn" and the engine's built-in texts.
// The kErr... constants (core/error_codes.h), vtcom's message tables and the built-in texts
// (core/error_messages.cpp) all come from this list. Texts are UTF-8 here; the engine and vtcom
// convert them to CP932 where they are shown or written.
//
// X(number, name, english, japanese, built_in), grouped by the subsystem that reports them:
//   english, japanese: the printf-style texts of the message file in the project's language
//     (both take the same conversions, since the engine passes the same values to either);
//     nullptr for the codes the file never carries;
//   built_in: the engine's own text, shown in place of the file's whatever the file holds, for
//     what can go wrong before the message file is read or without it (memory, files, pack
//     archives, the project configuration, the screen's layer) and for the licence notice;
//     nullptr for none. Every code start-up can meet before the message file is read needs
//     one, or the player sees only the text for a code without one. The texts added for that
//     name their number and give the English beside the Japanese, since the project's language
//     is not known yet.
// The message file lists its codes in number order; a number never changes once released.
#pragma once
#include <cstdint>

namespace vt {

#define VT_ERROR_LIST(X) \
  /* --- Start-up and general --- */ \
  /* Not an error: the licence notice of the libraries used, shown by the "/info" switch. */ \
  X(100000, kMsgLicenceNotice, nullptr, nullptr, \
    "■ライセンスについて\n\n" \
    "本エンジンは以下のライブラリを使用しています。\n\n" \
    "[Ogg Vorbis]\n" \
    "Copyright (c) 2002-2020 Xiph.org Foundation\n" \
    "Redistribution and use in source and binary forms, with or without modification, are " \
    "permitted under the BSD-style licence of the Xiph.org Foundation.\n\n" \
    "[libpng]\n" \
    "Copyright (c) 1995-2024 The PNG Reference Library Authors.\n" \
    "Copyright (c) 2018-2024 Cosmin Truta. Copyright (c) 1998-2018 Glenn Randers-Pehrson.\n" \
    "Distributed under the PNG Reference Library License version 2.\n\n" \
    "[zlib]\n" \
    "Copyright (C) 1995-2022 Jean-loup Gailly and Mark Adler.\n\n" \
    "[libjpeg-turbo]\n" \
    "This software is based in part on the work of the Independent JPEG Group.\n\n" \
    "[SDL2]\n" \
    "Copyright (C) 1997-2023 Sam Lantinga. zlib licence.\n\n" \
    "[FreeType]\n" \
    "Portions of this software are copyright (C) The FreeType Project (www.freetype.org).\n\n" \
    "[fontconfig]\n" \
    "Copyright (C) 2000-2007 Keith Packard and others. MIT-style licence.") \
  /* A table, name or buffer could not be allocated. */ \
  X(100010, kErrOutOfMemory, \
    "Error 100010: out of memory.", \
    "エラー 100010: メモリが足りません。", \
    "メモリ不足です。") \
  /* The compiled-script table "vtbin\vtt.vbn" has another version than this engine reads. */ \
  X(105000, kErrScriptTableVersion, \
    "Error 105000: the compiled scripts are of another version; compile the game again.", \
    "エラー 105000: コンパイル済みスクリプトの版が違います。ゲームをコンパイルし直してください。", nullptr) \
  /* The project configuration's window title is longer than 128 bytes. Met before the */ \
  /* message file is read, so the engine's own text (in both languages) is the one shown. */ \
  X(901000, kErrTitleTooLong, \
    "Error 901000: the window title in [vtbin\\vtcfg.vbn] is longer than 128 bytes.", \
    "エラー 901000: [vtbin\\vtcfg.vbn]のウィンドウのタイトルが 128 バイトを超えています。", \
    "エラー 901000: [vtbin\\vtcfg.vbn]のウィンドウのタイトルが\n128 バイトを超えています。\n\n" \
    "Error 901000: the window title in [vtbin\\vtcfg.vbn] is longer than 128 bytes.") \
  /* The project configuration has a screen size out of range, a script_thread other than 0 */ \
  /* or 1, or is cut short. Met before the message file is read, as 901000. */ \
  X(901020, kErrBadConfiguration, \
    "Error 901020: the project configuration [vtbin\\vtcfg.vbn] has an invalid screen size or " \
    "thread mode, or is cut short; compile the game again.", \
    "エラー 901020: プロジェクトの設定[vtbin\\vtcfg.vbn]の画面サイズかスレッドの指定が正しくないか、" \
    "ファイルが途中で切れています。ゲームをコンパイルし直してください。", \
    "エラー 901020: プロジェクトの設定[vtbin\\vtcfg.vbn]の画面サイズか\nスレッドの指定が正しくないか、" \
    "ファイルが途中で切れています。\nゲームをコンパイルし直してください。\n\n" \
    "Error 901020: the project configuration [vtbin\\vtcfg.vbn] has an invalid screen size or " \
    "thread mode, or is cut short; compile the game again.") \
  /* The script list names a script number not below the number of scripts. */ \
  X(901030, kErrScriptNumberOutOfRange, \
    "Error 901030: the script list is damaged.", \
    "エラー 901030: スクリプトの一覧が壊れています。", nullptr) \
  /* A variable default names a variable number beyond the variable table. */ \
  X(900070, kErrDefaultForMissingVariable, \
    "Error 900070: internal error: a variable default names a missing variable.", \
    "エラー 900070: 内部エラー: 変数の初期値が存在しない変数を指しています。", nullptr) \
  /* --- Files and pack archives --- */ \
  /* A loose file (or the message file) exists but cannot be opened or read. */ \
  X(104010, kErrFileUnreadable, \
    "Error 104010: the file [%s] could not be read.", \
    "エラー 104010: ファイル[%s]を読み込めませんでした。", \
    "[%s]ファイルを\n読み込めませんでした。") \
  /* A buffer for a file's bytes or a layer's pixels could not be made: no memory for it, or a */ \
  /* layer side beyond 8192 pixels (the engine halts for layers). [%s] is the file's name, or */ \
  /* the command (or layer path) and the size asked for. Layers are made before the message */ \
  /* file is read (the screen's own), so the engine's text is the one shown. */ \
  X(104030, kErrNoMemoryForBuffer, \
    "Error 104030: [%s] could not be made ready: it is too large or memory ran out.", \
    "エラー 104030: [%s]を用意できませんでした。大きすぎるか、メモリが足りません。", \
    "[%s]を用意できませんでした。\n大きすぎるか、メモリが足りません。") \
  /* A resource was found neither in the pack archives nor as a loose file. */ \
  X(104060, kErrFileMissing, \
    "Error 104060: the file [%s] does not exist.", \
    "エラー 104060: ファイル[%s]が存在しません。", \
    "[%s]ファイルが\n存在しません。") \
  /* MOVIE_PLAY was asked to play with no movie file named (reported without halting). */ \
  X(101510, kErrMovieNameEmpty, \
    "Error 101510: no movie file was named.", \
    "エラー 101510: 動画ファイルが指定されていません。", nullptr) \
  /* The movie file cannot be played: not a movie, damaged, or an empty rectangle (no halt). */ \
  X(101520, kErrMovieCannotPlay, \
    "Error 101520: the movie could not be played.", \
    "エラー 101520: 動画を再生できませんでした。", nullptr) \
  /* A pack entry fails its checksum and could not be repaired. */ \
  X(104100, kErrPackEntryCorrupt, nullptr, nullptr, \
    "パックファイル中に破損ファイルが見つかりました。\n\nPacFile = %s\nFile = %s") \
  /* The folder search queue already holds 1000 folders. */ \
  X(104110, kErrTooManyFolders, nullptr, nullptr, \
    "フォルダの数が多すぎます。") \
  /* A sub-folder lies deeper than 32 levels. */ \
  X(104111, kErrFoldersTooDeep, nullptr, nullptr, \
    "フォルダの階層が深すぎます。") \
  /* A pack archive's version is older than this engine reads. */ \
  X(104120, kErrPackVersion, nullptr, nullptr, \
    "パックファイル仕様が現在の仕様と一致しません。\n\n[%s]") \
  /* A 101st pack archive was registered. */ \
  X(104130, kErrTooManyPacks, nullptr, nullptr, \
    "パックファイルを同時に扱えるのは %d 個までです。") \
  /* The pack archives hold more than 100000 entries in all. */ \
  X(104140, kErrTooManyPackEntries, nullptr, nullptr, \
    "パックファイル内に含まれるファイルが、合計 %d 個を超えました。") \
  /* Two ordinary pack archives hold an entry of the same name. */ \
  X(104150, kErrDuplicatePackEntry, nullptr, nullptr, \
    "パックファイル内のファイル\n[%s]が\n重複しています。") \
  /* A compressed pack entry could not be inflated. */ \
  X(106010, kErrInflateFailed, \
    "Error 106010: out of memory unpacking [%s].", \
    "エラー 106010: [%s]の展開中にメモリが足りなくなりました。", \
    "メモリ不足により\n[%s]ファイルを展開出来ませんでした。") \
  /* A compressed pack entry inflates to more bytes than its recorded size. */ \
  X(900040, kErrInflateOverflow, nullptr, nullptr, \
    "[内部エラー]\n\nバッファ不足により\n[%s]ファイルを展開出来ませんでした。") \
  /* A pack archive cannot be opened, or an entry has an unknown compression. */ \
  X(901040, kErrPackUnopenable, nullptr, nullptr, \
    "[内部エラー]\n\nパックファイル[%s]が\nオープンできませんでした。") \
  /* --- Script machine: expressions, variables, system values --- */ \
  /* An expression holds an opcode without a handler, or its stream is malformed. */ \
  X(900030, kErrBadOpcode, \
    "Error 900030: internal error: a bad expression code; compile the game again.", \
    "エラー 900030: 内部エラー: 不正な式のコードです。ゲームをコンパイルし直してください。", nullptr) \
  /* A command number that no command holds. */ \
  X(900050, kErrUndefinedCommand, \
    "Error 900050: internal error: an undefined command; compile the game again.", \
    "エラー 900050: 内部エラー: 定義されていない命令です。ゲームをコンパイルし直してください。", nullptr) \
  /* An array index lies outside its dimension (also a dropped-file index out of range). */ \
  X(107010, kErrIndexOutOfRange, \
    "Error 107010: the index %INDEX% of the array %ARRAY% is outside its size %SIZE%.", \
    "エラー 107010: 配列 %ARRAY% の添字 %INDEX% が範囲 %SIZE% の外です。", nullptr) \
  /* A user variable number has no record in the variable table. */ \
  X(108010, kErrVariableMissing, \
    "Error 108010: a variable is used that does not exist.", \
    "エラー 108010: 存在しない変数が使われました。", nullptr) \
  /* A text and a number mixed in +, = or !, or a text used as an array index. */ \
  X(160010, kErrTextNumberMixed, \
    "Error 160010: a text and a number were mixed in one operation.", \
    "エラー 160010: 一つの演算に文字列と数値が混ざっています。", nullptr) \
  /* A text given to the "to number" operator or conversion is not a number. */ \
  X(108210, kErrTextNotNumber, \
    "Error 108210: the text is not a number.", \
    "エラー 108210: 文字列が数値ではありません。", nullptr) \
  /* A variable would have more than 4,000,000 elements. */ \
  X(101100, kErrTooManyElements, \
    "Error 101100: the variable would have more than %d elements.", \
    "エラー 101100: 変数の要素数が %d を超えます。", nullptr) \
  /* A variable would have no element (a dimension of 0 or below). */ \
  X(101110, kErrNoElements, \
    "Error 101110: a variable must have at least one element.", \
    "エラー 101110: 変数には少なくとも 1 つの要素が必要です。", nullptr) \
  /* An element accessed as the wrong type. */ \
  X(101140, kErrWrongVariableType, \
    "Error 101140: the variable has the wrong type for this use.", \
    "エラー 101140: この使い方には変数の型が合いません。", nullptr) \
  /* An assignment to a system value that cannot be written. */ \
  X(101150, kErrSystemValueReadOnly, \
    "Error 101150: this system value cannot be assigned.", \
    "エラー 101150: このシステム変数には代入できません。", nullptr) \
  /* Malformed stored data: a thread state text without its marker or cut short, a saved */ \
  /* variable with an impossible type or dimension count. */ \
  X(900000, kErrMalformedData, \
    "Error 900000: internal error: damaged data.", \
    "エラー 900000: 内部エラー: データが壊れています。", nullptr) \
  /* --- Command arguments --- */ \
  /* A bounded argument outside its minimum and maximum. */ \
  X(101000, kErrArgumentOutOfRange, \
    "Error 101000: %s: the argument %s has the value %d, outside %d to %d.", \
    "エラー 101000: %s: 引数 %s の値 %d が %d から %d の範囲外です。", nullptr) \
  /* An argument below its minimum (0 or 1). */ \
  X(101010, kErrArgumentBelowMinimum, \
    "Error 101010: %s: the argument %s has the value %d, below %d.", \
    "エラー 101010: %s: 引数 %s の値 %d が %d より小さくなっています。", nullptr) \
  /* An argument that must be a 24-bit colour or -1. */ \
  X(101020, kErrArgumentNotColourOrMinus1, \
    "Error 101020: %s: the argument %s has the value %d, which is not a colour or -1.", \
    "エラー 101020: %s: 引数 %s の値 %d は色でも -1 でもありません。", nullptr) \
  /* An argument that must be a 24-bit colour. */ \
  X(101030, kErrArgumentNotColour, \
    "Error 101030: %s: the argument %s has the value %d, which is not a colour (0 to 0xFFFFFF).", \
    "エラー 101030: %s: 引数 %s の値 %d は色(0 から 0xFFFFFF)ではありません。", nullptr) \
  /* A 0 to 3 argument above 3. */ \
  X(101210, kErrArgumentAboveMaximum, \
    "Error 101210: %s: the argument %s has the value %d, above %d.", \
    "エラー 101210: %s: 引数 %s の値 %d が上限 %d を超えています。", nullptr) \
  /* A 0 to 3 argument below 0. */ \
  X(101220, kErrArgumentNegative, \
    "Error 101220: %s: the argument %s has the negative value %d.", \
    "エラー 101220: %s: 引数 %s に負の値 %d が指定されました。", nullptr) \
  /* --- Paths --- */ \
  /* A component of a path before the last one does not exist as a group. */ \
  X(100230, kErrParentMissing, \
    "Error 100230: the folder [%s] of the path does not exist.", \
    "エラー 100230: パスのフォルダ[%s]が存在しません。", nullptr) \
  /* A path component contains a space. */ \
  X(100242, kErrSpaceInPath, \
    "Error 100242: the path [%s] has a name with a space in it.", \
    "エラー 100242: パス[%s]の名前に空白が含まれています。", nullptr) \
  /* An empty path. No code of this engine reports it; the number keeps its text in the */ \
  /* message file, whose released numbers never change. */ \
  X(900020, kErrEmptyPath, \
    "Error 900020: internal error: an empty path.", \
    "エラー 900020: 内部エラー: パスが空です。", nullptr) \
  /* --- Control flow and threads --- */ \
  /* A block, loop or call nesting level would reach 64. */ \
  X(101600, kErrNestingTooDeep, \
    "Error 101600: %s: %s nested too deeply (level %d; at most 63).", \
    "エラー 101600: %s: %s の入れ子が深すぎます(レベル %d、最大 63)。", nullptr) \
  /* ELSE, BREAK, CONTINUE, END, RETURN and the like without (enough) open blocks. */ \
  X(101300, kErrNoOpenBlock, \
    "Error 101300: %s: %s without an open %s.", \
    "エラー 101300: %s: %s に対応する %s が開いていません。", nullptr) \
  /* A loop end without an open loop. */ \
  X(108120, kErrNoOpenLoop, \
    "Error 108120: loop end without an open loop.", \
    "エラー 108120: 開いているループがないのにループの終わりがあります。", nullptr) \
  /* A jump, call or thread start names a label that does not exist. */ \
  X(108180, kErrLabelNotFound, \
    "Error 108180: the label [%s] does not exist.", \
    "エラー 108180: ラベル[%s]が存在しません。", nullptr) \
  /* A thread path names a group. */ \
  X(101293, kErrThreadPathIsGroup, \
    "Error 101293: %s: the thread path [%s] names a group.", \
    "エラー 101293: %s: スレッドのパス[%s]はグループを指しています。", nullptr) \
  /* A thread that does not exist (and, when starting one, no start label). */ \
  X(101400, kErrThreadNotFound, \
    "Error 101400: %s: the thread [%s] does not exist.", \
    "エラー 101400: %s: スレッド[%s]が存在しません。", nullptr) \
  /* An attempt to delete the thread "SYSTEM". */ \
  X(101420, kErrDeleteSystemThread, \
    "Error 101420: %s: the thread SYSTEM cannot be deleted.", \
    "エラー 101420: %s: スレッド SYSTEM は削除できません。", nullptr) \
  /* A thread state text names a script that is not part of the game. */ \
  X(102130, kErrUnknownScriptName, \
    "Error 102130: %s: the script [%s] is not part of this game.", \
    "エラー 102130: %s: スクリプト[%s]はこのゲームにありません。", nullptr) \
  /* --- Text variables --- */ \
  /* A conversion between two numeric variables or two of the same type. */ \
  X(108200, kErrConversionSameKind, \
    "Error 108200: conversion needs one number and one text variable.", \
    "エラー 108200: 変換には数値変数と文字列変数が 1 つずつ必要です。", nullptr) \
  /* A text operation on a variable that is not a text. */ \
  X(108220, kErrNotText, \
    "Error 108220: a text operation was used on a variable that is not a text.", \
    "エラー 108220: 文字列でない変数に文字列の操作が使われました。", nullptr) \
  /* A character class asked of an empty text. */ \
  X(101450, kErrEmptyText, \
    "Error 101450: %s: the argument %s reads an empty text.", \
    "エラー 101450: %s: 引数 %s が空の文字列を読んでいます。", nullptr) \
  /* Taking characters: the start lies beyond the text. */ \
  X(120010, kErrTakeStartBeyondText, \
    "Error 120010: the first character is beyond the end of the text.", \
    "エラー 120010: 最初の文字が文字列の終わりより後ろにあります。", nullptr) \
  /* Taking characters: the count runs past the end of the text. */ \
  X(120020, kErrTakeCountBeyondText, \
    "Error 120020: the character count runs past the end of the text.", \
    "エラー 120020: 文字数が文字列の終わりを越えています。", nullptr) \
  /* Deleting characters: the start lies beyond the text. */ \
  X(120110, kErrDeleteStartBeyondText, \
    "Error 120110: the first character to delete is beyond the end of the text.", \
    "エラー 120110: 削除する最初の文字が文字列の終わりより後ろにあります。", nullptr) \
  /* Deleting characters: the count runs past the end of the text. */ \
  X(120120, kErrDeleteCountBeyondText, \
    "Error 120120: the characters to delete run past the end of the text.", \
    "エラー 120120: 削除する文字が文字列の終わりを越えています。", nullptr) \
  /* --- Layers --- */ \
  /* A new leaf layer without a priority. */ \
  X(100240, kErrLayerWithoutPriority, \
    "Error 100240: a new entry needs a priority (order).", \
    "エラー 100240: 新しい項目にはプライオリティ(順番)が必要です。", nullptr) \
  /* Only one of width and height given for a leaf layer. */ \
  X(100243, kErrLayerSizeIncomplete, \
    "Error 100243: both width and height must be given.", \
    "エラー 100243: 幅と高さの両方を指定してください。", nullptr) \
  /* Width or height given for a leaf layer without an image file. */ \
  X(100244, kErrLayerSizeWithoutImage, \
    "Error 100244: width and height need an image file for this layer.", \
    "エラー 100244: 幅と高さを指定するには、このレイヤーに画像ファイルが必要です。", nullptr) \
  /* A mask layer of another size than the layer it masks. */ \
  X(100310, kErrMaskSizeMismatch, \
    "Error 100310: the mask of layer [%s] (%d x %d) is [%s] of another size (%d x %d).", \
    "エラー 100310: レイヤー[%s] (%d x %d)のマスク[%s]の大きさ(%d x %d)が違います。", nullptr) \
  /* A leaf layer that does not exist, addressed without an image or a layer to share. */ \
  X(101230, kErrLayerMissingNoImage, \
    "Error 101230: %s: the layer [%s] does not exist.", \
    "エラー 101230: %s: レイヤー[%s]が存在しません。", nullptr) \
  /* A layer path that must exist (a layer to share, a layer to save) does not. */ \
  X(101250, kErrLayerNotFound, \
    "Error 101250: %s: the layer [%s] does not exist.", \
    "エラー 101250: %s: レイヤー[%s]が存在しません。", nullptr) \
  /* A new menu node without a caption. */ \
  X(100260, kErrMenuWithoutCaption, \
    "Error 100260: a new menu entry needs a caption.", \
    "エラー 100260: 新しいメニュー項目には表示名が必要です。", nullptr) \
  /* A layer query at layer coordinates without both coordinates. */ \
  X(101295, kErrCoordinatesMissing, \
    "Error 101295: %s: the argument %s needs both coordinates.", \
    "エラー 101295: %s: 引数 %s には両方の座標が必要です。", nullptr) \
  /* An image file or a shared layer given for a group. */ \
  X(101280, kErrImageOnGroup, \
    "Error 101280: an image cannot be given to a group layer.", \
    "エラー 101280: グループレイヤーに画像は指定できません。", nullptr) \
  /* LAYER_DRAW: a swap, rotation, mosaic or pixel scatter given region positions. */ \
  X(101281, kErrSwapWithRegion, \
    "Error 101281: swapping layers takes no region.", \
    "エラー 101281: レイヤーの入れ替えに範囲は指定できません。", nullptr) \
  X(101282, kErrRotateWithRegion, \
    "Error 101282: rotation takes no region.", \
    "エラー 101282: 回転に範囲は指定できません。", nullptr) \
  X(101283, kErrMosaicWithRegion, \
    "Error 101283: the mosaic filter takes no region.", \
    "エラー 101283: モザイクに範囲は指定できません。", nullptr) \
  X(101284, kErrScatterWithRegion, \
    "Error 101284: the scatter filter takes no region.", \
    "エラー 101284: 拡散に範囲は指定できません。", nullptr) \
  /* LAYER_DRAW: a Group path given for the second or third layer. */ \
  X(101291, kErrDrawLayerIsGroup, \
    "Error 101291: %s: [%s] is a group, not a layer.", \
    "エラー 101291: %s: [%s]はレイヤーではなくグループです。", nullptr) \
  /* LAYER_DRAW: a copy, a swap or a placement without a second layer. */ \
  X(101296, kErrCopyWithoutLayer, \
    "Error 101296: this copy needs a second layer.", \
    "エラー 101296: このコピーには 2 つ目のレイヤーが必要です。", nullptr) \
  X(101297, kErrSwapWithoutLayer, \
    "Error 101297: swapping needs a second layer.", \
    "エラー 101297: 入れ替えには 2 つ目のレイヤーが必要です。", nullptr) \
  X(101298, kErrDrawWithoutLayer, \
    "Error 101298: drawing needs a second layer.", \
    "エラー 101298: 描画には 2 つ目のレイヤーが必要です。", nullptr) \
  /* --- Images --- */ \
  /* The file is of a type the command cannot use (no image, no sound). */ \
  X(100030, kErrUnsupportedFileType, \
    "Error 100030: %s: the image [%s] is of a type that cannot be read.", \
    "エラー 100030: %s: 画像[%s]は読み込めない形式です。", nullptr) \
  /* SOUND names a file for a channel (a path ending in '/') that does not exist. */ \
  X(101292, kErrSoundFileForChannel, \
    "Error 101292: %s: a sound file cannot be loaded into a channel (a path ending in '/').", \
    "エラー 101292: %s: チャンネル('/' で終わるパス)にサウンドファイルは読み込めません。", nullptr) \
  /* The sound request ring is full; the request is dropped and the engine goes on. */ \
  X(110200, kErrSoundQueueFull, \
    "Error 110200: too many sound requests at once.", \
    "エラー 110200: 一度に出されたサウンドの要求が多すぎます。", nullptr) \
  /* A bitmap without the "BM" signature. */ \
  X(100070, kErrBmpSignature, \
    "Error 100070: the BMP image does not start with \"BM\".", \
    "エラー 100070: BMP 画像が \"BM\" で始まっていません。", nullptr) \
  /* A bitmap whose pixel-data offset is below 11 or outside the file. */ \
  X(100080, kErrBmpPixelOffset, \
    "Error 100080: the BMP image has a bad pixel-data offset.", \
    "エラー 100080: BMP 画像の画素データの位置が正しくありません。", nullptr) \
  /* A 4- or 8-bit bitmap with compression. */ \
  X(100090, kErrBmpCompressed, \
    "Error 100090: the BMP image uses a compression that is not supported.", \
    "エラー 100090: BMP 画像の圧縮形式に対応していません。", nullptr) \
  /* An image wider or higher than 8192 pixels. */ \
  X(100091, kErrImageTooLarge, \
    "Error 100091: the image is larger than 8192 pixels on a side.", \
    "エラー 100091: 画像の一辺が 8192 ピクセルを超えています。", nullptr) \
  /* A bitmap stored top-down (negative height). */ \
  X(100092, kErrBmpTopDown, \
    "Error 100092: top-down BMP images are not supported.", \
    "エラー 100092: 上から下へ並んだ BMP 画像には対応していません。", nullptr) \
  /* A PNG image could not be decoded. */ \
  X(100200, kErrPngDecode, \
    "Error 100200: the PNG image [%s] could not be decoded.", \
    "エラー 100200: PNG 画像[%s]を展開できませんでした。", nullptr) \
  /* A JPEG image could not be decoded. */ \
  X(100210, kErrJpegDecode, \
    "Error 100210: the JPEG image [%s] could not be decoded.", \
    "エラー 100210: JPEG 画像[%s]を展開できませんでした。", nullptr) \
  /* A GIF image could not be decoded. */ \
  X(100215, kErrGifDecode, \
    "Error 100215: the GIF image [%s] could not be decoded.", \
    "エラー 100215: GIF 画像[%s]を展開できませんでした。", nullptr) \
  /* A Photoshop image, which is recognised but never decoded. */ \
  X(100220, kErrPhotoshopImage, \
    "Error 100220: [%s] is a Photoshop image, which cannot be read.", \
    "エラー 100220: [%s]は Photoshop 画像のため読み込めません。", nullptr) \
  /* The sound device could not be set up. No code of this engine reports it; the number stays */ \
  /* for the ports, and keeps its text in the message file. */ \
  X(110010, kErrSoundDeviceUnavailable, \
    "Error 110010: the sound device could not be set up.", \
    "エラー 110010: サウンドデバイスを準備できませんでした。", nullptr) \
  /* --- Save files --- */ \
  /* The save file to load does not exist. */ \
  X(102100, kErrSaveFileMissing, \
    "Error 102100: %s: %s: the save file [%s] does not exist.", \
    "エラー 102100: %s: %s: セーブファイル[%s]が存在しません。", nullptr) \
  /* The save file has nothing in the slot. */ \
  X(102110, kErrSaveSlotEmpty, \
    "Error 102110: the save file has nothing in this slot.", \
    "エラー 102110: セーブファイルのこのスロットには何もありません。", nullptr) \
  /* The saved value has another type than the variable it is loaded into. */ \
  X(102120, kErrSaveTypeMismatch, \
    "Error 102120: %s: %s: the saved value has another type than the variable.", \
    "エラー 102120: %s: %s: セーブされた値の型が変数と違います。", nullptr) \
  /* A save file cannot be created or rewritten. */ \
  X(102140, kErrSaveWriteFailed, \
    "Error 102140: %s: the file [%s] could not be written (error %d: %s).", \
    "エラー 102140: %s: ファイル[%s]に書き込めませんでした(エラー %d: %s)。", nullptr) \
  /* A save file name contains a folder separator. */ \
  X(102150, kErrSaveNameSeparator, \
    "Error 102150: a save file name cannot contain a folder separator.", \
    "エラー 102150: セーブファイル名にフォルダの区切りは使えません。", nullptr) \
  /* A save file name longer than 32 bytes. */ \
  X(102160, kErrSaveNameTooLong, \
    "Error 102160: a save file name is at most 32 bytes.", \
    "エラー 102160: セーブファイル名は 32 バイトまでです。", nullptr) \
  /* A slot staged a second time before it was written or released. */ \
  X(102170, kErrSaveSlotStaged, \
    "Error 102170: %s: the argument %s names slot %d, which is already staged.", \
    "エラー 102170: %s: 引数 %s のスロット %d はすでに登録されています。", nullptr) \
  /* A save file that is not one of this engine's, or whose contents are inconsistent. */ \
  X(108030, kErrSaveFileCorrupt, \
    "Error 108030: the save file is not a save file of this engine.", \
    "エラー 108030: このエンジンのセーブファイルではありません。", nullptr) \
  /* A save file of another version. */ \
  X(108040, kErrSaveVersion, \
    "Error 108040: the save file is of another version.", \
    "エラー 108040: セーブファイルの版が違います。", nullptr) \
  /* A slot holding a layer loaded into a variable. */ \
  X(108050, kErrSaveSlotNotVariable, \
    "Error 108050: the save slot holds a layer, not a variable.", \
    "エラー 108050: このセーブスロットには変数ではなくレイヤーが入っています。", nullptr) \
  /* A saved value larger than the engine accepts. */ \
  X(108070, kErrSaveDataTooLarge, \
    "Error 108070: the saved value is too large.", \
    "エラー 108070: セーブされた値が大きすぎます。", nullptr) \
  /* A saved value with another number of dimensions than the variable. */ \
  X(108080, kErrSaveDimensionCount, \
    "Error 108080: the saved value has another number of dimensions.", \
    "エラー 108080: セーブされた値の次元数が違います。", nullptr) \
  /* A saved array with other dimension sizes than the variable. */ \
  X(108090, kErrSaveDimensionSizes, \
    "Error 108090: the saved array has other dimension sizes.", \
    "エラー 108090: セーブされた配列の各次元の大きさが違います。", nullptr) \
  /* A slot holding a variable loaded into a layer. */ \
  X(108100, kErrSaveSlotNotLayer, \
    "Error 108100: the save slot holds a variable, not a layer.", \
    "エラー 108100: このセーブスロットにはレイヤーではなく変数が入っています。", nullptr) \
  /* A saved layer whose property block has the wrong size. */ \
  X(108110, kErrSaveLayerHeader, \
    "Error 108110: the saved layer is damaged.", \
    "エラー 108110: セーブされたレイヤーが壊れています。", nullptr) \
  /* --- Text --- */ \
  /* A font number above the number of fonts. */ \
  X(101240, kErrFontNumberTooLarge, \
    "Error 101240: the font number is larger than the number of fonts.", \
    "エラー 101240: フォント番号がフォントの数より大きくなっています。", nullptr) \
  /* The text window's queue cannot take a message (its 8192-byte text or code buffer is full). */ \
  X(102000, kErrMessageTooLong, \
    "Error 102000: the message text is longer than the text buffer.", \
    "エラー 102000: メッセージの文字列がテキストバッファより長くなっています。", nullptr) \
  /* A value shown in a message is longer than 1024 characters. */ \
  X(102030, kErrMessageValueTooLong, \
    "Error 102030: a value in a message is longer than 1024 characters.", \
    "エラー 102030: メッセージ中の値が 1024 文字を超えています。", nullptr) \
  /* A byte in the text window's code queue that is no queue code. */ \
  X(900010, kErrBadMessageCode, \
    "Error 900010: internal error: a bad text code.", \
    "エラー 900010: 内部エラー: 不正な文字コードです。", nullptr) \
  /* A font could not be created. No code of this engine reports it; the number stays for */ \
  /* the ports, where making a font can fail, and keeps its text in the message file. */ \
  X(102040, kErrFontNotCreated, \
    "Error 102040: the font could not be created.", \
    "エラー 102040: フォントを作成できませんでした。", nullptr) \
  /* --- Windows and the display --- */ \
  /* A window argument out of range: the index, the z-order (3 on the main window) or the close mode. */ \
  X(101310, kErrWindowArgumentOutOfRange, \
    "Error 101310: a window argument is out of range for the main window.", \
    "エラー 101310: メインウィンドウに対して範囲外のウィンドウ引数です。", nullptr) \
  /* A window that does not exist yet is configured without a title. */ \
  X(101320, kErrWindowNeedsTitle, \
    "Error 101320: a new window needs a title.", \
    "エラー 101320: 新しいウィンドウにはタイトルが必要です。", nullptr) \
  /* WINDOW_HIDE on the main window. */ \
  X(101330, kErrHideMainWindow, \
    "Error 101330: the main window cannot be hidden.", \
    "エラー 101330: メインウィンドウは隠せません。", nullptr) \
  /* The display refused the full-screen mode change. */ \
  X(105210, kErrFullScreenRefused, \
    "Error 105210: the display mode could not be changed.", \
    "エラー 105210: 画面モードを変更できませんでした。", nullptr)

// One entry of the list, for code that walks it.
struct ErrorListEntry {
  int32_t number;
  const char* name;
  const char* english;
  const char* japanese;
  const char* built_in;
};

inline constexpr ErrorListEntry kErrorList[] = {
#define VT_ERROR_LIST_ENTRY(number, name, english, japanese, built_in) \
  {number, #name, english, japanese, built_in},
    VT_ERROR_LIST(VT_ERROR_LIST_ENTRY)
#undef VT_ERROR_LIST_ENTRY
};

}  // namespace vt
