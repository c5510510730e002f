// Every message number the core hands to a front end, in one place. The
// wording is the language files' (Lang/*.ini, keys 80001 to 80000 + the
// count in key 80000); %1, %2, ... in a text name the arguments of its
// message piece. kCoreMessageNumbers lists them all, so a test can make sure
// each language file has a text for each, with the same arguments.
#pragma once

namespace tralkin {

// ---- the Search commands ---------------------------------------------------------
inline constexpr int kMsgVBScanDone = 80001;
inline constexpr int kMsgVBUnreadable = 80002;
inline constexpr int kMsgUnicodeScanDone = 80004;
inline constexpr int kMsgUnicodeUnreadable = 80005;
inline constexpr int kMsgAsciiScanDone = 80006;    // also ends the pointer-driven Unicode scan
inline constexpr int kMsgAsciiUnreadable = 80007;  // also for the pointer-driven Unicode scan
inline constexpr int kMsgDelphiScanDone = 80009;
inline constexpr int kMsgDelphiUnreadable = 80010;

// ---- replace, restore, edit, test ------------------------------------------------
inline constexpr int kMsgReplaceDone = 80003;
inline constexpr int kMsgEditFailed = 80048;
inline constexpr int kMsgNoProgramToTest = 80054;
inline constexpr int kMsgRestored = 80060;
inline constexpr int kMsgNoBackup = 80061;

// ---- split and merge (by offsets and by fit share one set) -------------------------
inline constexpr int kMsgSplitFailed = 80011;
inline constexpr int kMsgSplitFailedPartWay = 80012;
inline constexpr int kMsgSplitFailedAdvice = 80013;
inline constexpr int kMsgSplitDone = 80014;
inline constexpr int kMsgSplitItemsFailed = 80015;
inline constexpr int kMsgSplitItemsFailedPartWay = 80016;
inline constexpr int kMsgSplitItemsFailedAdvice = 80017;
inline constexpr int kMsgSplitItemsDone = 80018;
// A missing side file: the first number, the file name, the second number.
inline constexpr int kMsgFirstSideFileMissing = 80019;
inline constexpr int kMsgFirstSideFileMissingEnd = 80020;
inline constexpr int kMsgSecondSideFileMissing = 80021;
inline constexpr int kMsgSecondSideFileMissingEnd = 80022;
inline constexpr int kMsgSideFilesMissing = 80023;
inline constexpr int kMsgMergeFailed = 80024;
inline constexpr int kMsgMergeFailedPartWay = 80025;
inline constexpr int kMsgMergeFailedAdvice = 80026;
inline constexpr int kMsgMergeDone = 80027;
inline constexpr int kMsgItemsFileMissing = 80028;
inline constexpr int kMsgItemsFileMissingEnd = 80029;
inline constexpr int kMsgTranslationsFileMissing = 80030;
inline constexpr int kMsgTranslationsFileMissingEnd = 80031;
inline constexpr int kMsgItemFilesMissing = 80032;
inline constexpr int kMsgMergeItemsFailed = 80033;
inline constexpr int kMsgMergeItemsFailedPartWay = 80034;
inline constexpr int kMsgMergeItemsFailedAdvice = 80035;
inline constexpr int kMsgMergeItemsDone = 80036;

// ---- translation memory --------------------------------------------------------------
inline constexpr int kMsgClearedPredefined = 80037;
inline constexpr int kMsgClearedEmptyLines = 80038;
inline constexpr int kMsgClearedIdentical = 80039;
inline constexpr int kMsgUpgradeDone = 80040;
inline constexpr int kMsgConvertedToEscaped = 80041;
inline constexpr int kMsgConvertedToPlain = 80042;
inline constexpr int kMsgClearedUnaligned = 80043;

// ---- text resources ------------------------------------------------------------------
inline constexpr int kMessageGeneralTextSearched = 80044;
inline constexpr int kMessageGeneralTextReplaced = 80045;
inline constexpr int kMessageTextSearched = 80072;
inline constexpr int kMessageTextReplaced = 80073;
// Their texts are the file names of the two conversion dictionaries, relative to AppDir.
inline constexpr int kMessageDictionary1Name = 80077;
inline constexpr int kMessageDictionary2Name = 80078;

// ---- the input checks ----------------------------------------------------------------
inline constexpr int kMsgProgramBoxEmpty = 80049;
inline constexpr int kMsgComparisonBoxEmpty = 80050;
inline constexpr int kMsgProgramFileMissing = 80051;
inline constexpr int kMsgComparisonFileMissing = 80052;
inline constexpr int kMsgCorrectProgramInputs = 80053;
inline constexpr int kMsgDictionaryBoxEmpty = 80055;
inline constexpr int kMsgMemoryComparisonBoxEmpty = 80056;
inline constexpr int kMsgDictionaryFileMissing = 80057;
inline constexpr int kMsgMemoryComparisonFileMissing = 80058;
inline constexpr int kMsgCorrectComparisonInputs = 80059;

// ---- the PE header reader ---------------------------------------------------------------
inline constexpr int kMsgHeaderBeyondEnd = 80080;
inline constexpr int kMsgNoSections = 80081;
inline constexpr int kMsgManySectionsBefore = 80082;
inline constexpr int kMsgManySectionsAfter = 80083;
inline constexpr int kMsgNoPeSignature = 80084;

// ---- failures, each with the pieces it names -------------------------------------------
// A file the input check could not probe: %1 the error number (then a line
// break and the system's description as a literal piece).
inline constexpr int kMsgErrorNumber = 80090;
// Files: %1 the quoted file name, %2 the system's reason.
inline constexpr int kMsgCannotOpen = 80091;
inline constexpr int kMsgCannotRead = 80092;
inline constexpr int kMsgCannotCreateTemporary = 80093;
inline constexpr int kMsgCannotWrite = 80094;
inline constexpr int kMsgCannotFlush = 80095;
inline constexpr int kMsgCannotReplace = 80096;
inline constexpr int kMsgNotRegularFile = 80097;       // %1 file
inline constexpr int kMsgBackupIsFolder = 80098;       // %1 file, %2 backup
inline constexpr int kMsgCannotReplaceBackup = 80099;  // %1 backup, %2 reason
inline constexpr int kMsgCannotBackUp = 80100;         // %1 file, %2 backup, %3 reason
// What a failed rewrite could not put back: %1 where the content is, %2 reason.
inline constexpr int kMsgEarlierBackupKeptAs = 80101;
inline constexpr int kMsgOldContentKeptAs = 80102;
// Starting programs: %1 the program, %2 the reason (80105: %2 folder, %3 reason).
inline constexpr int kMsgNoProgramToStart = 80103;
inline constexpr int kMsgCannotStart = 80104;
inline constexpr int kMsgCannotStartInFolder = 80105;
inline constexpr int kMsgProcessNotCreated = 80106;
inline constexpr int kMsgCannotOpenDocument = 80107;
// INI writes: %1 file, %2 section or key name (80111: %3 code page).
inline constexpr int kMsgIniBadSection = 80108;
inline constexpr int kMsgIniBadKey = 80109;
inline constexpr int kMsgIniValueLineBreak = 80110;
inline constexpr int kMsgIniValueNotInCodePage = 80111;
inline constexpr int kMsgUnknownCodePage = 80112;  // %1 name, %2 the converter's reason
// Program files: %1 file (80115: %2 its size, %3 the largest size).
inline constexpr int kMsgNoProgramFileNamed = 80113;
inline constexpr int kMsgProgramFileEmpty = 80114;
inline constexpr int kMsgProgramFileTooLarge = 80115;
// PE headers, after 80080, 80081, 80084 or the many-sections question:
// 80116 %1 field, %2 offset, %3 file size; 80117 %1 section, %2 section
// count, %3 offset, %4 file size; 80118 %1 offset, %2 the bytes found there;
// 80119 %1 offset, %2 the section count.
inline constexpr int kMsgPeFieldPastEnd = 80116;
inline constexpr int kMsgPeSectionPastEnd = 80117;
inline constexpr int kMsgPeSignatureMissing = 80118;
inline constexpr int kMsgPeSectionCount = 80119;
// A command stopped by what it does not expect: %1 the file, %2 the reason
// (80122, the window's last resort: %1 the reason).
inline constexpr int kMsgOutOfMemory = 80120;
inline constexpr int kMsgUnexpectedError = 80121;
inline constexpr int kMsgCommandStopped = 80122;
// What a failed replace left as it was.
inline constexpr int kMsgProgramUnchanged = 80123;
inline constexpr int kMsgProgramAndBackupUnchanged = 80124;
inline constexpr int kMsgCannotRestore = 80125;  // %1 program, %2 backup, %3 reason
// Merge: %1 the side file.
inline constexpr int kMsgSideFileShortOfTexts = 80126;
inline constexpr int kMsgSideFileShortOfTranslations = 80127;
inline constexpr int kMsgSideFileCutEntry = 80128;
inline constexpr int kMsgNoMethodSelected = 80129;  // 不该发生的故事！ (this should not happen!)
inline constexpr int kMsgDivisorNotPositive = 80130;  // %1 the divisor
inline constexpr int kMsgImportNotText = 80131;       // 非常错误： (serious error:) %1 the element
// Text resources (80132: %1 the dictionary).
inline constexpr int kMsgDictionaryIsTextFile = 80132;
inline constexpr int kMsgTextDictionaryNotLoaded = 80133;
inline constexpr int kMsgConversionDictionaryNotLoaded = 80134;
inline constexpr int kMsgTextFileUnchanged = 80135;
inline constexpr int kMsgNothingWritten = 80136;
// A VB or Unicode scan whose texts the code page cannot hold wrote UTF-8.
inline constexpr int kMsgWrittenAsUtf8 = 80140;
// Replace found no entry of the comparison file in the program: %1 kind,
// %2 comparison file, %3 program file.
inline constexpr int kMsgNothingVerified = 80141;
// Scan output: %1 the comparison file.
inline constexpr int kMsgOutputIsProgram = 80142;      // it is the program file or its backup: refused
inline constexpr int kMsgAskKeepTranslations = 80143;  // it holds translations: keep it as its backup?
inline constexpr int kMsgTranslationsKept = 80144;     // %1 the backup it was kept as
inline constexpr int kMsgScanNotWritten = 80145;       // the question was answered Cancel
inline constexpr int kMessageNotATextFile = 80146;     // %1 the text file (it holds zero bytes)
// Restore to the original: %1 the original (PROGRAM.orig).
inline constexpr int kMsgNoOriginal = 80147;
inline constexpr int kMsgOriginalRestored = 80148;
inline constexpr int kMsgCannotKeepOriginal = 80149;  // %1 the original, after the copy's own failure
// Rewrites: %1 the file.
inline constexpr int kMsgFileReadOnly = 80160;  // no write permission: refused
inline constexpr int kMsgFileInUse = 80161;     // another run holds it
// A file read whole: %1 the file, %2 its size, %3 the largest size read.
inline constexpr int kMsgFileTooLarge = 80150;
// Start-up without settings: %1 the settings file in the program folder;
// then, when there is a per-user folder, 80152 with %1 the copy looked for there.
inline constexpr int kMsgSettingsFileMissing = 80151;
inline constexpr int kMsgNoUserSettingsCopy = 80152;

inline constexpr int kCoreMessageNumbers[] = {
    kMsgVBScanDone, kMsgVBUnreadable, kMsgUnicodeScanDone, kMsgUnicodeUnreadable, kMsgAsciiScanDone,
    kMsgAsciiUnreadable, kMsgDelphiScanDone, kMsgDelphiUnreadable,
    kMsgReplaceDone, kMsgEditFailed, kMsgNoProgramToTest, kMsgRestored, kMsgNoBackup,
    kMsgSplitFailed, kMsgSplitFailedPartWay, kMsgSplitFailedAdvice, kMsgSplitDone, kMsgSplitItemsFailed,
    kMsgSplitItemsFailedPartWay, kMsgSplitItemsFailedAdvice, kMsgSplitItemsDone, kMsgFirstSideFileMissing,
    kMsgFirstSideFileMissingEnd, kMsgSecondSideFileMissing, kMsgSecondSideFileMissingEnd, kMsgSideFilesMissing,
    kMsgMergeFailed, kMsgMergeFailedPartWay, kMsgMergeFailedAdvice, kMsgMergeDone, kMsgItemsFileMissing,
    kMsgItemsFileMissingEnd, kMsgTranslationsFileMissing, kMsgTranslationsFileMissingEnd, kMsgItemFilesMissing,
    kMsgMergeItemsFailed, kMsgMergeItemsFailedPartWay, kMsgMergeItemsFailedAdvice, kMsgMergeItemsDone,
    kMsgClearedPredefined, kMsgClearedEmptyLines, kMsgClearedIdentical, kMsgUpgradeDone, kMsgConvertedToEscaped,
    kMsgConvertedToPlain, kMsgClearedUnaligned,
    kMessageGeneralTextSearched, kMessageGeneralTextReplaced, kMessageTextSearched, kMessageTextReplaced,
    kMessageDictionary1Name, kMessageDictionary2Name,
    kMsgProgramBoxEmpty, kMsgComparisonBoxEmpty, kMsgProgramFileMissing, kMsgComparisonFileMissing,
    kMsgCorrectProgramInputs, kMsgDictionaryBoxEmpty, kMsgMemoryComparisonBoxEmpty, kMsgDictionaryFileMissing,
    kMsgMemoryComparisonFileMissing, kMsgCorrectComparisonInputs,
    kMsgHeaderBeyondEnd, kMsgNoSections, kMsgManySectionsBefore, kMsgManySectionsAfter, kMsgNoPeSignature,
    kMsgErrorNumber, kMsgCannotOpen, kMsgCannotRead, kMsgCannotCreateTemporary, kMsgCannotWrite, kMsgCannotFlush,
    kMsgCannotReplace, kMsgNotRegularFile, kMsgBackupIsFolder, kMsgCannotReplaceBackup, kMsgCannotBackUp,
    kMsgEarlierBackupKeptAs, kMsgOldContentKeptAs, kMsgNoProgramToStart, kMsgCannotStart, kMsgCannotStartInFolder,
    kMsgProcessNotCreated, kMsgCannotOpenDocument, kMsgIniBadSection, kMsgIniBadKey, kMsgIniValueLineBreak,
    kMsgIniValueNotInCodePage, kMsgUnknownCodePage, kMsgNoProgramFileNamed, kMsgProgramFileEmpty,
    kMsgProgramFileTooLarge, kMsgPeFieldPastEnd, kMsgPeSectionPastEnd, kMsgPeSignatureMissing, kMsgPeSectionCount,
    kMsgOutOfMemory, kMsgUnexpectedError, kMsgCommandStopped, kMsgProgramUnchanged, kMsgProgramAndBackupUnchanged,
    kMsgCannotRestore, kMsgSideFileShortOfTexts, kMsgSideFileShortOfTranslations, kMsgSideFileCutEntry,
    kMsgNoMethodSelected, kMsgDivisorNotPositive, kMsgImportNotText, kMsgDictionaryIsTextFile,
    kMsgTextDictionaryNotLoaded, kMsgConversionDictionaryNotLoaded, kMsgTextFileUnchanged, kMsgNothingWritten,
    kMsgWrittenAsUtf8, kMsgNothingVerified, kMsgOutputIsProgram, kMsgAskKeepTranslations, kMsgTranslationsKept,
    kMsgScanNotWritten, kMessageNotATextFile, kMsgNoOriginal, kMsgOriginalRestored,
    kMsgCannotKeepOriginal, kMsgFileTooLarge, kMsgSettingsFileMissing, kMsgNoUserSettingsCopy, kMsgFileReadOnly,
    kMsgFileInUse,
};

}  // namespace tralkin
