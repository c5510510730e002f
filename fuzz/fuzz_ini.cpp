// libFuzzer target: the INI reader on arbitrary files, and a write followed
// by a read of the value written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/ini.h"
#include "fuzz_support.h"

using namespace tralkin;
using tralkin::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CodePage& code_page = tralkin::fuzz::BaseState().code_page;
    const auto file = tralkin::fuzz::ScratchFile("fuzz.ini", bytes);

    for (std::u16string_view section : {u"Normal", u"normal", u"English", u""}) {
        (void)ReadIniString(file, section, u"CodePage", u"default", code_page);
        (void)ReadIniString(file, section, u"80000", u"", code_page);
        for (const auto& [key, value] : ReadIniSection(file, section, code_page)) {
            Check(value.size() <= kIniValueMax);
            Check(!key.empty());
        }
    }
    // A value within the limits, without line breaks or surrounding blanks,
    // reads back as written whatever the file held before.
    const std::u16string value = u"Wert \u4e2d 1";
    if (WriteIniString(file, u"Normal", u"FuzzKey", value, code_page).ok())
        Check(ReadIniString(file, u"Normal", u"FuzzKey", u"", code_page) == value);
    return 0;
}
