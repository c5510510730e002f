// What the desktop program's tests share: a program folder built in a
// temporary directory, a message-box adapter that records instead of
// showing, a shell that records what it was asked to start, and file
// dialogs answered by the test.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "config/startup.h"
#include "core/shell.h"
#include "shell/app_context.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "text/unicode.h"

namespace tralkin::testing {

class RecordingMessageBoxes : public MessageBoxes {
public:
    void Show(const QString& text, const QString& title = {}) override {
        shown << text;
        titles << title;
        if (on_show) on_show(text);
    }
    bool Ask(const QString& text, const QString& title = {}) override {
        asked << text;
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QStringList shown;
    QStringList titles;  // beside `shown`; empty: the program's title
    QStringList asked;
    std::deque<bool> answers;  // OK (true) or Cancel for the next questions
    std::function<void(const QString&)> on_show;  // looks at the window while a box is up
};

class RecordingShell : public Shell {
public:
    Status Start(const LaunchRequest& request) override {
        started.push_back(request);
        return Status::Ok();
    }
    Status OpenDocument(const LaunchRequest& request) override {
        opened.push_back(request);
        return Status::Ok();
    }
    std::vector<LaunchRequest> started;
    std::vector<LaunchRequest> opened;
};

// The file dialogs' next answer and the last question they were asked, once
// AnswerFileDialogsFromTest() has replaced the platform dialog.
inline FileDialogAnswer g_answer;
inline FileDialogQuery g_query;

inline void AnswerFileDialogsFromTest() {
    SetFileDialogBackend([](const FileDialogQuery& query) {
        g_query = query;
        return g_answer;
    });
}

// Writes `text` (UTF-8) to dir/name, creating folders.
inline void WriteTextFile(const QString& dir, const QString& name, const QString& text) {
    const QString path = dir + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
    file.write(text.toUtf8());
}

inline QByteArray ReadFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The settings every test folder starts from; `extra` lines are added to [Normal].
inline QString SettingsText(const QString& extra = {}) {
    return QStringLiteral(
               "[Normal]\n"
               "Languages=English,Deutsch\n"
               "CurLanguage=0\n"
               "LangDir=Lang/\n"
               "ModeMatching=9:116,10:110,13:114,92:92\n"
               "CodePage=1252\n"
               "SearchStr1=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789\n"
               "SearchStr2=!. ,\n") +
           extra;
}

inline QString EnglishLanguageText() {
    return QStringLiteral(
        "[English]\n"
        "FontName=DejaVu Sans\n"
        "FontSize=11\n"
        "80000=136\n"
        "80003=Replaced.\n"
        "80006=ASCII strings found.\n"
        "80046=help/NotThere.html\n"
        "80047=The guide is missing.\n"
        "80049=No program file.\n"
        "80050=No comparison file.\n"
        "80051=The program file does not exist.\n"
        "80053=Please check the file names.\n"
        "80062=Text files|*.txt\n"
        "80063=Programs|*.exe;*.dll\n"
        "80064=Choose the program file\n"
        "80074=INI files|*.ini\n"
        "80087=Stop the command and close?\n"
        "80090=Error number: %1\n"
        "20078=Search ASCII\n"
        "20080=Search Unicode\n"
        "30007=Finds ASCII strings.\n"
        "40000=0,Letters,Unrestricted\n"
        "40001=0,VB,Unicode,ASCII,Delphi\n"
        "40002=0,Offsets,Items,Fit\n"
        "40003=0,Offsets,Items,Fit\n"
        "40004=0,Predefined,Empty,Identical,Not4,Not2\n"
        "40005=0,To093,To092\n"
        "40006=0,Letters,Unrestricted\n"
        "40007=0,General,INI,Colon\n"
        "40008=0,General,INI,Colon,Dict1,Dict2,Hotkeys\n"
        "40009=0,Plain,Pointers A,Pointers B,Pointers C\n"
        "40010=0,Plain,P1,P2,P3,P4,P5\n");
}

// A program folder with settings and an English language file.
struct ProgramFolder {
    explicit ProgramFolder(const QString& settings_extra = {}) {
        WriteTextFile(dir.path(), QStringLiteral("Tralkin.ini"), SettingsText(settings_extra));
        WriteTextFile(dir.path(), QStringLiteral("Lang/English.ini"), EnglishLanguageText());
        WriteTextFile(dir.path(), QStringLiteral("Lang/Deutsch.ini"),
                      QStringLiteral("[Deutsch]\n80000=1\n80001=Fertig.\n20078=ASCII suchen\n"));
    }
    [[nodiscard]] QString Path(const QString& name = {}) const {
        return name.isEmpty() ? dir.path() + QLatin1Char('/') : dir.filePath(name);
    }
    [[nodiscard]] std::filesystem::path AppDir() const { return std::filesystem::path(Path().toStdString()); }
    QTemporaryDir dir;
};

// A started main window over a program folder, with recording adapters.
struct WindowUnderTest {
    explicit WindowUnderTest(const QString& settings_extra = {})
        : folder(settings_extra), context(folder.AppDir()) {
        const Status status = StartUp(context.state, context.ini, context.messages);
        if (!status.ok()) qFatal("start-up failed: %s", ToUtf8(context.messages.Render(status.message)).c_str());
        window = std::make_unique<MainWindow>(context, boxes, shell);
        window->Start();
    }
    [[nodiscard]] QString Render(int number) const {
        return QString::fromStdU16String(context.messages.Text(number));
    }
    ProgramFolder folder;
    AppContext context;
    RecordingMessageBoxes boxes;
    RecordingShell shell;
    std::unique_ptr<MainWindow> window;
};

}  // namespace tralkin::testing
