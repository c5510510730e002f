// INI files with the rules of the Windows profile functions: section and key
// names compared without regard to case, blanks around names and values
// ignored, at most 510 characters of a value seen, an empty value is the same
// as a missing key, writes create file, section and key as needed and keep
// every other line as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/status.h"
#include "text/codepage.h"

namespace tralkin {

inline constexpr std::size_t kIniValueMax = 510;  // the classic 511-character buffer

// The error a failed write raises: the fixed number and description, and
// what failed as a message for the front end to show.
class IniWriteError : public std::runtime_error {
public:
    static constexpr std::int32_t kNumber = static_cast<std::int32_t>(0x80040003);
    explicit IniWriteError(Message reason);
    const Message& Reason() const { return reason_; }
    // "INI模块.INI属性写入.写入INI文件"
    static const char* Description();

private:
    Message reason_;
};

// Plain reads and writes of one file. A file is read as UTF-8 when it is valid
// UTF-8 (with or without a byte-order mark), otherwise in the code page; it is
// written back in its own encoding (UTF-8 for a new file), through a temporary
// file and a rename.
[[nodiscard]] std::u16string ReadIniString(const std::filesystem::path& file, std::u16string_view section,
                                           std::u16string_view key, std::u16string_view default_value,
                                           const CodePage& code_page);
[[nodiscard]] Status WriteIniString(const std::filesystem::path& file, std::u16string_view section,
                                    std::u16string_view key, std::u16string_view value,
                                    const CodePage& code_page);

// Every key = value pair of the first section named `section`, in file order,
// values read as ReadIniString reads them; a key that occurs twice is listed
// once, with its first value (the one a read finds). Empty when the file or
// section is missing.
using IniPairs = std::vector<std::pair<std::u16string, std::u16string>>;
[[nodiscard]] IniPairs ReadIniSection(const std::filesystem::path& file, std::u16string_view section,
                                      const CodePage& code_page);

// The INI module: a current file and section that persist between calls.
class IniModule {
public:
    IniModule(std::filesystem::path app_dir, CodePage code_page);

    // Makes app_dir + file_name (+ ".ini" unless it already ends so) current;
    // section empty means file_name.
    void SelectIniFile(std::u16string_view file_name, std::u16string_view section);
    [[nodiscard]] std::u16string ReadIniValue(std::u16string_view key, std::u16string_view default_value) const;
    // Throws IniWriteError on failure.
    void WriteIniValue(std::u16string_view key, std::u16string_view value);
    // All pairs of the current section (see ReadIniSection).
    [[nodiscard]] IniPairs ReadIniSectionPairs() const;
    // The code page of files that are not UTF-8 (set once the "CodePage" key is known).
    void SetCodePage(CodePage code_page) { code_page_ = std::move(code_page); }

    // An installed program folder may not be writable: when a write there
    // fails, the file is copied under `dir` (same relative name) and written
    // there, and that per-user copy is read first from then on. Empty: writes
    // to the program folder only.
    void SetUserDir(std::filesystem::path dir) { user_dir_ = std::move(dir); }
    // The per-user copy of the current file (empty without a user folder).
    [[nodiscard]] std::filesystem::path UserCopy() const;
    // The file reads come from: the per-user copy when it exists.
    [[nodiscard]] std::filesystem::path ReadFile() const;

    [[nodiscard]] const std::filesystem::path& CurrentFile() const { return file_; }
    [[nodiscard]] const std::u16string& CurrentSection() const { return section_; }
    [[nodiscard]] const CodePage& GetCodePage() const { return code_page_; }

private:
    std::filesystem::path app_dir_;
    std::filesystem::path user_dir_;
    CodePage code_page_;
    std::filesystem::path file_;
    std::u16string section_;
};

}  // namespace tralkin
