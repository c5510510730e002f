/*
 * Reads and writes INI files line by line, keeping each line's bytes and ending so that a write
 * changes only the lines it touches. LoadDocument splits the file into Line records and decodes
 * each one as UTF-8 or in the code page. ParseLine marks each line as a section header, a key pair
 * or other. FindSection, SectionEnd and FindKey search that list, comparing names without regard
 * to case. Reads return the value as SeenValue cuts it, or the default; writes check the names and
 * the value, edit or insert lines, re-encode them and replace the whole file. IniModule keeps a
 * current file and section, reads a per-user copy when one exists, and when a write fails it
 * copies the file there and retries.
 */
#include "config/ini.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <system_error>

#include "config/settings.h"
#include "core/file_rewrite.h"
#include "core/input_file.h"
#include "core/message_args.h"
#include "core/message_numbers.h"
#include "text/unicode.h"

namespace tralkin {

namespace {

// CR and LF are not blanks here, because lines are split at them before parsing.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; }

// Returns a view into the caller's text, so the text must outlive the result; ParseLine copies
// names and values into strings before storing them.
std::u16string_view Trim(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Profile names are compared without regard to case.
bool SameName(std::u16string_view a, std::u16string_view b) {
    // ICU requires the status to start at U_ZERO_ERROR; if the comparison fails, the names count
    // as different.
    UErrorCode status = U_ZERO_ERROR;
    const int result = u_strCaseCompare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                        static_cast<int32_t>(b.size()), U_FOLD_CASE_DEFAULT, &status);
    return U_SUCCESS(status) && result == 0;
}

// A value as the classic 511-character buffer shows it: cut at its first NUL,
// at most 510 code units (a surrogate pair is not split).
std::u16string SeenValue(std::u16string_view value) {
    // Example: a value of 600 units whose 510th unit is a high surrogate is cut to 509 units, so
    // the pair is dropped whole instead of being split.
    const auto nul = value.find(u'\0');
    if (nul != std::u16string_view::npos) value = value.substr(0, nul);
    if (value.size() > kIniValueMax) {
        std::size_t cut = kIniValueMax;
        if (value[cut - 1] >= 0xD800 && value[cut - 1] <= 0xDBFF) --cut;
        value = value.substr(0, cut);
    }
    return std::u16string(value);
}

// kOther covers blank lines, ';' comments, lines without '=' and lines whose key trims to nothing.
enum class LineKind { kOther, kSection, kPair };

// `bytes` and `ending` are written back unchanged for every line a write does not touch, so
// untouched lines keep their exact encoding.
struct Line {
    std::string bytes;   // as in the file, without its line end
    std::string ending;  // "\r\n", "\n", "\r" or "" (last line without one)
    std::u16string text;
    LineKind kind = LineKind::kOther;
    std::u16string name;   // section or key name, trimmed
    std::u16string value;  // trimmed
    // WriteIniString keeps text[0, value_offset) when it replaces a value, so the key's spelling
    // and the blanks around '=' survive.
    std::size_t value_offset = 0;  // kPair: code units before the value in `text`
};

// The defaults describe a new file: UTF-8 without a byte-order mark, with CRLF line ends.
struct Document {
    bool utf8 = true;
    bool bom = false;
    std::string line_end = "\r\n";
    std::vector<Line> lines;
};

void ParseLine(Line& line) {
    const std::u16string_view trimmed = Trim(line.text);
    // Comments are recognised only after leading blanks are trimmed; a ';' later in a line is part
    // of the value.
    if (trimmed.empty() || trimmed.front() == u';') return;
    if (trimmed.front() == u'[') {
        std::u16string_view name = trimmed.substr(1);
        // The last ']' closes the name, so "[a]b]" names "a]b"; a header without ']' takes the
        // rest of the line, as "[abc" gives "abc".
        const auto close = name.rfind(u']');
        if (close != std::u16string_view::npos) name = name.substr(0, close);
        line.kind = LineKind::kSection;
        line.name = std::u16string(Trim(name));
        return;
    }
    // The first '=' splits the line, so "a=b=c" has key "a" and value "b=c".
    const auto eq = line.text.find(u'=');
    if (eq == std::u16string::npos) return;
    const std::u16string_view key = Trim(std::u16string_view(line.text).substr(0, eq));
    if (key.empty()) return;
    line.kind = LineKind::kPair;
    line.name = std::u16string(key);
    // For "key =  v" the '=' is at 4, start skips to 7 and value_offset becomes 7.
    std::size_t start = eq + 1;
    while (start < line.text.size() && IsBlank(line.text[start])) ++start;
    line.value_offset = start;
    line.value = std::u16string(Trim(std::u16string_view(line.text).substr(start)));
}

// Reads and parses `file`. A missing file is an empty UTF-8 document.
Status LoadDocument(const std::filesystem::path& file, const CodePage& code_page, Document& doc) {
    std::error_code ec;
    // A missing file gives an empty document and Ok; any other error from exists() fails the load
    // with its message.
    if (!std::filesystem::exists(file, ec)) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            return Status::Fail(kMsgCannotRead, {Quoted(file), FromUtf8(ec.message())});
        }
        return Status::Ok();
    }
    std::string bytes;
    Status read = ReadWholeFile(file, bytes);
    if (!read.ok()) return read;

