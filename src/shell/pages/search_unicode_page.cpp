// Page 6: search Unicode strings.
#include "shell/pages/page_table.h"

namespace tralkin {

PageRow SearchUnicodePage() {
    SearchPageRow page;
    page.kind = StringKind::kUnicode;
    page.layout.program = {9, 20052, 20048};
    page.layout.comparison = {10, 20051, 20046};
    page.menu = {"SearchUni", 20080, "Ctrl+U", "File", 1};
    page.button = {"查找UniCode", 20047};         // 查找UniCode (search Unicode)
    page.mode_list = {"UniCode查找模式", 40010};  // UniCode查找模式 (Unicode search mode)
    page.overlap = {"UniCode排除重叠项", 20117};  // UniCode排除重叠项 (Unicode exclude overlapping items)
    return SearchPage(page);
}

}  // namespace tralkin
