#include "textres/text_resources.h"

#include <algorithm>
#include <functional>
#include <system_error>
#include <utility>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "core/file_rewrite.h"
#include "core/input_file.h"
#include "core/message_args.h"
#include "text/linefile.h"
#include "text/strutil.h"
#include "text/unicode.h"

namespace tralkin {
namespace {

// The reason, then on a line of its own what it means for the user's files.
CommandResult Failed(Message why, int consequence) {
    why.AddText(u"\n").Add(consequence);
    return CommandResult::Failed(std::move(why));
}

// Clears the shared table however a replacement ends: it holds the text
// dictionary only while a replacement runs.
class TableClearer {
public:
    explicit TableClearer(HashTable& table) : table_(table) {}
    ~TableClearer() { table_.清除(); }
    TableClearer(const TableClearer&) = delete;
    TableClearer& operator=(const TableClearer&) = delete;

private:
    HashTable& table_;
};

// An entry of the text dictionary as the searches write it. A key or content
// that is empty cannot be stored: readers skip empty lines, so it would pair
// every later key with the wrong content. Such an entry has nothing to
// translate (an empty content) or could never be looked up (an empty key), so
// it is left out.
bool WriteEntry(LineWriter& writer, std::u16string_view key, std::u16string_view content) {
    if (key.empty() || content.empty()) return false;
    writer.WriteLine(u"");
    writer.WriteLine(key);
    writer.WriteLine(content);
    return true;
}

using EntryExtractor = std::function<void(std::u16string_view line, LineWriter& writer, std::int64_t& entries)>;

CommandResult RunSearch(const CommandState& state, int done_message, const EntryExtractor& extract) {
    // Naming the text file itself as the dictionary would replace the text
    // by its own extract.
    std::error_code ignored;
    if (std::filesystem::equivalent(state.ProgramFileName, state.ComparisonFileName, ignored))
        return CommandResult::Failed(Message::Number(kMsgDictionaryIsTextFile, {Quoted(state.ComparisonFileName)}));
    std::string bytes;
    if (Status s = ReadWholeFile(state.ProgramFileName, bytes); !s.ok()) return Failed(s.message, kMsgNothingWritten);
    // A program file given by mistake would give a dictionary of its bytes
    // (written over the translator's); text files hold no zero bytes.
    if (bytes.find('\0') != std::string::npos)
        return CommandResult::Failed(Message::Number(kMessageNotATextFile, {Quoted(state.ProgramFileName)}));
    LineReader reader;
    reader.OpenBytes(std::move(bytes), state.code_page);
    // A text file that came as UTF-8 gives a dictionary in the same form, so
    // texts outside the code page survive the round trip.
    LineWriter writer(state.code_page, reader.Form());
    std::int64_t entries = 0;
    std::u16string line;
    while (reader.Next(line)) extract(line, writer, entries);
    // A dictionary already there may hold translations: it is kept as its backup.
    std::error_code ec;
    const bool keep = std::filesystem::is_regular_file(state.ComparisonFileName, ec);
    const Status written = keep ? RewriteWithBackup(state.ComparisonFileName, writer.Bytes())
                                : WriteFileAtomic(state.ComparisonFileName, writer.Bytes());
    if (!written.ok()) return Failed(written.message, kMsgNothingWritten);
    CommandResult result = CommandResult::Done(Message::Number(done_message));
    if (keep) result.backup_file = BackupNameFor(state.ComparisonFileName);
    result.entries_written = entries;
    return result;
}

using LineConverter = std::function<std::u16string(std::u16string_view line)>;

// The common frame of the replacements: the dictionary is already in the
// table; every line of the text file is converted and the new file replaces
// the old one, which is kept as the backup.
CommandResult RewriteTextFile(const CommandState& state, int done_message, const LineConverter& convert,
                              std::int64_t pairs_read) {
    FileLock lock;
    if (Status held = lock.Acquire(state.ProgramFileName); !held.ok()) return Failed(held.message, kMsgTextFileUnchanged);
    LineReader reader;
    if (Status s = reader.Open(state.ProgramFileName, state.code_page); !s.ok())
        return Failed(s.message, kMsgTextFileUnchanged);
    LineWriter writer(state.code_page, reader.Form());
    std::int64_t changed = 0;
    std::u16string line;
    while (reader.Next(line)) {
        std::u16string converted = convert(line);
        if (converted != line) ++changed;
        writer.WriteLine(converted);
    }
    if (Status s = RewriteWithBackup(state.ProgramFileName, writer.Bytes()); !s.ok())
        return Failed(s.message, kMsgTextFileUnchanged);
    CommandResult result = CommandResult::Done(Message::Number(done_message));
    result.backup_file = BackupNameFor(state.ProgramFileName);
    result.entries_read = pairs_read;
    result.entries_translated = changed;
    return result;
}

// Loads the dictionary of a replacement; a failure stops the command before
// the text file is touched. `what` says which dictionary it is: the text
// dictionary or a conversion dictionary.
CommandResult LoadOrFail(const CommandState& state, HashTable& table, std::size_t& longest_key_length,
                         std::size_t& pairs, int what) {
    if (Status s = LoadTextDictionary(state.ComparisonFileName, state.code_page, table, longest_key_length, &pairs);
        !s.ok()) {
        return Failed(Message::Number(what).AddText(u"\n").Append(s.message), kMsgTextFileUnchanged);
    }
    return CommandResult::Done({});
}

// Key and content lookup shared by the INI and colon replacements.
std::u16string ReplaceValue(std::u16string_view line, std::u16string_view separator, std::u16string_view key_prefix,
                            HashTable& table) {
    std::vector<std::u16string> pieces = Split(separator, line, 2);
    std::u16string content = table.内容(std::u16string(key_prefix) + pieces[0]);
    if (content.empty()) return std::u16string(line);
    return pieces[0] + std::u16string(separator) + content;
}

}  // namespace

int ClassifyIniLine(std::u16string_view line, std::u16string& current_ini_section) {
    if (line.empty()) return kLineEmpty;
    if (line.front() == u';') return kLineComment;
    if (line.front() == u'[' && line.back() == u']') {
        current_ini_section = std::u16string(line);
        return kLineSection;
    }
    if (line.find(u'=') != std::u16string_view::npos) return kLineKey;
    return kLineOther;
}

int ClassifyColonLine(std::u16string_view line) {
    if (line.empty()) return kLineEmpty;
    if (line.find(u':') != std::u16string_view::npos) return kLineHoldsColon;
    return kLineNoColon;
}

Status LoadTextDictionary(const std::filesystem::path& dictionary, const CodePage& code_page, HashTable& table,
                          std::size_t& longest_key_length, std::size_t* pairs) {
    table.清除();
    longest_key_length = 0;
    if (pairs) *pairs = 0;
    LineReader reader;
    if (Status s = reader.Open(dictionary, code_page); !s.ok()) return s;
    std::u16string line;
    std::u16string key;
    bool have_key = false;
    while (reader.Next(line)) {
        if (line.empty()) continue;
        if (!have_key) {
            key = std::move(line);
            line.clear();
            have_key = true;
            continue;
        }
        if (key.size() > longest_key_length) longest_key_length = key.size();
        table.新增(std::move(key), std::move(line));
        line.clear();
        key.clear();
        have_key = false;
        if (pairs) ++*pairs;
    }
    // A key without content at the end of the file is dropped, and does not
    // count towards the longest key either.
    return Status::Ok();
}

std::u16string SubstituteLongestMatch(std::u16string_view line, HashTable& table, std::size_t longest_key_length) {
    const std::size_t n = line.size();
    const std::size_t m = std::min(n, longest_key_length);
    std::u16string result;
    result.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        std::size_t matched = 0;
        for (std::size_t k = std::min(m, n - i); k >= 1; --k) {
            std::u16string content = table.内容(line.substr(i, k));
            if (!content.empty()) {
                result += content;
                matched = k;
                break;
            }
        }
        if (matched == 0) {
            result += line[i];
            matched = 1;
        }
        i += matched;
    }
    return result;
}

