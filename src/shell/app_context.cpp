/*
 * Runs start-up, then checks the settings file. A settings failure is shown alone and stops the
 * start, and any start-up failure then goes unshown. A start-up failure on its own is shown, but
 * the window still starts.
 */
#include "shell/app_context.h"

#include "config/startup.h"
#include "shell/message_boxes.h"

namespace tralkin {

bool StartApplication(AppContext& context, MessageBoxes& boxes) {
    const Status status = StartUp(context.state, context.ini, context.messages);
    auto show = [&](const Status& failure) {
        boxes.Show(QString::fromStdU16String(context.messages.Render(failure.message)));
    };
    if (const Status settings = CheckSettingsFile(context.ini); !settings.ok()) {
        show(settings);
        return false;
    }
    if (!status.ok()) show(status);
    return true;
}

}  // namespace tralkin
