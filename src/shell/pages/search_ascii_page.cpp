// Page 7: search ASCII strings, the page shown at start-up.
#include "shell/pages/page_table.h"

namespace tralkin {

PageRow SearchAsciiPage() {
    SearchPageRow page;
    page.kind = StringKind::kASCII;
    page.layout.program = {11, 20040, 20034};
    page.layout.comparison = {12, 20039, 20036};
    page.menu = {"SearchAsc", 20078, "Ctrl+A", "File", 0};
    page.button = {"查找ASCII", 20035};         // 查找ASCII (search ASCII)
    page.mode_list = {"ASCII查找模式", 40009};  // ASCII查找模式 (ASCII search mode)
    page.overlap = {"ASCII排除重叠项", 20116};  // ASCII排除重叠项 (ASCII exclude overlapping items)
    page.overlap_needs_pointers = true;
    return SearchPage(page);
}

}  // namespace tralkin