std::u16string MoveHotkey(std::u16string_view line) {
    const std::size_t amp = line.find(u'&');
    if (amp == std::u16string_view::npos) return std::u16string(line);
    const std::size_t hk_pos = amp + 1;
    if (hk_pos >= line.size() || line[hk_pos] == u'&') return std::u16string(line);

    // The hotkey is one character: a surrogate pair stays whole.
    char32_t hk = line[hk_pos];
    std::size_t hk_units = 1;
    if (U16_IS_LEAD(line[hk_pos]) && hk_pos + 1 < line.size() && U16_IS_TRAIL(line[hk_pos + 1])) {
        hk = U16_GET_SUPPLEMENTARY(line[hk_pos], line[hk_pos + 1]);
        hk_units = 2;
    }
    // "File(&F)" is already converted; moving it again would give "File(F)(&F)".
    if (amp > 0 && line[amp - 1] == u'(' && hk_pos + hk_units < line.size() && line[hk_pos + hk_units] == u')')
        return std::u16string(line);

    std::u16string marker = u"(&";
    const UChar32 upper = u_toupper(static_cast<UChar32>(hk));
    if (upper > 0xFFFF) {
        marker += static_cast<char16_t>(U16_LEAD(upper));
        marker += static_cast<char16_t>(U16_TRAIL(upper));
    } else {
        marker += static_cast<char16_t>(upper);
    }
    marker += u')';

    std::u16string text = Join(u"", Split(u"&", line, -1));
    const std::size_t p1 = text.find(u"...");
    const std::size_t p2 = text.find(u"\\t");
    const std::size_t insert_at = std::min({p1, p2, text.size()});
    text.insert(insert_at, marker);
    return text;
}

std::filesystem::path ConversionDictionaryPath(const std::filesystem::path& app_dir, const MessageTable& messages,
                                               std::int32_t format) {
    return AppPath(app_dir, messages.Text(format == kTextFormatDictionary2 ? kMessageDictionary2Name
                                                                          : kMessageDictionary1Name));
}

