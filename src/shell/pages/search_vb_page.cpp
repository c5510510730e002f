// Page 0: search VB strings.
#include "shell/pages/page_table.h"

namespace tralkin {

PageRow SearchVBPage() {
    SearchPageRow page;
    page.kind = StringKind::kVB;
    page.layout.program = {0, 20076, 20073};
    page.layout.comparison = {1, 20077, 20075};
    page.menu = {"SearchStr", 20093, "Ctrl+B", "Spi", 0};
    page.button = {"查找", 20074};         // 查找 (search)
    page.mode_list = {"查找模式", 40000};  // 查找模式 (search mode)
    page.mode_is_flag = true;
    return SearchPage(page);
}

}  // namespace tralkin
