/*
 * Wraps one ICU converter so that Windows-style ANSI code-page bytes and UTF-16 text convert both
 * ways. Open turns a number, an ICU name or the user's locale (through NameForLocale) into
 * candidate converter names, opens the first that works, installs callbacks that turn unmappable
 * input into "?", and records the lead bytes, whether the converter is UTF-8 and whether ASCII
 * maps to itself. The result sits in an Impl that becomes const once built and is shared by every
 * copy of the CodePage. Encode, EncodeExact and Decode lock the Impl's mutex around each use of
 * the converter; pure ASCII input takes a fast path that needs neither lock nor converter.
 */
#include "text/codepage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "core/message_numbers.h"
#include "text/unicode.h"

namespace tralkin {
namespace {

// Windows ANSI code pages and the ICU tables that match Windows' own
// conversion (the "-2000" tables carry the Windows mappings, not the
// IBM or standards-body variants).
struct CodePageName {
    int number;
    const char* icu_name;
};
// A number found here opens only its listed table, so "1252" opens "windows-1252". A number
// missing from the table is tried under three name prefixes instead, in Open.
constexpr CodePageName kWindowsTables[] = {
    {874, "windows-874-2000"},   {932, "ibm-943_P15A-2003"},  // ICU's Windows-31J (Shift-JIS as Windows has it)
    {936, "windows-936-2000"},   {949, "windows-949-2000"},  {950, "windows-950-2000"},
    {1250, "windows-1250"},      {1251, "windows-1251"},     {1252, "windows-1252"},
    {1253, "windows-1253"},      {1254, "windows-1254"},     {1255, "windows-1255"},
    {1256, "windows-1256"},      {1257, "windows-1257"},     {1258, "windows-1258"},
    {65001, "UTF-8"},
};

// One "?" per character that cannot be encoded: a single byte in every code
// page, so the byte length of an encoded text never exceeds what the caller
// budgeted for a plain ASCII substitute.
void FromUnicodeQuestionMark(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                             UChar32, UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
    *err = U_ZERO_ERROR;
    // Clearing the error first makes ICU continue after the substitute instead of ending the
    // conversion. The byte is written straight to the output and does not pass through the code
    // page's mapping.
    ucnv_cbFromUWriteBytes(args, "?", 1, 0, err);
}

// One "?" per byte sequence the code page cannot decode, so a text read from a
// program and written back in the same code page gives the same bytes as the
// program holds wherever it could be decoded.
void ToUnicodeQuestionMark(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                           UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR) return;
    *err = U_ZERO_ERROR;
    const UChar question = u'?';
    // As on the encoding side, the cleared error lets decoding go on after each bad sequence.
    ucnv_cbToUWriteUChars(args, &question, 1, 0, err);
}

// Lowercases ASCII letters byte by byte. The cast to unsigned char keeps std::tolower defined for
// bytes of 128 and above, which would otherwise be negative chars.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "1252" is all digits; "cp1252" and "" are not, so Open treats them as converter names.
bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Once Open finishes, only the mutex and the state behind the converter pointer change, and both
// are touched only under the lock.
struct CodePage::Impl {
    std::string name;
    mutable std::mutex mutex;   // UConverter keeps state and is not thread-safe
    UConverter* converter = nullptr;
    // Stays all false unless the converter is DBCS or MBCS.
    std::array<bool, 256> lead_bytes{};
    bool ascii_compatible = false;
    bool utf8 = false;

