#include "config/pages.h"

#include "text/unicode.h"

namespace tralkin {

std::u16string_view PageComparisonSuffix(int page) {
    switch (page) {
        case kPageSearchStr: return u".txt";
        case kPageSearchUni: return u".u.txt";
        case kPageSearchAsc: return u".a.txt";
        case kPageSearchText:
        case kPageRepText: return u".dic";
        case kPageSearchDelphiAscII: return u".d.txt";
        default: return {};
    }
}

ReplaceKind ReplaceKindForComparisonName(std::u16string_view comparison_name) {
    if (comparison_name.size() < 6) return ReplaceKind::kVB;
    std::u16string tail(comparison_name.substr(comparison_name.size() - 6));
    for (char16_t& c : tail) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    if (tail == u".u.txt") return ReplaceKind::kUnicode;
    if (tail == u".a.txt") return ReplaceKind::kASCII;
    if (tail == u".d.txt") return ReplaceKind::kDelphi;
    return ReplaceKind::kVB;
}

ReplaceKind ReplaceKindForComparisonFile(const std::filesystem::path& comparison_name) {
    return ReplaceKindForComparisonName(FromUtf8(comparison_name.string()));
}

}  // namespace tralkin
