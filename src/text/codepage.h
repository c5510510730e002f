// The system's ANSI code page: conversion between code-page bytes and UTF-16.
// A CodePage and its copies may be used from several threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/status.h"

namespace tralkin {

class CodePage {
public:
    // `name`: a Windows code page number ("936", "1252", ...) or an ICU
    // converter name ("UTF-8", "windows-936-2000"); empty: derived from the
    // user's locale (LC_ALL / LC_CTYPE / LANG) the way Windows assigns ANSI
    // code pages. Returns nothing (and sets *error: kMsgUnknownCodePage with
    // the name and the converter's reason) for an unknown name.
    static std::optional<CodePage> Open(std::string_view name, Status* error = nullptr);
    // Windows 1252.
    static CodePage Default1252();
    // "936" for zh_CN, "950" for zh_TW, ..., "1252" otherwise.
    static std::string NameForLocale(std::string_view locale);

    // Unmappable characters become "?" (one byte).
    [[nodiscard]] std::string Encode(std::u16string_view text) const;
    // The bytes when the code page holds every character of text as it is
    // (no "?", no best-fit stand-in); nothing otherwise.
    [[nodiscard]] std::optional<std::string> EncodeExact(std::u16string_view text) const;
    // Byte sequences the code page cannot map (a lone lead byte, say) become "?".
    [[nodiscard]] std::u16string Decode(std::string_view bytes) const;
    // True when b starts a two-byte character in this code page.
    [[nodiscard]] bool IsLeadByte(std::uint8_t b) const;
    [[nodiscard]] bool IsUtf8() const;
    // Bytes this code page wrote that a reader would take for UTF-8 (valid
    // UTF-8 with non-ASCII bytes, as an editor saves a file without a mark):
    // the same texts as UTF-8 with the mark, which reads back unambiguously.
    // Empty when the bytes read back as they are.
    [[nodiscard]] std::string AsUnambiguousUtf8(std::string_view written) const;
    // Bytes this code page wrote, as UTF-8 with the mark: the texts a reader
    // in this code page would find, now readable whatever they hold.
    [[nodiscard]] std::string ToUtf8WithMark(std::string_view written) const;
    [[nodiscard]] const std::string& Name() const;  // the ICU converter name

    CodePage(const CodePage&);
    CodePage& operator=(const CodePage&);
    CodePage(CodePage&&) noexcept;
    CodePage& operator=(CodePage&&) noexcept;
    ~CodePage();

private:
    struct Impl;
    explicit CodePage(std::shared_ptr<const Impl> impl);
    std::shared_ptr<const Impl> impl_;
};

}  // namespace tralkin
