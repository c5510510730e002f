// Page 13: search Delphi strings.
#include "shell/pages/page_table.h"

namespace tralkin {

PageRow SearchDelphiPage() {
    SearchPageRow page;
    page.kind = StringKind::kDelphi;
    page.layout.program = {19, 20003, 20000};
    page.layout.comparison = {20, 20004, 20001};
    page.menu = {"SearchDelphiAscII", 20096, "Ctrl+D", "Spi", 2};
    page.button = {"查找Delphi字串", 20002};        // 查找Delphi字串 (search Delphi strings)
    page.mode_list = {"Delphi字串查找模式", 40006};  // Delphi字串查找模式 (Delphi string search mode)
    page.mode_is_flag = true;
    return SearchPage(page);
}

}  // namespace tralkin
