/*
 * Maps a page to its comparison-file suffix: ".dic" for both text-resource pages, else its string
 * kind's, else empty.
 */
#include "config/pages.h"

#include "extract/string_kinds.h"

namespace tralkin {

std::u16string_view PageComparisonSuffix(int page) {
    if (page == kPageSearchText || page == kPageRepText) return u".dic";
    for (const StringKindRow& row : StringKinds())
        if (row.search_page == page) return row.suffix;
    return {};
}

}  // namespace tralkin