    doc.bom = HasUtf8Bom(bytes);
    // A byte-order mark forces UTF-8 even if the rest is not valid UTF-8; otherwise the bytes must
    // validate.
    doc.utf8 = doc.bom || IsValidUtf8(bytes);
    std::string_view rest(bytes);
    if (doc.bom) rest.remove_prefix(3);
    bool line_end_known = false;
    while (!rest.empty()) {
        Line line;
        const auto end = rest.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            line.bytes = std::string(rest);
            rest = {};
        } else {
            line.bytes = std::string(rest.substr(0, end));
            // CRLF is one 2-byte ending; a lone CR or LF is 1 byte, and so is a CR that is the
            // file's last byte.
            const std::size_t end_len = (rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n') ? 2 : 1;
            line.ending = std::string(rest.substr(end, end_len));
            rest.remove_prefix(end + end_len);
            // The first line end seen becomes the ending of every new line, so added lines match
            // the file's style.
            if (!line_end_known) {
                doc.line_end = line.ending;
                line_end_known = true;
            }
        }
        // Each line is decoded separately, so a line end is never part of a decoded text.
        line.text = doc.utf8 ? FromUtf8(line.bytes) : code_page.Decode(line.bytes);
        ParseLine(line);
        doc.lines.push_back(std::move(line));
    }
    return Status::Ok();
}

// Index of the first header of `section`, or npos.
std::size_t FindSection(const Document& doc, std::u16string_view section) {
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        // Only the first header with a matching name counts; later sections of the same name are
        // seen by neither reads nor writes.
        if (doc.lines[i].kind == LineKind::kSection && SameName(doc.lines[i].name, section)) return i;
    }
    return std::string::npos;
}

// One past the last line of the section whose header is at `header`.
std::size_t SectionEnd(const Document& doc, std::size_t header) {
    // The header itself is skipped; the scan stops at the next header or at the end of the file.
    std::size_t i = header + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != LineKind::kSection) ++i;
    return i;
}

// Returns the first matching pair between the header and the next header, or npos.
std::size_t FindKey(const Document& doc, std::size_t header, std::u16string_view key) {
    const std::size_t end = SectionEnd(doc, header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (doc.lines[i].kind == LineKind::kPair && SameName(doc.lines[i].name, key)) return i;
    }
    return std::string::npos;
}

bool HasAny(std::u16string_view text, std::u16string_view chars) {
    return text.find_first_of(chars) != std::u16string_view::npos;
}

}  // namespace

// The exception text is always the fixed description; what failed travels separately in reason_.
IniWriteError::IniWriteError(Message reason) : std::runtime_error(Description()), reason_(std::move(reason)) {}

const char* IniWriteError::Description() { return "INI模块.INI属性写入.写入INI文件"; }

std::u16string ReadIniString(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                             std::u16string_view default_value, const CodePage& code_page) {
    Document doc;
    // A file that cannot be read yields the default, the same as a missing key.
    if (!LoadDocument(file, code_page, doc).ok()) return std::u16string(default_value);
    // Both names are trimmed, because ParseLine stores names trimmed.
    const std::u16string_view wanted_section = Trim(section);
    const std::u16string_view wanted_key = Trim(key);
    const std::size_t header = FindSection(doc, wanted_section);
    if (header == std::string::npos) return std::u16string(default_value);
    const std::size_t at = FindKey(doc, header, wanted_key);
    if (at == std::string::npos) return std::u16string(default_value);
    std::u16string value = SeenValue(doc.lines[at].value);
    // An empty value, or one that a NUL cuts to nothing, counts as missing and yields the default.
    if (value.empty()) return std::u16string(default_value);
    return value;
}