CommandResult ExtractGeneralText(const CommandState& state) {
    return RunSearch(state, kMessageGeneralTextSearched,
                     [](std::u16string_view line, LineWriter& writer, std::int64_t& entries) {
                         if (WriteEntry(writer, line, line)) ++entries;
                     });
}

CommandResult ExtractIniText(const CommandState& state) {
    std::u16string current_ini_section;
    return RunSearch(state, kMessageTextSearched,
                     [&current_ini_section](std::u16string_view line, LineWriter& writer, std::int64_t& entries) {
                         if (ClassifyIniLine(line, current_ini_section) != kLineKey) return;
                         std::vector<std::u16string> pieces = Split(u"=", line, 2);
                         if (WriteEntry(writer, current_ini_section + pieces[0], pieces[1])) ++entries;
                     });
}

CommandResult ExtractColonText(const CommandState& state) {
    return RunSearch(state, kMessageTextSearched,
                     [](std::u16string_view line, LineWriter& writer, std::int64_t& entries) {
                         if (ClassifyColonLine(line) != kLineHoldsColon) return;
                         std::vector<std::u16string> pieces = Split(u":", line, 2);
                         if (WriteEntry(writer, pieces[0], pieces[1])) ++entries;
                     });
}

CommandResult ApplyGeneralText(const CommandState& state, HashTable& table) {
    TableClearer clearer(table);
    std::size_t longest = 0, pairs = 0;
    if (CommandResult r = LoadOrFail(state, table, longest, pairs, kMsgTextDictionaryNotLoaded); !r.ok) return r;
    return RewriteTextFile(
        state, kMessageGeneralTextReplaced,
        [&table](std::u16string_view line) {
            if (line.empty()) return std::u16string();
            std::u16string content = table.内容(line);
            return content.empty() ? std::u16string(line) : content;
        },
        static_cast<std::int64_t>(pairs));
}

CommandResult ApplyIniText(const CommandState& state, HashTable& table) {
    TableClearer clearer(table);
    std::size_t longest = 0, pairs = 0;
    if (CommandResult r = LoadOrFail(state, table, longest, pairs, kMsgTextDictionaryNotLoaded); !r.ok) return r;
    std::u16string current_ini_section;
    return RewriteTextFile(
        state, kMessageTextReplaced,
        [&table, &current_ini_section](std::u16string_view line) {
            if (ClassifyIniLine(line, current_ini_section) != kLineKey) return std::u16string(line);
            return ReplaceValue(line, u"=", current_ini_section, table);
        },
        static_cast<std::int64_t>(pairs));
}

CommandResult ApplyColonText(const CommandState& state, HashTable& table) {
    TableClearer clearer(table);
    std::size_t longest = 0, pairs = 0;
    if (CommandResult r = LoadOrFail(state, table, longest, pairs, kMsgTextDictionaryNotLoaded); !r.ok) return r;
    return RewriteTextFile(
        state, kMessageTextReplaced,
        [&table](std::u16string_view line) {
            if (ClassifyColonLine(line) != kLineHoldsColon) return std::u16string(line);
            return ReplaceValue(line, u":", u"", table);
        },
        static_cast<std::int64_t>(pairs));
}

CommandResult ApplyConversionDictionary(const CommandState& state, HashTable& table) {
    TableClearer clearer(table);
    std::size_t longest = 0, pairs = 0;
    if (CommandResult r = LoadOrFail(state, table, longest, pairs, kMsgConversionDictionaryNotLoaded); !r.ok)
        return r;
    return RewriteTextFile(
        state, kMessageTextReplaced,
        [&table, longest](std::u16string_view line) { return SubstituteLongestMatch(line, table, longest); },
        static_cast<std::int64_t>(pairs));
}

CommandResult ConvertHotkeys(const CommandState& state) {
    return RewriteTextFile(state, kMessageTextReplaced, [](std::u16string_view line) { return MoveHotkey(line); },
                           -1);
}

CommandResult SearchText(const CommandState& state) {
    switch (state.TextResourceFormat) {
        case kTextFormatGeneral: return ExtractGeneralText(state);
        case kTextFormatIni: return ExtractIniText(state);
        case kTextFormatColon: return ExtractColonText(state);
        default: return CommandResult::Done({});
    }
}

CommandResult ReplaceText(const CommandState& state) {
    HashTable table;
    return ReplaceText(state, table);
}

CommandResult ReplaceText(const CommandState& state, HashTable& table) {
    switch (state.TextResourceFormat) {
        case kTextFormatGeneral: return ApplyGeneralText(state, table);
        case kTextFormatIni: return ApplyIniText(state, table);
        case kTextFormatColon: return ApplyColonText(state, table);
        case kTextFormatDictionary1:
        case kTextFormatDictionary2: return ApplyConversionDictionary(state, table);
        case kTextFormatHotkeys: {
            TableClearer clearer(table);
            return ConvertHotkeys(state);
        }
        default: return CommandResult::Done({});
    }
}

}  // namespace tralkin