    // Runs when the last CodePage sharing this Impl goes away, so the converter is closed exactly
    // once.
    ~Impl() {
        if (converter) ucnv_close(converter);
    }
};

CodePage::CodePage(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
// Copies share the Impl and so the converter and its mutex; a copy opens nothing new.
CodePage::CodePage(const CodePage&) = default;
CodePage& CodePage::operator=(const CodePage&) = default;
CodePage::CodePage(CodePage&&) noexcept = default;
CodePage& CodePage::operator=(CodePage&&) noexcept = default;
CodePage::~CodePage() = default;

std::optional<CodePage> CodePage::Open(std::string_view name, Status* error) {
    std::string requested(name);
    if (requested.empty()) {
        const char* locale = nullptr;
        // The first non-empty variable wins, so LC_ALL overrides LC_CTYPE, which overrides LANG.
        // With none set, NameForLocale("") finds no language and gives "1252".
        for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* value = std::getenv(var);
            if (value && *value) {
                locale = value;
                break;
            }
        }
        requested = NameForLocale(locale ? locale : "");
    }
    std::vector<std::string> candidates;
    if (AllDigits(requested)) {
        const long number = std::strtol(requested.c_str(), nullptr, 10);
        for (const auto& entry : kWindowsTables) {
            if (entry.number == number) candidates.emplace_back(entry.icu_name);
        }
        // A number missing from the table, such as "437", tries "windows-437", then "cp437", then
        // "ibm-437".
        if (candidates.empty()) {
            candidates.push_back("windows-" + requested);
            candidates.push_back("cp" + requested);
            candidates.push_back("ibm-" + requested);
        }
    } else {
        candidates.push_back(requested);
    }

    UConverter* converter = nullptr;
    UErrorCode status = U_ZERO_ERROR;
    // A candidate that fails is closed if ICU handed back a converter anyway. After the loop,
    // status holds the last failure, which the error message reports.
    for (const std::string& candidate : candidates) {
        status = U_ZERO_ERROR;
        converter = ucnv_open(candidate.c_str(), &status);
        if (U_SUCCESS(status) && converter) break;
        if (converter) ucnv_close(converter);
        converter = nullptr;
    }
    if (!converter) {
        if (error) *error = Status::Fail(kMsgUnknownCodePage, {FromUtf8(requested), FromUtf8(u_errorName(status))});
        return std::nullopt;
    }

    auto impl = std::make_shared<Impl>();
    impl->converter = converter;
    status = U_ZERO_ERROR;
    // The name ICU reports for the opened converter, which need not match the candidate text.
    impl->name = ucnv_getName(converter, &status);
    // The "?" callbacks are installed once here, so Encode and Decode substitute unmappable input
    // instead of failing on it.
    ucnv_setFromUCallBack(converter, FromUnicodeQuestionMark, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(converter, ToUnicodeQuestionMark, nullptr, nullptr, nullptr, &status);
    const UConverterType type = ucnv_getType(converter);
    impl->utf8 = type == UCNV_UTF8;
    // Only these converter types have lead bytes. For single-byte code pages and UTF-8, and when
    // the query fails, IsLeadByte stays false for every byte.
    if (type == UCNV_DBCS || type == UCNV_MBCS) {
        UBool starters[256] = {};
        status = U_ZERO_ERROR;
        ucnv_getStarters(converter, starters, &status);
        if (U_SUCCESS(status)) {
            for (int b = 0; b < 256; ++b) impl->lead_bytes[b] = starters[b] != 0;
        }
    }
    // ASCII text may skip the converter only where ASCII maps to itself both ways.
    {
        UChar ascii[128];
        char expected[128];
        for (int i = 0; i < 128; ++i) ascii[i] = static_cast<UChar>(i), expected[i] = static_cast<char>(i);
        // The buffers are larger than 128 so that a converter that lengthens ASCII shows up as n
        // or m differing from 128 instead of as an overflow.
        char encoded[512];
        UChar decoded[256];
        status = U_ZERO_ERROR;
        // The converter is not shared yet, so no lock is needed here.
        const int32_t n = ucnv_fromUChars(converter, encoded, sizeof encoded, ascii, 128, &status);
        UErrorCode status2 = U_ZERO_ERROR;
        const int32_t m = ucnv_toUChars(converter, decoded, 256, expected, 128, &status2);
        impl->ascii_compatible = U_SUCCESS(status) && U_SUCCESS(status2) && n == 128 && m == 128 &&
                                 std::equal(encoded, encoded + 128, expected) &&
                                 std::equal(decoded, decoded + 128, ascii);
    }
    // From here on the Impl is const for every holder.
    return CodePage(std::shared_ptr<const Impl>(std::move(impl)));
}

CodePage CodePage::Default1252() {
    // A function-local static is built once, even when the first calls come from several threads.
    // Each caller gets a copy that shares the one converter.
    static const CodePage kCp1252 = *Open("1252");
    return kCp1252;
}

// Worked cases: "zh_TW.UTF-8" loses ".utf-8", leaving language "zh" and territory "tw", which
// gives "950". "sr_RS@latin" has modifier "latin", so it is not Cyrillic and gives "1250". "C"
// lowercases to language "c", which matches nothing and gives "1252".
std::string CodePage::NameForLocale(std::string_view locale) {
    // "ll_TT.charset@modifier", also "ll-TT".
    std::string text = Lower(locale);
    std::string modifier;
    if (auto at = text.find('@'); at != std::string::npos) {
        modifier = text.substr(at + 1);
        text.resize(at);
    }
    if (auto dot = text.find('.'); dot != std::string::npos) text.resize(dot);
    // After this, "zh-Hant-TW" reads "zh_hant_tw", whose territory "hant_tw" starts with "hant"
    // and so selects "950".
    std::replace(text.begin(), text.end(), '-', '_');
    // With no underscore, find gives npos and the whole text is the language.
    std::string language = text.substr(0, text.find('_'));
    std::string territory;
    if (auto us = text.find('_'); us != std::string::npos) territory = text.substr(us + 1);

    if (language == "zh") {
        if (territory == "tw" || territory == "hk" || territory == "mo" || territory == "hant" ||
            territory.rfind("hant", 0) == 0)
            return "950";
        return "936";
    }
    if (language == "ja") return "932";
    if (language == "ko") return "949";
    if (language == "th") return "874";
    if (language == "sr" || language == "bs" || language == "uz" || language == "az") {
        // Serbian and Bosnian default to Cyrillic on glibc unless "@latin";
        // Uzbek and Azerbaijani the other way round.
        const bool cyrillic = (language == "sr" || language == "bs") ? modifier != "latin"
                                                                     : modifier == "cyrillic";
        if (language == "uz" || language == "az") {
            if (!cyrillic) return language == "az" ? "1254" : "1252";
            return "1251";
        }
        // Bosnian takes "1250" whatever its script; only Serbian in Cyrillic takes "1251".
        return cyrillic && language == "sr" ? "1251" : "1250";
    }
    static const std::pair<const char*, const char*> kByLanguage[] = {
        {"ru", "1251"}, {"uk", "1251"}, {"bg", "1251"}, {"be", "1251"}, {"mk", "1251"},
        {"kk", "1251"}, {"ky", "1251"}, {"tt", "1251"}, {"mn", "1251"}, {"ba", "1251"},
        {"pl", "1250"}, {"cs", "1250"}, {"sk", "1250"}, {"hu", "1250"}, {"hr", "1250"},
        {"ro", "1250"}, {"sl", "1250"}, {"sq", "1250"}, {"el", "1253"}, {"tr", "1254"},
        {"he", "1255"}, {"iw", "1255"}, {"yi", "1255"}, {"ar", "1256"}, {"fa", "1256"},
        {"ur", "1256"}, {"et", "1257"}, {"lv", "1257"}, {"lt", "1257"}, {"vi", "1258"},
    };
    // The table is searched in order; the first matching language wins.
    for (const auto& [lang, number] : kByLanguage) {
        if (language == lang) return number;
    }
    // Languages with no entry, the empty locale included, fall back to Windows 1252.
    return "1252";
}

std::string CodePage::Encode(std::u16string_view text) const {
    // The fast path copies each code unit into one byte. This is right only because
    // ascii_compatible proved that ASCII encodes to itself.
    if (impl_->ascii_compatible &&
        std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
        return std::string(text.begin(), text.end());
    }
    std::lock_guard lock(impl_->mutex);
    // The size is the largest byte count per character times the UTF-16 length, plus slack. If it
    // still overflows, the loop below grows the buffer.
    std::string out(text.size() * static_cast<std::size_t>(ucnv_getMaxCharSize(impl_->converter)) + 8, '\0');
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = ucnv_fromUChars(impl_->converter, out.data(), static_cast<int32_t>(out.size()),
                                          reinterpret_cast<const UChar*>(text.data()),
                                          static_cast<int32_t>(text.size()), &status);
        // On overflow ICU returns the full length it needs, so one retry with that size is enough.
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(n) + 8);
            continue;
        }
        // U_SUCCESS also accepts ICU's warning for output it could not null-terminate. A real
        // failure gives an empty string.
        out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0);
        return out;
    }
}