IniPairs ReadIniSection(const std::filesystem::path& file, std::u16string_view section, const CodePage& code_page) {
    IniPairs pairs;
    Document doc;
    // A file that cannot be read, or a missing section, gives an empty list.
    if (!LoadDocument(file, code_page, doc).ok()) return pairs;
    const std::size_t header = FindSection(doc, Trim(section));
    if (header == std::string::npos) return pairs;
    const std::size_t end = SectionEnd(doc, header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const Line& line = doc.lines[i];
        if (line.kind != LineKind::kPair) continue;
        // Each pair is compared with every pair kept so far, so duplicates are found without
        // regard to case.
        bool seen = false;
        for (const auto& [name, value] : pairs) {
            if (SameName(name, line.name)) {
                seen = true;
                break;
            }
        }
        // Only the first occurrence is kept, which is the one ReadIniString and WriteIniString
        // find.
        if (!seen) pairs.emplace_back(line.name, SeenValue(line.value));
    }
    return pairs;
}

Status WriteIniString(const std::filesystem::path& file, std::u16string_view section, std::u16string_view key,
                      std::u16string_view value, const CodePage& code_page) {
    const std::u16string_view new_section = Trim(section);
    const std::u16string_view new_key = Trim(key);
    // A line break (or a bracket, an equals sign) in a name or a value would
    // add or break lines of the file instead of writing one pair.
    if (new_section.empty() || HasAny(new_section, u"]\r\n")) {
        return Status::Fail(kMsgIniBadSection, {Quoted(file), std::u16string(new_section)});
    }
    // A key starting with '[' or ';' would be read back as a header or a comment, and the pair
    // would be lost.
    if (new_key.empty() || HasAny(new_key, u"=\r\n") || new_key.front() == u'[' || new_key.front() == u';') {
        return Status::Fail(kMsgIniBadKey, {Quoted(file), std::u16string(new_key)});
    }
    // Only line breaks are refused in a value; '=' and brackets in a value are stored as they are.
    if (HasAny(value, u"\r\n")) return Status::Fail(kMsgIniValueLineBreak, {Quoted(file), std::u16string(new_key)});

    Document doc;
    // A missing file loads as an empty UTF-8 document, so the write then creates it.
    Status loaded = LoadDocument(file, code_page, doc);
    if (!loaded.ok()) return loaded;

    auto encode = [&](std::u16string_view text) { return doc.utf8 ? ToUtf8(text) : code_page.Encode(text); };
    // A value that does not survive encoding and then decoding cannot be stored in a file kept in
    // the code page, so the write is refused before anything changes.
    if (!doc.utf8 && code_page.Decode(code_page.Encode(value)) != value) {
        return Status::Fail(kMsgIniValueNotInCodePage,
                            {Quoted(file), std::u16string(new_key), FromUtf8(code_page.Name())});
    }

    // Parsing the new line keeps its kind, name and value_offset consistent with the lines that
    // were loaded.
    auto make_line = [&](std::u16string text) {
        Line line;
        line.bytes = encode(text);
        line.text = std::move(text);
        line.ending = doc.line_end;
        ParseLine(line);
        return line;
    };
    std::u16string pair_text = std::u16string(new_key) + u"=" + std::u16string(value);

    const std::size_t header = FindSection(doc, new_section);
    if (header != std::string::npos) {
        const std::size_t at = FindKey(doc, header, new_key);
        if (at != std::string::npos) {
            // Keep the key as spelled in the file and the blanks before the value.
            Line& line = doc.lines[at];
            // Example: "Key = old  " becomes "Key = new"; the prefix up to value_offset stays, and
            // anything after the old value is dropped.
            std::u16string text = line.text.substr(0, line.value_offset) + std::u16string(value);
            // make_line uses the document's default ending, so the line's own ending is saved and
            // put back; a last line without an ending stays without one.
            std::string ending = line.ending;
            line = make_line(std::move(text));
            line.ending = ending;
        } else {
            // After the last non-blank line of the section.
            std::size_t insert_at = SectionEnd(doc, header);
            while (insert_at > header + 1 && Trim(doc.lines[insert_at - 1].text).empty()) --insert_at;
            // The loop stops at header + 1, so insert_at - 1 is at least the header itself. If
            // that line was the file's last and had no ending, it gets one so that the new pair
            // does not join it.
            if (doc.lines[insert_at - 1].ending.empty()) doc.lines[insert_at - 1].ending = doc.line_end;
            Line line = make_line(std::move(pair_text));
            doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(line));
        }
    } else {
        // A missing section is appended at the end of the file. It is preceded by a blank line
        // unless the last line is already blank.
        if (!doc.lines.empty()) {
            if (doc.lines.back().ending.empty()) doc.lines.back().ending = doc.line_end;
            if (!Trim(doc.lines.back().text).empty()) doc.lines.push_back(make_line(u""));
        }
        doc.lines.push_back(make_line(u"[" + std::u16string(new_section) + u"]"));
        doc.lines.push_back(make_line(std::move(pair_text)));
    }

    std::string bytes;
    // A file that had a byte-order mark keeps it; a new file gets none.
    if (doc.bom) bytes = kUtf8Bom;
    for (const Line& line : doc.lines) {
        bytes += line.bytes;
        bytes += line.ending;
    }
    // The whole file is rebuilt from the kept bytes and endings, then replaced in one atomic
    // write.
    return WriteFileAtomic(file, bytes);
}

