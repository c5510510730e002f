// Writes the three character table files the pointer-driven Unicode search
// modes read ("UniCodeGBK", "UniCodeBIG5", "UniCodeChinese" in Tralkin.ini)
// into the folder given as the only argument.
//
// A table is a bitmap of 65536 bits, most significant bit first in each
// byte; bit k belongs to the code unit k XOR 0x8000 (the classic signed
// 16-bit index), so the first 4096 bytes cover U+8000-U+FFFF.
#include <unicode/uchar.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

#include "config/messages.h"
#include "extract/string_readers.h"
#include "text/codepage.h"
#include "text/unicode.h"

namespace {

using tralkin::CodePage;
using Bitmap = std::array<std::uint8_t, tralkin::kCharTableFileSize>;

Bitmap Build(const std::function<bool(char16_t)>& allowed) {
    Bitmap bitmap{};
    for (std::uint32_t unit = 0; unit < 65536; ++unit) {
        if (!allowed(static_cast<char16_t>(unit))) continue;
        const std::uint32_t bit = tralkin::CharTableBit(static_cast<char16_t>(unit));
        bitmap[bit >> 3] |= static_cast<std::uint8_t>(0x80u >> (bit & 7));
    }
    return bitmap;
}

bool IsSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }
bool IsPrivateUse(char16_t u) { return u >= 0xE000 && u <= 0xF8FF; }
bool IsControl(char16_t u) { return u < 0x20 || (u >= 0x7F && u <= 0x9F); }

// The unit survives a trip through the code page (and is no substitute character).
bool Representable(const CodePage& code_page, char16_t unit) {
    // The user-defined areas of both code pages map to private use: no text there.
    if (IsSurrogate(unit) || IsPrivateUse(unit) || unit < 0x80) return false;
    const std::u16string text(1, unit);
    const std::string bytes = code_page.Encode(text);
    return bytes != "?" && code_page.Decode(bytes) == text;
}

bool Write(const std::filesystem::path& file, const Bitmap& bitmap) {
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bitmap.data()), static_cast<std::streamsize>(bitmap.size()));
        if (!out) {
            std::cerr << "make_chartables: cannot write " << temporary << '\n';
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::cerr << "make_chartables: cannot rename " << temporary << " to " << file << ": " << ec.message() << '\n';
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_chartables OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    tralkin::Status error;
    const auto gbk = CodePage::Open("936", &error);
    const auto big5 = CodePage::Open("950", &error);
    if (!gbk || !big5) {
        // A build step has no language files: the number and its pieces say it.
        std::cerr << "make_chartables: code page missing: "
                  << tralkin::ToUtf8(tralkin::MessageTable().Render(error.message)) << '\n';
        return 1;
    }

    // Chinese text of either code page, and the printable ASCII with tab, CR and LF.
    const Bitmap gbk_table = Build([&](char16_t u) {
        if ((u >= 0x20 && u < 0x7F) || u == '\t' || u == '\r' || u == '\n') return true;
        return Representable(*gbk, u) || Representable(*big5, u);
    });
    // The unified Han characters of the BMP, CJK punctuation and the full-width forms.
    const Bitmap han_table = Build([](char16_t u) {
        return u_hasBinaryProperty(u, UCHAR_UNIFIED_IDEOGRAPH) || (u >= 0x3000 && u <= 0x303F) ||
               (u >= 0xFF00 && u <= 0xFFEF);
    });
    // Everything but controls, surrogates and private use.
    const Bitmap open_table = Build([](char16_t u) { return !IsControl(u) && !IsSurrogate(u) && !IsPrivateUse(u); });

    std::filesystem::create_directories(folder);
    const bool ok = Write(folder / "UniCodeGBK.tab", gbk_table) && Write(folder / "UniCodeBIG5.tab", han_table) &&
                    Write(folder / "UniCodeChinese.tab", open_table);
    return ok ? 0 : 1;
}
