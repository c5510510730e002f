/*
 * Takes a comparison file apart into two side files and rebuilds it, by one of three methods
 * chosen by index. Each split goes through RunSplit, which passes the file's non-empty lines
 * alternately as the first and second line of an entry to the method's callback, then writes both
 * side files whole. Each merge first reports missing side files, opens both and picks a merged
 * text form. It then pairs lines one to one (offsets, items) or interleaves whole entries by
 * position (fit), and writes the comparison file only once its loop ends. One MethodMessages row
 * per method supplies suffixes and message numbers.
 */
#include "memory/split_merge.h"

#include <optional>
#include <vector>

#include "text/numeric.h"
#include "core/file_rewrite.h"
#include "core/message_args.h"
#include "core/message_numbers.h"
#include "memory/dictionary_upgrade.h"
#include "memory/memory_files.h"
#include "text/linefile.h"
#include "text/unicode.h"

namespace tralkin {

using memory_detail::NextNonEmpty;

namespace {

constexpr char16_t kLineBreak[] = u"\n";

// Message numbers of one method: the notice for missing side files and the
// failure and success messages of its split and merge.
struct MethodMessages {
    std::u16string_view first_suffix;
    std::u16string_view second_suffix;
    // Each pair is the text placed before and after the side file's name in the missing-file
    // notice.
    int missing_first[2];
    int missing_second[2];
    int missing_end;
    // The three message numbers of a failure, in order; the cause from the Status follows them.
    int split_failed[3];
    int split_done;
    int merge_failed[3];
    int merge_done;
};

constexpr MethodMessages kByOffsets = {
    u".off", u".dic", {kMsgFirstSideFileMissing, kMsgFirstSideFileMissingEnd},
    {kMsgSecondSideFileMissing, kMsgSecondSideFileMissingEnd}, kMsgSideFilesMissing,
    {kMsgSplitFailed, kMsgSplitFailedPartWay, kMsgSplitFailedAdvice}, kMsgSplitDone,
    {kMsgMergeFailed, kMsgMergeFailedPartWay, kMsgMergeFailedAdvice}, kMsgMergeDone};

constexpr MethodMessages kByItems = {
    u".1", u".2", {kMsgItemsFileMissing, kMsgItemsFileMissingEnd},
    {kMsgTranslationsFileMissing, kMsgTranslationsFileMissingEnd}, kMsgItemFilesMissing,
    {kMsgSplitItemsFailed, kMsgSplitItemsFailedPartWay, kMsgSplitItemsFailedAdvice}, kMsgSplitItemsDone,
    {kMsgMergeItemsFailed, kMsgMergeItemsFailedPartWay, kMsgMergeItemsFailedAdvice}, kMsgMergeItemsDone};

// The split by fit speaks in the words of the split by offsets.
constexpr MethodMessages WithSuffixes(MethodMessages m, std::u16string_view first, std::u16string_view second) {
    // Only the suffixes change; every message number stays that of the base row.
    m.first_suffix = first;
    m.second_suffix = second;
    return m;
}

// The index matches the method number taken by SplitComparisonFile and MergeComparisonFile: 0
// offsets, 1 items, 2 fit.
constexpr MethodMessages kMethods[] = {kByOffsets, kByItems, WithSuffixes(kByOffsets, u".ok", u".not")};

CommandResult SplitFailed(const MethodMessages& m, const Status& why) {
    Message message;
    // Each of the three failure messages goes on its own line, then the cause from `why` on a last
    // line.
    message.Add(m.split_failed[0]).AddText(kLineBreak).Add(m.split_failed[1]).AddText(kLineBreak).Add(m.split_failed[2]);
    message.AddText(kLineBreak).Append(why.message);
    return CommandResult::Failed(std::move(message));
}

CommandResult MergeFailed(const MethodMessages& m, const Status& why) {
    Message message;
    message.Add(m.merge_failed[0]).AddText(kLineBreak).Add(m.merge_failed[1]).Add(m.merge_failed[2]);
    message.AddText(kLineBreak).Append(why.message);
    return CommandResult::Failed(std::move(message));
}

// What is wrong with a side file: `number` names the file as %1.
Status SideFileFailure(int number, const std::filesystem::path& file) { return Status::Fail(number, {Quoted(file)}); }

// Reads the comparison file's non-empty lines pairwise and hands them to the
// method, which writes its two side files; then both files are replaced.
using SplitEntry = std::function<void(const std::u16string* first, const std::u16string* second,
                                      LineWriter& side1, LineWriter& side2)>;

CommandResult RunSplit(const CommandState& state, const MethodMessages& m, const SplitEntry& on_line) {
    const std::filesystem::path& file = state.ComparisonFileName;
    LineReader in;
    if (Status opened = in.Open(file, state.code_page); !opened.ok()) return SplitFailed(m, opened);
    LineWriter side1(state.code_page, in.Form());
    LineWriter side2(state.code_page, in.Form());
    std::u16string line;
    bool expecting_first = true;
    while (NextNonEmpty(in, line)) {
        if (expecting_first) on_line(&line, nullptr, side1, side2);
        else on_line(nullptr, &line, side1, side2);
        expecting_first = !expecting_first;
    }
    // The first side file is written in full before the second is tried; if the second write
    // fails, the first has already been written and the result is still a failure.
    if (Status s = WriteFileAtomic(SideFileName(file, m.first_suffix), side1.Bytes()); !s.ok()) return SplitFailed(m, s);
    if (Status s = WriteFileAtomic(SideFileName(file, m.second_suffix), side2.Bytes()); !s.ok()) return SplitFailed(m, s);
    return CommandResult::Done(Message::Number(m.split_done));
}

// Merge steps 1 and 2: a notice naming every missing side file.
std::optional<CommandResult> MissingSideFiles(const CommandState& state, const MethodMessages& m) {
    Message notice;
    // `check` adds nothing for a side file that exists. An error inside exists() also counts as
    // missing, since the error_code overload returns false then.
    auto check = [&](std::u16string_view suffix, const int (&numbers)[2]) {
        const std::filesystem::path side = SideFileName(state.ComparisonFileName, suffix);
        std::error_code ec;
        if (std::filesystem::exists(side, ec)) return;
        // Each missing file adds its opening message, its path, its closing message and a line
        // break, so one notice can name both files.
        notice.Add(numbers[0]).AddText(side.u16string()).Add(numbers[1]).AddText(kLineBreak);
    };
    check(m.first_suffix, m.missing_first);
    check(m.second_suffix, m.missing_second);
    // With both files present the notice stays empty and the merge goes on; otherwise the closing
    // message ends it.
    if (notice.Empty()) return std::nullopt;
    notice.Add(m.missing_end);
    return CommandResult::Failed(std::move(notice));
}

struct SideFiles {
    LineReader first;
    LineReader second;
    std::filesystem::path first_name;
    std::filesystem::path second_name;
};

Status OpenSideFiles(const CommandState& state, const MethodMessages& m, SideFiles& files) {
    files.first_name = SideFileName(state.ComparisonFileName, m.first_suffix);
    files.second_name = SideFileName(state.ComparisonFileName, m.second_suffix);
    if (Status s = files.first.Open(files.first_name, state.code_page); !s.ok()) return s;
    return files.second.Open(files.second_name, state.code_page);
}

// Either side file in UTF-8 makes the merged file UTF-8 (with the mark when
// either had one): a name.off of plain digits must not push the texts of its
// name.dic through a code page that cannot hold them.
TextForm MergedForm(const SideFiles& files) {
    // Example: a .off in the code page and a .dic in UTF-8 with a mark give UTF-8 with a mark;
    // both in the code page give the code page.
    const TextForm a = files.first.Form(), b = files.second.Form();
    if (a == TextForm::kUtf8Bom || b == TextForm::kUtf8Bom) return TextForm::kUtf8Bom;
    if (a == TextForm::kUtf8 || b == TextForm::kUtf8) return TextForm::kUtf8;
    return TextForm::kCodePage;
}

// MergeOffsets and MergeItems: per line of the first side file, `second_lines`
// lines of the second, taken exactly as they come (empty lines included).
CommandResult MergeLineByLine(const CommandState& state, const MethodMessages& m, int second_lines,
                              std::u16string_view joiner) {
    if (auto missing = MissingSideFiles(state, m)) return *missing;
    SideFiles files;
    if (Status s = OpenSideFiles(state, m, files); !s.ok()) return MergeFailed(m, s);
    LineWriter out(state.code_page, MergedForm(files));
    std::u16string head;
    std::u16string text;
    std::u16string translation;
    // The first side file drives the loop, so it ends with that file's last line, and lines left
    // over in the second file are not read.
    while (files.first.Next(head)) {
        if (second_lines == 2 && !files.second.Next(text))
            return MergeFailed(m, SideFileFailure(kMsgSideFileShortOfTexts, files.second_name));
        if (!files.second.Next(translation))
            return MergeFailed(m, SideFileFailure(kMsgSideFileShortOfTranslations, files.second_name));
        // Each rebuilt entry is an empty line, the key line and the translation line, the layout
        // that the splits and ReadEntryBlock read back.
        out.WriteLine(u"");
        // Offsets: head "120" and text "Open" give "120:Open". Items writes the head unchanged,
        // since only one second-file line is taken per entry.
        out.WriteLine(second_lines == 2 ? head + std::u16string(joiner) + text : head);
        out.WriteLine(translation);
    }
    if (Status s = WriteFileAtomic(state.ComparisonFileName, out.Bytes()); !s.ok()) return MergeFailed(m, s);
    return CommandResult::Done(Message::Number(m.merge_done));
}

struct EntryBlock {
    // position is the key MergeByPosition sorts by; first and second are the entry's two lines as
    // read.
    std::int64_t position = 0;
    std::u16string first;
    std::u16string second;
};

// kTruncated: a first line was read, but the end came before a second one.
enum class BlockRead { kEntry, kEnd, kTruncated };

// ReadEntryBlock: the next entry of an open comparison file (empty lines
// skipped); its position is 0 in a dictionary file, else the leading number
// of the text before the first ":".
BlockRead ReadEntryBlock(LineReader& in, bool dictionary_file, EntryBlock& block) {
    if (!NextNonEmpty(in, block.first)) return BlockRead::kEnd;
    if (dictionary_file) {
        block.position = 0;
    } else {
        // With no colon the whole line is parsed; "120:Open" hands "120" to NumericInt64.
        const std::size_t colon = block.first.find(u':');
        block.position = NumericInt64(colon == std::u16string::npos
                                          ? std::u16string_view(block.first)
                                          : std::u16string_view(block.first).substr(0, colon));
    }
    // A first line without a second one is reported as a cut entry rather than dropped.
    if (!NextNonEmpty(in, block.second)) return BlockRead::kTruncated;
    return BlockRead::kEntry;
}

void WriteEntry(LineWriter& out, const EntryBlock& block) {
    out.WriteLine(u"");
    out.WriteLine(block.first);
    out.WriteLine(block.second);
}

}  // namespace

// The suffix goes after the whole name, extension included: "a.txt" with ".off" gives "a.txt.off".
std::filesystem::path SideFileName(const std::filesystem::path& comparison, std::u16string_view suffix) {
    std::filesystem::path side = comparison;
    side += std::u16string(suffix);
    return side;
}

bool TranslationFits(std::u16string_view source, std::u16string_view translation, bool MeasureFitInBytes,
                     const CodePage& code_page) {
    // Without the byte measure, lengths are counted in UTF-16 code units: source "abc" and
    // translation "abcd" give 4 <= 3, which is false.
    if (!MeasureFitInBytes) return translation.size() <= source.size();
    // In bytes, both strings are encoded through the code page and the encoded sizes compared, so
    // the result can differ from the code-unit count.
    return code_page.Encode(translation).size() <= code_page.Encode(source).size();
}

CommandResult SplitOffsets(const CommandState& state) {
    return RunSplit(state, kMethods[0],
                    [](const std::u16string* first, const std::u16string* second, LineWriter& off, LineWriter& dic) {
                        if (first) {
                            const std::size_t colon = first->find(u':');
                            // substr(0, npos) keeps the whole line when there is no colon, and
                            // .dic then gets an empty line, so both files stay in step. "120:Open"
                            // gives "120" and "Open".
                            off.WriteLine(std::u16string_view(*first).substr(0, colon));
                            dic.WriteLine(colon == std::u16string::npos ? std::u16string_view()
                                                                        : std::u16string_view(*first).substr(colon + 1));
                        } else {
                            // The translation line goes only to .dic, so .dic holds two lines per
                            // entry against one in .off, the 1:2 ratio MergeOffsets reads back.
                            dic.WriteLine(*second);
                        }
                    });
}

CommandResult SplitItems(const CommandState& state) {
    return RunSplit(state, kMethods[1],
                    [](const std::u16string* first, const std::u16string* second, LineWriter& one, LineWriter& two) {
                        // Items: first lines go to name.1 and second lines to name.2, one line
                        // each per entry.
                        if (first) one.WriteLine(*first);
                        else two.WriteLine(*second);
                    });
}

CommandResult SplitByFit(const CommandState& state, bool MeasureFitInBytes) {
    // The dictionary flag is handed to PairKey with the held first line when the fit is measured.
    const bool dictionary = IsDictionaryFile(state.ComparisonFileName);
    std::u16string remembered;
    return RunSplit(state, kMethods[2],
                    [&](const std::u16string* first, const std::u16string* second, LineWriter& ok, LineWriter& no) {
                        if (first) {
                            // The first line is held until its second line arrives; a last first
                            // line with no partner writes nothing to either file.
                            remembered = *first;
                            return;
                        }
                        const bool fits = TranslationFits(PairKey(remembered, dictionary), *second,
                                                          MeasureFitInBytes, state.code_page);
                        LineWriter& out = fits ? ok : no;
                        // The whole entry, empty line first, goes to name.ok when the translation
                        // fits and to name.not otherwise, so each side file keeps the
                        // comparison-file layout.
                        out.WriteLine(u"");
                        out.WriteLine(remembered);
                        out.WriteLine(*second);
                    });
}

// Two name.dic lines per name.off line, joined to it by a colon.
CommandResult MergeOffsets(const CommandState& state) { return MergeLineByLine(state, kMethods[0], 2, u":"); }

// One name.2 line per name.1 line, with the head written unchanged.
CommandResult MergeItems(const CommandState& state) { return MergeLineByLine(state, kMethods[1], 1, u""); }

CommandResult MergeByPosition(const CommandState& state) {
    const MethodMessages& m = kMethods[2];
    if (auto missing = MissingSideFiles(state, m)) return *missing;
    const bool dictionary = IsDictionaryFile(state.ComparisonFileName);
    SideFiles files;
    if (Status s = OpenSideFiles(state, m, files); !s.ok()) return MergeFailed(m, s);
    LineWriter out(state.code_page, MergedForm(files));

    // One pending entry per input. A flag marks it, rather than position -1,
    // so an entry with a negative position is neither lost nor stalls the merge.
    struct Input {
        LineReader* reader;
        const std::filesystem::path* name;
        EntryBlock block;
        bool pending = false;
        bool at_end = false;
    };
    // ok reads name.ok and no reads name.not; both start with nothing pending.
    Input ok{&files.first, &files.first_name, {}};
    Input no{&files.second, &files.second_name, {}};
    for (;;) {
        // Each pass refills only an input whose entry was just written, so each input holds at
        // most one entry.
        for (Input* input : {&ok, &no}) {
            if (input->pending || input->at_end) continue;
            switch (ReadEntryBlock(*input->reader, dictionary, input->block)) {
                case BlockRead::kEntry: input->pending = true; break;
                case BlockRead::kEnd: input->at_end = true; break;
                case BlockRead::kTruncated:
                    return MergeFailed(m, SideFileFailure(kMsgSideFileCutEntry, *input->name));
            }
        }
        Input* next = nullptr;
        // Example: ok at 10 and no at 4 write the name.not entry first; the name.ok entry stays
        // pending for the next round.
        if (ok.pending && no.pending) next = ok.block.position < no.block.position ? &ok : &no;  // ties: name.not first
        else if (ok.pending) next = &ok;
        else if (no.pending) next = &no;
        else break;
        WriteEntry(out, next->block);
        next->pending = false;
    }
    // This is reached only once both inputs end, and a cut entry returns before it, so only a
    // complete merge replaces the comparison file.
    if (Status s = WriteFileAtomic(state.ComparisonFileName, out.Bytes()); !s.ok()) return MergeFailed(m, s);
    return CommandResult::Done(Message::Number(m.merge_done));
}

CommandResult SplitComparisonFile(const CommandState& state, std::int32_t method, bool MeasureFitInBytes) {
    switch (method) {
        case 0: return SplitOffsets(state);
        case 1: return SplitItems(state);
        case 2: return SplitByFit(state, MeasureFitInBytes);
        // Any index other than 0, 1 or 2 returns a failure and touches no file.
        default: return CommandResult::Failed(Message::Number(kMsgNoMethodSelected));
    }
}

CommandResult MergeComparisonFile(const CommandState& state, std::int32_t method) {
    switch (method) {
        case 0: return MergeOffsets(state);
        case 1: return MergeItems(state);
        case 2: return MergeByPosition(state);
        default: return CommandResult::Failed(Message::Number(kMsgNoMethodSelected));
    }
}

}  // namespace tralkin