IniModule::IniModule(std::filesystem::path app_dir, CodePage code_page)
    : app_dir_(std::move(app_dir)), code_page_(std::move(code_page)) {}

// ".ini" is matched without regard to case and written back in lower case, so "Tralkin.INI"
// becomes "Tralkin.ini" with section "Tralkin" when none is given.
void IniModule::SelectIniFile(std::u16string_view file_name, std::u16string_view section) {
    std::u16string name(file_name);
    if (name.size() >= 4 && SameName(std::u16string_view(name).substr(name.size() - 4), u".ini")) {
        name.resize(name.size() - 4);
    }
    file_ = AppPath(app_dir_, name + u".ini");
    section_ = section.empty() ? name : std::u16string(section);
}

std::filesystem::path IniModule::UserCopy() const {
    if (user_dir_.empty()) return {};
    // A file outside app_dir_ (relative path empty or starting with "..") is copied under its bare
    // file name.
    std::filesystem::path relative = file_.lexically_relative(app_dir_);
    if (relative.empty() || *relative.begin() == "..") relative = file_.filename();
    return user_dir_ / relative;
}

std::filesystem::path IniModule::ReadFile() const {
    std::filesystem::path copy = UserCopy();
    std::error_code ec;
    // Once the per-user copy exists it takes precedence for both reads and writes.
    if (!copy.empty() && std::filesystem::is_regular_file(copy, ec)) return copy;
    return file_;
}

std::u16string IniModule::ReadIniValue(std::u16string_view key, std::u16string_view default_value) const {
    return ReadIniString(ReadFile(), section_, key, default_value, code_page_);
}

void IniModule::WriteIniValue(std::u16string_view key, std::u16string_view value) {
    // The write goes to the per-user copy when one exists, otherwise to the program folder's file.
    const std::filesystem::path target = ReadFile();
    Status status = WriteIniString(target, section_, key, value, code_page_);
    if (status.ok()) return;
    const std::filesystem::path copy = UserCopy();
    // Without a user folder, or when the copy itself failed, there is nowhere else to write, so
    // the first error is thrown.
    if (copy.empty() || target == copy) throw IniWriteError(status.message);
    // Start the per-user copy from the program folder's file, then write there.
    std::error_code ec;
    // Any error from creating the folders is not checked here.
    std::filesystem::create_directories(copy.parent_path(), ec);
    std::string bytes;
    // A program-folder file that does not exist leaves `bytes` empty, so the copy starts as an
    // empty file.
    if (std::filesystem::exists(file_, ec) && !ReadWholeFile(file_, bytes).ok()) throw IniWriteError(status.message);
    // Both failures are told, each on a line of its own.
    Status copied = WriteFileAtomic(copy, bytes);
    if (!copied.ok()) throw IniWriteError(status.message.AddText(u"\n").Append(copied.message));
    // After this retry succeeds, ReadFile returns the copy, so later reads see the new value.
    Status retried = WriteIniString(copy, section_, key, value, code_page_);
    if (!retried.ok()) throw IniWriteError(status.message.AddText(u"\n").Append(retried.message));
}

// Reads the current section from the same file ReadIniValue uses.
IniPairs IniModule::ReadIniSectionPairs() const { return ReadIniSection(ReadFile(), section_, code_page_); }

}  // namespace tralkin
