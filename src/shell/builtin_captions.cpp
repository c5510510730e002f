// All built-in texts of the main window in one UTF-8 table.
#include "shell/builtin_captions.h"

#include <QComboBox>
#include <map>

#include "shell/language.h"

namespace tralkin {

namespace {

// A function-local static, built on the first call and shared by every lookup after; the language
// guarantees a single initialisation even with concurrent first callers. Keys are caption numbers
// grouped by page, menu captions start at 20078 and page descriptions at 30000. Values stay as raw
// UTF-8 bytes until a lookup converts them.
const std::map<int, const char*>& Captions() {
    static const std::map<int, const char*> table = {
        // Page 13: Delphi strings
        {20000, "浏览..."}, {20001, "选择..."}, {20002, "查找Delphi字串"},
        {20003, "程序文件名："}, {20004, "对照文件名："},
        // Page 12: format conversion
        {20006, "选择..."}, {20007, "格式转换"}, {20008, "对照文件名："},
        // Page 11: selective replace, restore, test
        {20013, "还 原"}, {20014, "测 试"}, {20015, "选择性替换"},
        {20016, "最小："}, {20017, "最大："}, {20122, "还原原始"},
        // Page 10: replace text resources
        {20018, "浏览..."}, {20019, "选择..."}, {20020, "替换文本资源"},
        {20021, "字典文件名："}, {20022, "文本文件名："},
        // Page 9: search text resources
        {20023, "选择..."}, {20024, "查找文本资源"}, {20025, "浏览..."},
        {20026, "字典文件名："}, {20027, "文本文件名："},
        // Page 8: clear redundant items
        {20028, "选择..."}, {20029, "清除冗余项"}, {20030, "对照文件名："},
        // Page 7: ASCII strings
        {20034, "浏览..."}, {20035, "查找ASCII"}, {20036, "选择..."},
        {20039, "对照文件名："}, {20040, "程序文件名："},
        // Page 6: Unicode strings
        {20046, "选择..."}, {20047, "查找UniCode"}, {20048, "浏览..."},
        {20051, "对照文件名："}, {20052, "程序文件名："},
        // Page 5: translate new version
        {20053, "选择..."}, {20054, "选择..."}, {20055, "翻译新版本"},
        {20056, "字典文件名："}, {20057, "对照文件名："},
        // Page 4: merge
        {20058, "合并对照文件"}, {20059, "选择..."}, {20060, "对照文件名："},
        // Page 3: split
        {20061, "选择..."}, {20062, "分割对照文件"}, {20063, "对照文件名："},
        // Page 2: edit
        {20064, "编辑对照文件"}, {20065, "选择..."}, {20066, "对照文件名："},
        // Page 1: replace
        {20067, "多余补空格"}, {20068, "替换字串"}, {20069, "选择..."}, {20070, "浏览..."},
        {20071, "对照文件名："}, {20072, "程序文件名："},
        // Page 0: VB strings
        {20073, "浏览..."}, {20074, "查找"}, {20075, "选择..."},
        {20076, "程序文件名："}, {20077, "对照文件名："},
        // Menus
        {20078, "查找ASCII字串(&A)"}, {20079, "文件(&F)"}, {20080, "查找UniCode字串(&U)"},
        {20082, "退出(&X)"}, {20083, "翻译新版本(&T)"}, {20084, "编辑(&E)"},
        {20086, "编辑对照文件(&E)"}, {20087, "分割对照文件(&S)"}, {20088, "合并对照文件(&J)"},
        {20090, "清除冗余项(&K)"}, {20092, "格式转换(&V)"}, {20093, "查找VB字串(&B)"},
        {20094, "特殊(&P)"}, {20096, "查找Delphi字串(&D)"}, {20098, "查找文本资源(&Q)"},
        {20099, "替换字串(&R)"}, {20100, "替换(&R)"}, {20102, "替换文本资源(&W)"},
        {20104, "测试(&T)"}, {20105, "使用简介"}, {20106, "帮助(&H)"},
        {20108, "公司主页(&I)"}, {20109, "产品主页(&P)"}, {20110, "技术支持(&S)"},
        {20112, "关于..."}, {20113, "语言(&L)"},
        {20116, "排除重叠项"}, {20117, "排除重叠项"}, {20118, ""},
        {20119, "FAQs"}, {20120, "工具(&T)"}, {20121, "设置(&O)..."},
        // Page descriptions
        {30000, "查找VB程序中的字串，写入对照文件。"},
        {30001, "把对照文件中的译文写回程序文件，原文件备份为 .bak。"},
        {30002, "用编辑器打开对照文件，翻译其中的译文行。"},
        {30003, "把对照文件分割为偏移量和翻译项两部分。"},
        {30004, "把分割后的文件合并回对照文件。"},
        {30005, "用旧版本的对照文件或字典文件翻译新版本的对照文件。"},
        {30006, "查找程序中的UniCode字串，写入对照文件。"},
        {30007, "查找程序中的ASCII字串，写入对照文件。"},
        {30008, "清除对照文件中的冗余项。"},
        {30009, "从文本资源文件中提取文本，写入文本字典。"},
        {30010, "把文本字典中的译文写回文本资源文件。"},
        {30011, "只替换指定范围内的项，以便找出出错的译文；还原或测试程序。"},
        {30012, "在两种对照文件格式之间转换。"},
        {30013, "查找Delphi程序中的字串，写入对照文件。"},
    };
    return table;
}

}  // namespace

QString BuiltinCaption(int number) {
    const auto& table = Captions();
    // Gaps in the numbering, such as 20005 or 20009 to 20012, and any number outside the table
    // give an empty QString. 20118 is present but maps to an empty text, so callers cannot tell
    // the two cases apart.
    auto it = table.find(number);
    // The UTF-8 conversion runs on every call, because the table keeps only the literals.
    return it == table.end() ? QString() : QString::fromUtf8(it->second);
}

// Some list numbers share one item list (40000 with 40006, 40002 with 40003, 40007 with 40008).
// Any number without a case, including caption numbers, gives an empty list.
QStringList BuiltinListItems(int number) {
    switch (number) {
    case 40000:
    case 40006:
        return {QStringLiteral("英文和符号"), QStringLiteral("非限制查找")};
    case 40001:
        return {QStringLiteral("VB字串"), QStringLiteral("UniCode"), QStringLiteral("ASCII"),
                QStringLiteral("Delphi字串")};
    case 40002:
    case 40003:
        return {QStringLiteral("偏移量方式"), QStringLiteral("翻译项方式")};
    case 40004:
        return {QStringLiteral("清除预定义项"), QStringLiteral("清除空行"), QStringLiteral("清除相同项"),
                QStringLiteral("非4倍地址"), QStringLiteral("非2倍地址")};
    case 40005:
        return {QStringLiteral("转为093版"), QStringLiteral("转为092版")};
    case 40007:
    case 40008:
        return {QStringLiteral("通用格式"), QStringLiteral("INI 格式"), QStringLiteral("冒号格式")};
    case 40009:
        return {QStringLiteral("英文和符号"), QStringLiteral("VA英文和符号"), QStringLiteral("VA非控制符"),
                QStringLiteral("VA非限制查找")};
    case 40010:
        return {QStringLiteral("英文和符号"), QStringLiteral("VA英文和符号"), QStringLiteral("VA中文(Big5、GB2312)"),
                QStringLiteral("VA统汉字"), QStringLiteral("VA非保留区"), QStringLiteral("VA非限制")};
    default:
        return {};
    }
}

void SetCaptionTag(QObject* control, int number) {
    // The tag is stored as a decimal string property and is set first, so a control has it even
    // when its number has no built-in text.
    control->setProperty("tag", QString::number(number));
    // Numbers from 40000 up are list numbers. Only a QComboBox receives their items; any other
    // control gets just the tag and keeps its current text.
    if (number >= 40000) {
        if (auto* list = qobject_cast<QComboBox*>(control)) FillList(list, {0, BuiltinListItems(number)});
    } else {
        // Below 40000 the built-in caption is applied as is, which is an empty text for a number
        // without one, e.g. 20005.
        ApplyControlText(control, BuiltinCaption(number));
    }
}

}  // namespace tralkin
