// Putting the current language's font, captions and list items on a window.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class QComboBox;
class QObject;

namespace tralkin {

class IniModule;
struct SharedState;

// A list value: "2,A,B,C" selects position 2 of the items A, B, C.
struct ListValue {
    int position = 0;
    QStringList items;
};
[[nodiscard]] ListValue ParseListValue(const QString& value);

// Empties the list, fills the items and selects the position; the selection
// runs the list's click handling (its currentIndexChanged) as a user's choice
// would, even when the position is the first item.
void FillList(QComboBox* list, const ListValue& value);

// The caption number a control carries in its "tag" property (0 for none).
[[nodiscard]] int TagNumber(const QObject* control);

// The font family that marks a symbol-font control the loader leaves alone.
inline constexpr const char* kSymbolFontFamily = "Webdings";

// Reads the current language file (AppDir + LangDir + CurLanguageName) and
// applies font, captions, texts and lists to every control of `window`
// (not the window itself); selects "Tralkin"/"Normal" again at the end.
void ApplyLanguage(QWidget* window, const SharedState& state, IniModule& ini);

// Applies one text by the control's kind (caption, text box text, list).
void ApplyControlText(QObject* control, const QString& text);

}  // namespace tralkin
