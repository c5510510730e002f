/*
 * Reads the current language's file through IniModule and puts it onto a window's widgets. The
 * font settings go on every child widget. Each widget or action with a nonzero "tag" property gets
 * the value stored under that number, applied according to the control's kind. List values such as
 * "2,A,B,C" are parsed by ParseListValue into a position and items. ApplyLanguage ends by putting
 * the IniModule selection back on "Tralkin"/"Normal".
 */
#include "shell/language.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include "config/ini.h"
#include "text/numeric.h"
#include "config/settings.h"
#include "text/strutil.h"

namespace tralkin {

namespace {

std::u16string U16(const QString& s) { return s.toStdU16String(); }
QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

}  // namespace

ListValue ParseListValue(const QString& value) {
    ListValue list;
    // Splits on commas: the first piece is the position and the rest are items, so "2,A,B,C" gives
    // position 2 and items A, B, C. Items therefore cannot contain commas.
    const auto pieces = Split(u",", U16(value), 0);
    // No pieces at all leave the default position 0 and no items.
    if (pieces.empty()) return list;
    list.position = NumericInt32(pieces.front());
    for (std::size_t i = 1; i < pieces.size(); ++i) list.items << Q(pieces[i]);
    return list;
}

void FillList(QComboBox* list, const ListValue& value) {
    {
        // Clearing and filling under the blocker emit no currentIndexChanged. The index is parked
        // at -1 so that the later selection is a real change and emits once, even for position 0.
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(value.items);
        list->setCurrentIndex(-1);
    }
    // Out of range leaves no position selected, and no click runs.
    if (value.position >= 0 && value.position < list->count()) list->setCurrentIndex(value.position);
}

int TagNumber(const QObject* control) {
    const QVariant tag = control->property("tag");
    // A control without a tag property gives 0, the number ApplyLanguage treats as untagged.
    if (!tag.isValid()) return 0;
    return NumericInt32(U16(tag.toString()));
}

void ApplyControlText(QObject* control, const QString& text) {
    // Kinds are tried in this order. Combo boxes and list widgets take a list value and the other
    // kinds take plain text; any other object is left unchanged.
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        FillList(combo, ParseListValue(text));
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        const ListValue value = ParseListValue(text);
        list->clear();
        list->addItems(value.items);
        // The same range rule as FillList: a position outside the items selects no row.
        if (value.position >= 0 && value.position < list->count()) list->setCurrentRow(value.position);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        frame->setTitle(text);
    } else if (auto* action = qobject_cast<QAction*>(control)) {
        action->setText(text);
    }
}

void ApplyLanguage(QWidget* window, const SharedState& state, IniModule& ini) {
    const std::u16string name = state.CurLanguageName;
    ini.SelectIniFile(state.settings.LangDir + name, name);

    const QString font_name = Q(ini.ReadIniValue(u"FontName", u""));
    // Missing keys read as empty text. A size not above 0 or an empty name leaves the control's
    // own font size or family.
    const double font_size = NumericValue(ini.ReadIniValue(u"FontSize", u""));
    const int font_charset = NumericInt16(ini.ReadIniValue(u"FontCharset", u""));

    // findChildren returns descendants at any depth, but not the window itself.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // Symbol-font controls are skipped entirely, including the charset property.
        if (control->font().family() == QLatin1String(kSymbolFontFamily)) continue;
        QFont font = control->font();
        // Qt fonts have no character set; it is kept beside the font so the
        // choice stays visible. A name or size the platform cannot take is
        // skipped, control by control.
        control->setProperty("fontCharset", font_charset);
        if (font_size > 0) font.setPointSizeF(font_size);
        if (!font_name.isEmpty()) font.setFamily(font_name);
        control->setFont(font);
    }

    // Untagged controls are not looked up. The key read is the tag number as decimal text.
    auto apply_tagged = [&](QObject* control) {
        const int number = TagNumber(control);
        if (number == 0) return;
        ApplyControlText(control, Q(ini.ReadIniValue(QString::number(number).toStdU16String(), u"")));
    };
    for (QWidget* control : window->findChildren<QWidget*>()) apply_tagged(control);
    // QAction is not a QWidget, so menu items need a pass of their own.
    for (QAction* action : window->findChildren<QAction*>()) apply_tagged(action);

    // Restores the selection that Address and ChooseLanguage also select before they touch the
    // program's own values.
    ini.SelectIniFile(u"Tralkin", u"Normal");
}

}  // namespace tralkin
