// The pages of the main window and the facts about them both front ends need.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace tralkin {

// Page numbers, one page per command (page 11 holds three).
inline constexpr int kPageSearchStr = 0;          // search VB strings
inline constexpr int kPageReplaceStr = 1;         // replace
inline constexpr int kPageEditDic = 2;            // edit the comparison file
inline constexpr int kPageSplitDic = 3;           // split
inline constexpr int kPageJoinDic = 4;            // merge
inline constexpr int kPageTranNew = 5;            // translate new version
inline constexpr int kPageSearchUni = 6;          // search Unicode strings
inline constexpr int kPageSearchAsc = 7;          // search ASCII strings (the first page shown)
inline constexpr int kPageClearUnuse = 8;         // clear redundant items
inline constexpr int kPageSearchText = 9;         // search text resources
inline constexpr int kPageRepText = 10;           // replace text resources
inline constexpr int kPageProTest = 11;           // selective replace, restore, test
inline constexpr int kPageFormatConv = 12;        // format conversion
inline constexpr int kPageSearchDelphiAscII = 13;  // search Delphi strings

// The suffix the text-resource pages propose after the text file's name.
inline constexpr std::u16string_view kTextDictionarySuffix = u".dic";

}  // namespace tralkin
