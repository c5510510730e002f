// The main window's built-in captions and list items (Chinese, as laid out);
// a language file overwrites them when it is applied.
#pragma once

#include <QString>
#include <QStringList>

class QObject;

namespace tralkin {

// The built-in caption of a caption number (20000-20121) or page description
// number (30000-30013); empty for a number without one.
[[nodiscard]] QString BuiltinCaption(int number);
// The built-in items of a list number (40000-40010).
[[nodiscard]] QStringList BuiltinListItems(int number);
// Gives a control its caption number (its "tag", which the language file's
// texts are looked up by) and the built-in caption or list items of it.
void SetCaptionTag(QObject* control, int number);

}  // namespace tralkin