std::string CodePage::AsUnambiguousUtf8(std::string_view written) const {
    // An empty result tells the caller to keep the bytes as they are; whenever this function
    // converts, its result starts with the mark.
    if (IsUtf8() || DetectTextForm(written) != TextForm::kUtf8) return {};
    return ToUtf8WithMark(written);
}

std::string CodePage::ToUtf8WithMark(std::string_view written) const {
    // The bytes are decoded in this code page, with "?" for bad sequences, and then re-encoded, so
    // the texts stay the same and only the bytes change.
    return std::string(kUtf8Bom) + ToUtf8(Decode(written));
}

std::optional<std::string> CodePage::EncodeExact(std::u16string_view text) const {
    if (impl_->ascii_compatible &&
        std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
        return std::string(text.begin(), text.end());
    }
    std::lock_guard lock(impl_->mutex);
    // Stop at the first character without a round-trip mapping, then put
    // the substituting callback of Encode back.
    UConverterFromUCallback old_action = nullptr;
    const void* old_context = nullptr;
    UErrorCode status = U_ZERO_ERROR;
    // The old callback and its context are saved so the "?" substitution can be put back below.
    ucnv_setFromUCallBack(impl_->converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, &old_action, &old_context, &status);
    std::string out(text.size() * static_cast<std::size_t>(ucnv_getMaxCharSize(impl_->converter)) + 8, '\0');
    status = U_ZERO_ERROR;
    // With the stop callback, the first character that has no mapping makes status fail, and the
    // result is nothing.
    const int32_t n = ucnv_fromUChars(impl_->converter, out.data(), static_cast<int32_t>(out.size()),
                                      reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                                      &status);
    // A stopped conversion can leave state behind in the converter; the reset keeps it from
    // leaking into the next Encode.
    ucnv_reset(impl_->converter);
    UErrorCode restore = U_ZERO_ERROR;
    ucnv_setFromUCallBack(impl_->converter, old_action, old_context, nullptr, nullptr, &restore);
    // The callback is restored before this return, so a failure here does not leave Encode in stop
    // mode.
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::u16string CodePage::Decode(std::string_view bytes) const {
    if (impl_->ascii_compatible &&
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::u16string(bytes.begin(), bytes.end());
    }
    std::lock_guard lock(impl_->mutex);
    // Two code units per byte is a first guess; the overflow branch grows the buffer to ICU's
    // reported length if needed.
    std::u16string out(bytes.size() * 2 + 8, u'\0');
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(impl_->converter, reinterpret_cast<UChar*>(out.data()),
                                        static_cast<int32_t>(out.size()), bytes.data(),
                                        static_cast<int32_t>(bytes.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(static_cast<std::size_t>(n) + 8);
            continue;
        }
        out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0);
        return out;
    }
}

// A uint8_t index always lies within the 256-entry table.
bool CodePage::IsLeadByte(std::uint8_t b) const { return impl_->lead_bytes[b]; }
bool CodePage::IsUtf8() const { return impl_->utf8; }
const std::string& CodePage::Name() const { return impl_->name; }

}  // namespace tralkin
