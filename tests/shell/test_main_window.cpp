// The main window: pages, file boxes, input checks and the command frame.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>
#include <cerrno>
#include <optional>
#include <sys/stat.h>

#include "extract/pe_image.h"
#include "extract/string_kinds.h"
#include "shell/builtin_captions.h"
#include "shell/file_dialogs.h"
#include "shell/language.h"
#include "shell/numeric_input_box.h"
#include "shell_test_support.h"

using namespace tralkin;
using namespace tralkin::testing;

namespace {

template <typename T>
T* PageControl(MainWindow& window, int page, const char* name) {
    for (T* control : window.findChildren<T*>(QString::fromUtf8(name)))
        if (control->property("page").toInt() == page) return control;
    return nullptr;
}

// Removes every '&' mnemonic marker so a menu text can be compared with the window title. For
// example, "&Search" becomes "Search". A doubled "&&" is removed entirely as well.
QString StripAmpersands(QString text) { return text.remove(u'&'); }

// Clicks a command button and waits until its frame has finished.
bool RunButton(MainWindow& window, int page, const char* name) {
    // The spy exists before the click, so a frame that finishes inside click() is still counted.
    // The wait then covers a frame that finishes later on its worker. The result is false only if
    // nothing arrives within 60 seconds.
    QSignalSpy finished(&window, &MainWindow::commandFinished);
    // PageControl's result is used without a null check, so the name must exist on that page.
    PageControl<QPushButton>(window, page, name)->click();
    // The count check comes first: wait() only sees signals emitted after it starts, so a frame
    // already finished would otherwise time out.
    return finished.count() > 0 || finished.wait(60000);
}

// Puts a language file delivered with the program into the window's folder
// (in place of the test's own file of that name) and switches to it.
bool UseDeliveredLanguage(WindowUnderTest& w, const QString& language) {
    // The path is relative to the window's folder and to TRALKIN_BIN_DIR alike, so the same name
    // addresses both copies.
    const QString file = QStringLiteral("Lang/%1.ini").arg(language);
    // QFile::copy refuses to overwrite an existing file, so the test's own file of that name must
    // go first.
    QFile::remove(w.folder.Path(file));
    // If TRALKIN_BIN_DIR is unset, the source becomes "/Lang/…" and the copy fails. The function
    // then returns false and the caller's QVERIFY reports it.
    if (!QFile::copy(qEnvironmentVariable("TRALKIN_BIN_DIR") + u'/' + file, w.folder.Path(file))) return false;
    // The language is appended, so its index is the last one. The menu must be rebuilt before
    // ChooseLanguage so that an entry exists at that index.
    w.context.state.Languages.push_back(language.toStdU16String());
    w.window->BuildLanguageMenu();
    w.window->ChooseLanguage(static_cast<int>(w.context.state.Languages.size()) - 1);
    return true;
}

}  // namespace

// Each private slot is one test, and a slot ending in _data supplies its rows. Each test builds
// its own WindowUnderTest with a folder of its own. The tests set g_answer before a browse button
// is clicked, read g_query afterwards, and read w.boxes for the message boxes shown or asked.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests, so the browse buttons below take their result from g_answer
    // instead of showing a dialog.
    void initTestCase() { AnswerFileDialogsFromTest(); }

    // Each row maps a page index to the object name of its menu action and to the suffix
    // PageExtension should report. An empty suffix means the page keeps whatever suffix was
    // current before.
    void pageTable_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("VB") << 0 << "SearchStr" << ".txt";
        QTest::newRow("replace") << 1 << "ReplaceStr" << "";
        QTest::newRow("edit") << 2 << "EditDic" << "";
        QTest::newRow("split") << 3 << "SplitDic" << "";
        QTest::newRow("merge") << 4 << "JoinDic" << "";
        QTest::newRow("translate") << 5 << "TranNew" << "";
        QTest::newRow("Unicode") << 6 << "SearchUni" << ".u.txt";
        QTest::newRow("ASCII") << 7 << "SearchAsc" << ".a.txt";
        QTest::newRow("clear") << 8 << "ClearUnuse" << "";
        QTest::newRow("search text") << 9 << "SearchText" << ".dic";
        QTest::newRow("replace text") << 10 << "RepText" << ".dic";
        QTest::newRow("test") << 11 << "ProTest" << "";
        QTest::newRow("convert") << 12 << "FormatConv" << "";
        QTest::newRow("Delphi") << 13 << "SearchDelphiAscII" << ".d.txt";
    }
    void pageTable() {
        QFETCH(int, page);
        QFETCH(QString, menu);
        QFETCH(QString, suffix);
        WindowUnderTest w;
        MainWindow& window = *w.window;
        // Start-up shows the ASCII page.
        QCOMPARE(window.CurrentPage(), 7);
        // Leave through a page with a suffix other than the one expected, so
        // a page without one shows that the previous suffix stays.
        window.ShowPage(page == 0 ? 13 : 0);
        // Taken after the detour, so for the "replace" row (page 1) it is ".txt" from page 0. That
        // is the value expected after ReplaceStr is triggered.
        const QString previous = window.PageExtension();

        // Menu actions are found by object name alone, so each name must be unique in the window.
        auto* action = window.findChild<QAction*>(menu);
        QVERIFY(action);
        action->trigger();  // a menu item only brings its page to the front
        QCOMPARE(window.CurrentPage(), page);
        // The loop checks two things at once: exactly one frame is visible, and the page actions
        // act as an exclusive group with only the target's action checked.
        int visible = 0;
        for (int p = 0; p < kPageCount; ++p) {
            visible += window.Frame(p)->isHidden() ? 0 : 1;
            QCOMPARE(window.PageAction(p)->isChecked(), p == page);
        }
        QCOMPARE(visible, 1);
        QVERIFY(!window.Frame(page)->isHidden());
        QCOMPARE(window.PageAction(page), action);
        // The title is "Tralkin - " followed by the action's text with mnemonics removed.
        QCOMPARE(window.windowTitle(), QStringLiteral("Tralkin - ") + StripAmpersands(action->text()));
        // Pages with their own suffix must replace the previous one. For example, page 0 reached
        // from 13 must change ".d.txt" to ".txt".
        QCOMPARE(window.PageExtension(), suffix.isEmpty() ? previous : suffix);
        // All pages sit at one place.
        QCOMPARE(window.Frame(page)->parentWidget(), window.Frame(0)->parentWidget());
    }

    // Every string-kind row is offered through the window: its search page
    // with a mode list of the row's length, proposing the row's suffix and
    // running the row's search, and an item of the kind lists; with the test
    // language and with each language file delivered with the program, whose
    // list items the pages show.
    void searchPagesFollowTheKindRows_data() {
        // Kinds are passed as ints because the enum is not registered as a test data type. The
        // test casts it back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("language");  // delivered; empty: the test folder's English
        // The empty entry stands for the test folder's English, so every kind is tested at least
        // once even without delivered files.
        QStringList languages{QString()};
        const QDir delivered(qEnvironmentVariable("TRALKIN_BIN_DIR") + QStringLiteral("/Lang"));
        // Delivered files are listed only when TRALKIN_BIN_DIR is set. Otherwise only the empty
        // language is used.
        if (!qEnvironmentVariableIsEmpty("TRALKIN_BIN_DIR"))
            for (const QFileInfo& file : delivered.entryInfoList({QStringLiteral("*.ini")})) languages << file.baseName();
        // Rows are the cross product of kinds and languages. Each row is named by the kind's name
        // and the language, for example "<kind> <language>".
        for (const StringKindRow& row : StringKinds())
            for (const QString& language : languages)
                QTest::newRow(qPrintable(QString::fromLatin1(row.name) + u' ' + language))
                    << static_cast<int>(row.kind) << language;
    }
    void searchPagesFollowTheKindRows() {
        QFETCH(int, kind);
        QFETCH(QString, language);
        // The kind came from StringKinds() in the data slot, so the lookup cannot come back empty.
        const StringKindRow& row = *FindStringKind(static_cast<StringKind>(kind));
        WindowUnderTest w;
        MainWindow& window = *w.window;
        if (!language.isEmpty()) QVERIFY(UseDeliveredLanguage(w, language));

        // The page row is looked up by the kind's search page. Its kind must point to this very
        // row, which is checked by address, not by value.
        const PageRow& page = PageTable().at(static_cast<std::size_t>(row.search_page));
        QCOMPARE(page.kind, &row);
        // Options().search is indexed by the kind's numeric value, so the enum values must match
        // positions in that vector.
        QComboBox* modes = window.Options().search.at(static_cast<std::size_t>(kind)).mode;
        QVERIFY(modes);
        QCOMPARE(modes->property("page").toInt(), row.search_page);
        QCOMPARE(modes->count(), row.mode_count);
        // The built-in caption list for the mode combo must have the same length as the row's mode
        // count. The fallback text then covers every mode.
        QCOMPARE(BuiltinListItems(TagNumber(modes)).size(), row.mode_count);
        // Both replace lists must hold exactly one item per kind, both as shown and as built-in
        // captions.
        for (const char* list : {"替换方式", "替换判断方式"}) {
            QCOMPARE(window.findChild<QComboBox*>(list)->count(), static_cast<int>(StringKinds().size()));
            QCOMPARE(BuiltinListItems(TagNumber(window.findChild<QComboBox*>(list))).size(),
                     static_cast<int>(StringKinds().size()));
        }

        // The %1 placeholders both become NUL, so the text stands alone between zero bytes and any
        // kind's scan can find it.
        WriteTextFile(w.folder.Path(), "app.bin", QStringLiteral("%1Hello World%1").arg(QChar(0)));
        const QString program = w.folder.Path("app.bin");
        // The expected comparison name is the program name followed by the row's own suffix.
        const QString comparison = program + QString::fromStdU16String(std::u16string(row.suffix));
        window.ShowPage(row.search_page);
        // An accepted dialog that returns the program's path.
        g_answer = {true, {program}, 0};
        PageControl<QPushButton>(window, row.search_page, "浏览程序文件名")->click();
        QCOMPARE(window.ComparisonBox(row.search_page)->text(), comparison);
        // Browsing for a program also presets the replace method to this kind's position.
        QCOMPARE(window.findChild<QComboBox*>("替换方式")->currentIndex(), kind);

        // Mode 0 is used so that every kind runs its simplest scan on the tiny file.
        modes->setCurrentIndex(0);  // the plain scan
        // The first button of the page's row is its scan command.
        QVERIFY(RunButton(window, row.search_page, page.buttons.front().control.name));
        QCOMPARE(w.boxes.shown.size(), 1);
        // The done message is rendered in the current language, so with a delivered language the
        // expected text is that file's translation.
        const QString done = QString::fromStdU16String(w.context.messages.Render(Message::Number(row.done_message)));
        QVERIFY2(w.boxes.shown.first().startsWith(done), qPrintable(w.boxes.shown.first()));
        QVERIFY(QFileInfo::exists(comparison));
    }

    void menuOrder() {
        WindowUnderTest w;
        QStringList items;
        // Flattens every top-level menu into "Name:" followed by its items. Separators become "-"
        // and submenus appear by their object name. One string comparison then catches any change
        // of order, any added item and any lost item.
        for (QAction* top : w.window->menuBar()->actions()) {
            items << top->menu()->objectName() + ":";
            for (QAction* a : top->menu()->actions())
                items << (a->isSeparator() ? QStringLiteral("-") : (a->menu() ? a->menu()->objectName() : a->objectName()));
        }
        QCOMPARE(items.join(u' '),
                 QStringLiteral("File: SearchAsc SearchUni - Quit Edit: TranNew - EditDic SplitDic JoinDic - ClearUnuse - "
                                "FormatConv Spi: SearchStr - SearchDelphiAscII - SearchText Rep: ReplaceStr - RepText - "
                                "ProTest mTools: m语言 - mOption Help: HelpUse mFAQs - MyWeb MyForum MyEmail - About"));
        // Shortcuts are checked for three actions.
        QCOMPARE(w.window->findChild<QAction*>("SearchAsc")->shortcut(), QKeySequence("Ctrl+A"));
        QCOMPARE(w.window->findChild<QAction*>("ProTest")->shortcut(), QKeySequence("F5"));
        QCOMPARE(w.window->findChild<QAction*>("About")->shortcut(), QKeySequence("F2"));
    }

    void slideIsInstantHereAndInterruptible() {
        WindowUnderTest w;
        MainWindow& window = *w.window;
        // The tests' platform changes pages at once.
        QVERIFY(!window.SlideAnimation());
        // The setting is switched on to check how a slide is interrupted, even though slides are
        // off here by default.
        window.SetSlideAnimation(true);
        window.show();
        window.ShowPage(0);
        // Page 7's frame position is taken as the place where every page belongs, since all frames
        // share one parent.
        const QPoint home = window.Frame(7)->pos();
        QVERIFY(!window.Frame(0)->isHidden());
        // A page change during a slide ends that slide where the page belongs.
        window.ShowPage(1);
        QVERIFY(window.Frame(0)->isHidden());
        QCOMPARE(window.Frame(0)->pos(), home);
        QVERIFY(!window.Frame(1)->isHidden());
        int visible = 0;
        for (int p = 0; p < kPageCount; ++p) visible += window.Frame(p)->isHidden() ? 0 : 1;
        QCOMPARE(visible, 1);
    }

    // 20 and -1 lie outside the page table, and 7 is the page already shown. ShowPage must change
    // nothing for any of them.
    void showPageIgnoresCurrentAndOutOfRange_data() {
        QTest::addColumn<int>("target");
        QTest::newRow("20") << 20;
        QTest::newRow("-1") << -1;
        QTest::newRow("current") << 7;
    }
    void showPageIgnoresCurrentAndOutOfRange() {
        QFETCH(int, target);
        WindowUnderTest w;
        // The title is captured to prove ShowPage did not even retitle the window.
        const QString title = w.window->windowTitle();
        w.window->ShowPage(target);
        QCOMPARE(w.window->CurrentPage(), 7);
        QCOMPARE(w.window->windowTitle(), title);
        QVERIFY(w.window->PageAction(7)->isChecked());
        QVERIFY(!w.window->Frame(7)->isHidden());
    }

    // Columns: the page, the text format chosen before browsing, the expected comparison name, the
    // expected replace method, and the first filter offered. Format 1 on the text page switches
    // the filter to INI files. On the replace-text page, formats 3 and 5 leave the comparison box
    // as it was.
    void browseProposals_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("format");  // text resource format, -1: untouched
        QTest::addColumn<QString>("comparison");  // expected; "=" means the box keeps its text
        QTest::addColumn<int>("kind");            // replace-method position afterwards, -1: not checked
        QTest::addColumn<QString>("filter");
        QTest::newRow("ASCII page") << 7 << -1 << "/data/app.exe.a.txt" << 2 << "Programs (*.exe *.dll)";
        QTest::newRow("VB page") << 0 << -1 << "/data/app.exe.txt" << 0 << "Programs (*.exe *.dll)";
        QTest::newRow("Delphi page") << 13 << -1 << "/data/app.exe.d.txt" << 3 << "Programs (*.exe *.dll)";
        QTest::newRow("text page general") << 9 << 0 << "/data/app.exe.dic" << 0 << "Text files (*.txt)";
        QTest::newRow("text page INI") << 9 << 1 << "/data/app.exe.dic" << 0 << "INI files (*.ini)";
        QTest::newRow("replace text, dictionary locked") << 10 << 3 << "=" << -1 << "Text files (*.txt)";
        QTest::newRow("replace text, hotkeys locked") << 10 << 5 << "=" << -1 << "Text files (*.txt)";
    }
    void browseProposals() {
        QFETCH(int, page);
        QFETCH(int, format);
        QFETCH(QString, comparison);
        QFETCH(int, kind);
        QFETCH(QString, filter);
        WindowUnderTest w;
        MainWindow& window = *w.window;
        window.ShowPage(page);
        // The format is set before browsing because both the filter and the proposal depend on it.
        if (format >= 0) PageControl<QComboBox>(window, page, "文本资源格式")->setCurrentIndex(format);
        // Captured for the "=" rows, which expect the box to keep this text.
        const QString before = window.ComparisonBox(page)->text();
        g_answer = {true, {QStringLiteral("/data/app.exe")}, 0};
        PageControl<QPushButton>(window, page, "浏览程序文件名")->click();

        // value(0) yields an empty string when no filter was passed, so a missing filter fails the
        // comparison instead of reading out of range.
        QCOMPARE(g_query.filters.value(0), filter);
        // One browse updates the page's program box, the shared ProgramFileName and the test
        // page's 测试文件名 box.
        QCOMPARE(window.ProgramBox(page)->text(), QStringLiteral("/data/app.exe"));
        QCOMPARE(QString::fromStdString(w.context.state.ProgramFileName.string()), QStringLiteral("/data/app.exe"));
        QCOMPARE(window.findChild<QLineEdit*>("测试文件名")->text(), QStringLiteral("/data/app.exe"));
        const QString expected = comparison == "=" ? before : comparison;
        QCOMPARE(window.ComparisonBox(page)->text(), expected);
        // ComparisonFileName in the state must match the box after the proposal.
        QCOMPARE(QString::fromStdU16String(w.context.state.ComparisonFileName.u16string()), expected);
        if (kind >= 0) QCOMPARE(window.findChild<QComboBox*>("替换方式")->currentIndex(), kind);
    }

    // A cancelled dialog must keep the typed program name and leave the comparison box empty.
    void cancelledBrowseChangesNothing() {
        WindowUnderTest w;
        w.window->ProgramBox(7)->setText("/keep/me.exe");
        g_answer = {false, {}, 0};
        PageControl<QPushButton>(*w.window, 7, "浏览程序文件名")->click();
        QCOMPARE(w.window->ProgramBox(7)->text(), QStringLiteral("/keep/me.exe"));
        QCOMPARE(w.window->ComparisonBox(7)->text(), QString());
    }

    // g_query.save records whether a save or an open dialog was asked for. Pages whose command
    // writes the comparison file ask for a save dialog.
    void comparisonDialogKind_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("save");
        QTest::newRow("VB scan writes") << 0 << true;
        QTest::newRow("replace reads") << 1 << false;
        QTest::newRow("merge writes") << 4 << true;
        QTest::newRow("text search writes") << 9 << true;
        QTest::newRow("replace text reads") << 10 << false;
        QTest::newRow("convert reads") << 12 << false;
    }
    void comparisonDialogKind() {
        QFETCH(int, page);
        QFETCH(bool, save);
        WindowUnderTest w;
        w.window->ShowPage(page);
        // The suffix ".u.txt" plays no part here: the chosen name is taken exactly as it is.
        g_answer = {true, {QStringLiteral("/data/x.u.txt")}, 0};
        PageControl<QPushButton>(*w.window, page, "选择对照文件")->click();
        QCOMPARE(g_query.save, save);
        QCOMPARE(w.window->ComparisonBox(page)->text(), QStringLiteral("/data/x.u.txt"));
    }

    // Only the first dropped URL is used. A folder is rejected outright, and the comparison name
    // is proposed with page 7's ".a.txt" suffix.
    void drops_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("comparison");
        QTest::newRow("one file") << QStringList{"app.exe"} << "app.exe" << "app.exe.a.txt";
        QTest::newRow("two files: the first") << QStringList{"app.exe", "other.dll"} << "app.exe" << "app.exe.a.txt";
        QTest::newRow("a folder: nothing") << QStringList{"folder"} << "" << "";
    }
    void drops() {
        QFETCH(QStringList, files);
        QFETCH(QString, program);
        QFETCH(QString, comparison);
        WindowUnderTest w;
        // The directory is needed only for the "a folder" row.
        QDir(w.folder.Path()).mkdir("folder");
        QList<QUrl> urls;
        for (const QString& f : files) urls << QUrl::fromLocalFile(w.folder.Path(f));
        // Both events refer to this object, so it is deleted only after the drop has been handled.
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        QLineEdit* box = w.window->ProgramBox(7);
        // The enter event must be accepted with a copy action. A real drag would not deliver the
        // drop otherwise.
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(1, 1), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        // An empty expected name stays empty, so the folder row expects both boxes to remain
        // blank.
        auto full = [&](const QString& name) { return name.isEmpty() ? QString() : w.folder.Path(name); };
        QCOMPARE(box->text(), full(program));
        QCOMPARE(w.window->ComparisonBox(7)->text(), full(comparison));
        delete mime;
    }

    // Plain text without URLs must be refused, here on the comparison box.
    void dragWithoutFilesRefused() {
        WindowUnderTest w;
        QMimeData mime;
        mime.setText("just text");
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.window->ComparisonBox(7), &enter);
        QVERIFY(!enter.isAccepted());
    }

    // Each keystroke updates ProgramFileName, but only browsing and dropping propose a comparison
    // name.
    void typingDoesNotPropose() {
        WindowUnderTest w;
        QTest::keyClicks(w.window->ProgramBox(7), "typed.exe");
        QCOMPARE(QString::fromStdString(w.context.state.ProgramFileName.string()), QStringLiteral("typed.exe"));
        QCOMPARE(w.window->ComparisonBox(7)->text(), QString());
    }

    // Suffixes are matched regardless of case. ".u.txt" gives kind 1, ".a.txt" gives 2 and
    // ".d.txt" gives 3, the last two measuring fit in bytes. Any other name gives 0.
    // "app.exe.a.txt" also ends in ".txt" yet gets 2, so the longer suffixes win. A one-letter
    // name matches nothing.
    void presetFromSuffix_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("in_bytes");
        QTest::newRow("upper-case .U.TXT") << "APP.EXE.U.TXT" << 1 << false;
        QTest::newRow(".a.txt") << "app.exe.a.txt" << 2 << true;
        QTest::newRow(".D.Txt") << "app.exe.D.Txt" << 3 << true;
        QTest::newRow(".txt") << "app.exe.txt" << 0 << false;
        QTest::newRow("short") << "a" << 0 << false;
    }
    void presetFromSuffix() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(bool, in_bytes);
        WindowUnderTest w;
        w.window->ShowPage(1);
        // Setting the box from code is enough to preset both lists and the byte measure.
        w.window->ComparisonBox(1)->setText(name);
        QCOMPARE(w.window->findChild<QComboBox*>("替换方式")->currentIndex(), kind);
        QCOMPARE(w.window->findChild<QComboBox*>("替换判断方式")->currentIndex(), kind);
        QCOMPARE(w.window->MeasureFitInBytes(), in_bytes);
        // Another page shows the shared name.
        w.window->ShowPage(12);
        QCOMPARE(w.window->ComparisonBox(12)->text(), name);
    }

    void inputChecksCollectOneBox_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("expected");  // message texts in order
        // The pieces must appear in this order inside a single box.
        QTest::newRow("both names empty") << 7 << "查找ASCII" << ""
                                          << QStringList{"No program file.", "No comparison file.",
                                                         "Please check the file names."};
        QTest::newRow("missing program file") << 1 << "替换" << "missing.exe"
                                              << QStringList{"The program file does not exist.", "80052",
                                                             "Please check the file names."};
    }
    void inputChecksCollectOneBox() {
        QFETCH(int, page);
        QFETCH(QString, button);
        QFETCH(QString, program);
        QFETCH(QStringList, expected);
        WindowUnderTest w;
        w.window->ShowPage(page);
        // Only the second row sets names. Its program file does not exist, and its comparison name
        // is the program name plus ".txt".
        if (!program.isEmpty()) {
            w.window->ProgramBox(page)->setText(w.folder.Path(program));
            w.window->ComparisonBox(page)->setText(w.folder.Path(program + ".txt"));
        }
        QVERIFY(RunButton(*w.window, page, button.toUtf8().constData()));
        QCOMPARE(w.boxes.shown.size(), 1);
        const QString box = w.boxes.shown.first();
        // Each search starts past the previous match, which enforces the order. For example, "No
        // program file." found at 0 moves the next search to 16.
        qsizetype at = 0;
        for (const QString& piece : expected) {
            const qsizetype found = box.indexOf(piece, at);
            QVERIFY2(found >= 0, qPrintable(box));
            at = found + piece.size();
        }
        // When no name is given, there is nothing to probe, so no existence message may appear.
        if (program.isEmpty()) QVERIFY(!box.contains("does not exist"));
        // After a failed check, the page is enabled again and stays in front.
        QVERIFY(w.window->Frame(page)->isEnabled());
        QCOMPARE(w.window->CurrentPage(), page);
    }

    void probeErrorGetsItsOwnBoxAndTheFileCountsAsPresent() {
        WindowUnderTest w;
        // A link to itself cannot be probed: neither "found" nor "not found".
        const QString loop = w.folder.Path("loop.exe");
        // QFile::link makes a symbolic link pointing at itself, so probing the name fails with
        // ELOOP.
        QVERIFY(QFile::link(loop, loop));
        w.window->ProgramBox(7)->setText(loop);
        w.window->ComparisonBox(7)->setText(w.folder.Path("loop.exe.a.txt"));
        QVERIFY(RunButton(*w.window, 7, "查找ASCII"));
        // The error box comes first. The collected check box may follow it.
        QVERIFY(w.boxes.shown.size() >= 1);
        QCOMPARE(w.boxes.titles.first(), QStringLiteral("出错"));
        // The error number and, on the next line after a blank, the system's reason.
        const QString label = QStringLiteral("Error number: %1\n ").arg(ELOOP);
        QVERIFY2(w.boxes.shown.first().startsWith(label), qPrintable(w.boxes.shown.first()));
        QVERIFY(w.boxes.shown.first().size() > label.size());
        // Counted as present, so the collected input-check box does not claim it is missing.
        for (const QString& text : w.boxes.shown) QVERIFY(!text.contains("does not exist"));
    }

    void autoFormChangeAfterScan() {
        // With this setting, a successful scan on page 7 moves the window to page 0, which also
        // shows the program name.
        WindowUnderTest w(QStringLiteral("AutoFormChange=7:0\n"));
        // Two strings, each framed by NULs, give the scan two entries to report.
        WriteTextFile(w.folder.Path(), "app.bin", QStringLiteral("%1Hello World%1%1Goodbye%1").arg(QChar(0)));
        w.window->ProgramBox(7)->setText(w.folder.Path("app.bin"));
        w.window->ComparisonBox(7)->setText(w.folder.Path("app.bin.a.txt"));
        QVERIFY(RunButton(*w.window, 7, "查找ASCII"));
        QCOMPARE(w.boxes.shown.size(), 1);
        // The English done text for an ASCII scan.
        QVERIFY2(w.boxes.shown.first().startsWith("ASCII strings found."), qPrintable(w.boxes.shown.first()));
        QCOMPARE(w.window->CurrentPage(), 0);
        QCOMPARE(w.window->ProgramBox(0)->text(), w.folder.Path("app.bin"));
        QVERIFY(w.window->Frame(7)->isEnabled());
    }

    void quotedNameIsCheckedAndOpenedAlike() {
        // A name pasted with its quotes passed the input check and then
        // failed to open; both now see the name without them.
        WindowUnderTest w;
        // The space in the name is why it would be pasted with quotes.
        WriteTextFile(w.folder.Path(), "my app.bin", QStringLiteral("%1Hello World%1").arg(QChar(0)));
        const QString quoted = QLatin1Char('"') + w.folder.Path("my app.bin") + QLatin1Char('"');
        w.window->ProgramBox(7)->setText(quoted);
        // The output name is quoted too, and the file is expected under the unquoted name.
        w.window->ComparisonBox(7)->setText(QLatin1Char('"') + w.folder.Path("out.a.txt") + QLatin1Char('"'));
        QVERIFY(RunButton(*w.window, 7, "查找ASCII"));
        QCOMPARE(w.boxes.shown.size(), 1);
        QVERIFY2(w.boxes.shown.first().startsWith("ASCII strings found."), qPrintable(w.boxes.shown.first()));
        // The scan read the unquoted program name and wrote the unquoted output name.
        QVERIFY(ReadFileBytes(w.folder.Path("out.a.txt")).contains("Hello World"));
    }

    void scanThenReplaceThroughTheWindow() {
        WindowUnderTest w;
        MainWindow& window = *w.window;
        // Double NULs around each string separate the two entries.
        WriteTextFile(w.folder.Path(), "app.bin",
                      QStringLiteral("%1%1Hello World%1%1Goodbye%1%1").arg(QChar(0)));
        g_answer = {true, {w.folder.Path("app.bin")}, 0};
        PageControl<QPushButton>(window, 7, "浏览程序文件名")->click();
        // Browsing proposes the ASCII suffix on page 7.
        QCOMPARE(window.ComparisonBox(7)->text(), w.folder.Path("app.bin.a.txt"));
        QVERIFY(RunButton(window, 7, "查找ASCII"));
        QCOMPARE(w.boxes.shown.size(), 1);

        // The translator's work: every translation line of "Hello World".
        QByteArray comparison = ReadFileBytes(w.folder.Path("app.bin.a.txt"));
        // The entry line carries ":Hello World" after its number, so after trimming it never
        // equals "Hello World". Only translation lines are edited.
        QVERIFY2(comparison.contains(":Hello World"), comparison.constData());
        QList<QByteArray> lines = comparison.split('\n');
        // trimmed() is used only for the match. replace() keeps any "\r" at the end of the line.
        for (QByteArray& line : lines)
            if (line.trimmed() == "Hello World") line.replace("Hello World", "Hallo Welt!");
        // The contents are plain ASCII, so Latin-1 writes them back byte for byte.
        WriteTextFile(w.folder.Path(), "app.bin.a.txt", QString::fromLatin1(lines.join('\n')));

        // Page 1 receives the shared program name, and the ".a.txt" suffix presets the replace
        // method to 2.
        window.findChild<QAction*>("ReplaceStr")->trigger();
        QCOMPARE(window.ProgramBox(1)->text(), w.folder.Path("app.bin"));
        QCOMPARE(window.findChild<QComboBox*>("替换方式")->currentIndex(), 2);
        QVERIFY(RunButton(window, 1, "替换"));
        // The scan's box and the replace's box together make two.
        QCOMPARE(w.boxes.shown.size(), 2);
        QVERIFY2(w.boxes.shown.last().startsWith("Replaced."), qPrintable(w.boxes.shown.last()));
        const QByteArray patched = ReadFileBytes(w.folder.Path("app.bin"));
        QVERIFY(patched.contains("Hallo Welt!"));
        QVERIFY(patched.contains("Goodbye"));
        // The original bytes are kept in app.bin.bak.
        QVERIFY(ReadFileBytes(w.folder.Path("app.bin.bak")).contains("Hello World"));
        // The range of selective replace now spans the entries read.
        QCOMPARE(window.RepMinBox().值(), 1);
        QCOMPARE(window.RepMinBox().Maximum(), 2);
        QCOMPARE(window.RepMaxBox().值(), 2);
    }

    // Restore and test show their message with the page enabled again; the
    // other commands show theirs while the page is still disabled.
    void messageAndPageState_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("backup");   // app.bin.bak (app.bin.orig for the original) present
        QTest::addColumn<bool>("program");  // app.bin present
        QTest::addColumn<int>("message");
        QTest::addColumn<bool>("enabled");  // the page's state while the box is up
        // A restore that has its backup moves on to page 7 because of the AutoFormChange setting
        // below.
        QTest::newRow("restore") << 11 << "还原" << true << true << 80060 << true;
        QTest::newRow("restore without backup") << 11 << "还原" << false << true << 80061 << true;
        QTest::newRow("restore original") << 11 << "还原原始" << true << true << 80148 << true;
        QTest::newRow("restore original without one") << 11 << "还原原始" << false << true << 80147 << true;
        QTest::newRow("test without program") << 11 << "测试" << false << false << 80054 << true;
        QTest::newRow("ASCII scan") << 7 << "查找ASCII" << false << true << 80006 << false;
    }
    void messageAndPageState() {
        QFETCH(int, page);
        QFETCH(QString, button);
        QFETCH(bool, backup);
        QFETCH(bool, program);
        QFETCH(int, message);
        QFETCH(bool, enabled);
        WindowUnderTest w(QStringLiteral("AutoFormChange=11:7\n"));
        if (program) WriteTextFile(w.folder.Path(), "app.bin", QStringLiteral("%1Hello World%1").arg(QChar(0)));
        // The button decides which backup name is written: .orig for the original, .bak otherwise.
        const bool original = button == QStringLiteral("还原原始");
        if (backup) WriteTextFile(w.folder.Path(), original ? "app.bin.orig" : "app.bin.bak", QStringLiteral("old"));
        w.window->ProgramBox(7)->setText(w.folder.Path("app.bin"));
        w.window->ComparisonBox(7)->setText(w.folder.Path("app.bin.a.txt"));
        w.window->ShowPage(page);
        QList<bool> states;
        // Records the page's enabled state at the moment each box appears. Exactly one entry must
        // be recorded.
        w.boxes.on_show = [&](const QString&) { states << w.window->Frame(page)->isEnabled(); };
        QVERIFY(RunButton(*w.window, page, button.toUtf8().constData()));
        QCOMPARE(w.boxes.shown.size(), 1);
        // w.Render turns the message number into its text in the current language.
        QVERIFY2(w.boxes.shown.first().startsWith(w.Render(message)), qPrintable(w.boxes.shown.first()));
        QCOMPARE(states, QList<bool>{enabled});
        QVERIFY(w.window->Frame(page)->isEnabled());
        // A restore that found its backup moves on; one without a backup stays.
        if (page == 11) QCOMPARE(w.window->CurrentPage(), message == 80060 || message == 80148 ? 7 : 11);
        // Restoring the original copies the backup's contents back over app.bin.
        if (message == 80148) QCOMPARE(ReadFileBytes(w.folder.Path("app.bin")), QByteArray("old"));
    }

    void unrestrictedFlagsFollowTheirLists_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("values");  // applied in turn
        QTest::addColumn<QList<bool>>("flags");   // the flag after each
        // A language file may give a third item; every item but the first is unrestricted,
        // and a position the list does not hold keeps the flag.
        const QStringList values{"1,L,U,More", "2,L,U,More", "7,L", "0,L,U"};
        QTest::newRow("VB") << "查找模式" << values << QList<bool>{true, true, true, false};
        QTest::newRow("Delphi") << "Delphi字串查找模式" << values << QList<bool>{true, true, true, false};
    }
    void unrestrictedFlagsFollowTheirLists() {
        QFETCH(QString, list);
        QFETCH(QStringList, values);
        QFETCH(QList<bool>, flags);
        WindowUnderTest w;
        // Both flags start cleared in a fresh window.
        QVERIFY(!w.window->VBUnrestricted());
        QVERIFY(!w.window->DelphiUnrestricted());
        auto* combo = w.window->findChild<QComboBox*>(list);
        for (qsizetype i = 0; i < values.size(); ++i) {
            ApplyControlText(combo, values[i]);
            // The list's object name decides which of the two flags to read.
            const bool flag = list == "查找模式" ? w.window->VBUnrestricted() : w.window->DelphiUnrestricted();
            QVERIFY2(flag == flags[i], qPrintable(values[i]));
        }
    }

    void failedReplaceLeavesTheEmptyRange() {
        WindowUnderTest w;
        MainWindow& window = *w.window;
        // A folder passes the existence check but cannot be loaded as a program file.
        QDir(w.folder.Path()).mkdir("app.exe");
        // A single entry whose translation line is "Hallo".
        WriteTextFile(w.folder.Path(), "app.exe.a.txt", QStringLiteral("\r\n5:Hello\r\nHallo\r\n"));
        window.ShowPage(1);
        window.ProgramBox(1)->setText(w.folder.Path("app.exe"));
        window.ComparisonBox(1)->setText(w.folder.Path("app.exe.a.txt"));
        // A value set beforehand shows that the failed run resets the range.
        window.RepMinBox().值(3);
        QVERIFY(RunButton(window, 1, "替换"));
        QCOMPARE(w.boxes.shown.size(), 1);
        // The reset leaves the range empty: minimum box at 1 with maximum 0, maximum box at 0 with
        // minimum 1.
        QCOMPARE(window.RepMinBox().值(), 1);
        QCOMPARE(window.RepMinBox().Maximum(), 0);
        QCOMPARE(window.RepMaxBox().值(), 0);
        QCOMPARE(window.RepMaxBox().Minimum(), 1);
    }

    void pageStaysWhileItsCommandRuns() {
        WindowUnderTest w;
        QSemaphore go;
        CommandSpec spec;
        // The worker blocks on the semaphore, which keeps the command running until the test
        // releases it.
        spec.run = [&go](const Environment&) {
            go.acquire();
            return CommandResult::Done({});
        };
        QSignalSpy finished(w.window.get(), &MainWindow::commandFinished);
        w.window->RunCommand(std::move(spec));
        QVERIFY(w.window->CommandRunning());
        // While a command runs, a page action is refused and the check goes back to the current
        // page.
        w.window->PageAction(0)->trigger();  // as a shortcut would
        QCOMPARE(w.window->CurrentPage(), 7);
        QVERIFY(w.window->PageAction(7)->isChecked());
        QVERIFY(!w.window->PageAction(0)->isChecked());
        go.release();
        QVERIFY(finished.count() > 0 || finished.wait(60000));
        // Finishing does not carry out the refused page change afterwards.
        QCOMPARE(w.window->CurrentPage(), 7);
        w.window->PageAction(0)->trigger();
        QCOMPARE(w.window->CurrentPage(), 0);
    }

    void questionsAnsweredOnTheUiThread() {
        WindowUnderTest w;
        // The first question is answered No.
        w.boxes.answers = {false};
        CommandSpec spec;
        bool answer = true;
        spec.run = [&answer](const Environment& env) {
            // Ask runs on the worker thread, but the box is answered on the UI thread.
            answer = env.Ask(Message::Text(u"More than 40 sections. Go on?"), true);
            return CommandResult::Done(Message::Text(answer ? u"went on" : u"stopped"));
        };
        QSignalSpy finished(w.window.get(), &MainWindow::commandFinished);
        w.window->RunCommand(std::move(spec));
        // Either the frame is disabled while the command runs, or the command has already
        // finished.
        QVERIFY(!w.window->Frame(7)->isEnabled() || finished.count() > 0);
        QVERIFY(finished.count() > 0 || finished.wait(60000));
        QCOMPARE(w.boxes.asked, QStringList{"More than 40 sections. Go on?"});
        QVERIFY(!answer);
        QCOMPARE(w.boxes.shown, QStringList{"stopped"});
        QVERIFY(w.window->Frame(7)->isEnabled());
    }

    // Closing the window while a command runs asks whether to stop it. The
    // close never waits for the command's worker, which may itself wait for
    // an answer from the UI thread: a stopped command's questions are
    // answered Cancel without a box, also one already queued, and its result
    // closes the window.
    void closeWhileACommandAsks_data() {
        QTest::addColumn<bool>("stop");    // the answer to "stop the command and close?"
        QTest::addColumn<bool>("queued");  // the command's question is queued before the close is handled
        QTest::newRow("stop, question queued") << true << true;
        QTest::newRow("stop, question after the close") << true << false;
        QTest::newRow("go on") << false << true;
    }
    void closeWhileACommandAsks() {
        QFETCH(bool, stop);
        QFETCH(bool, queued);
        WindowUnderTest w;
        MainWindow* window = w.window.get();
        window->show();
        // Answers are used in order: first the close question, then the command's question if it
        // is shown.
        w.boxes.answers = {stop, true};  // the close's question, then the command's if it is shown
        const QString question = QStringLiteral("More than 40 sections. Go on?");
        QSemaphore closed;
        std::optional<bool> answer;
        CommandSpec spec;
        spec.run = [&, window](const Environment& env) {
            // Posted from this thread before the question, so handled before it.
            if (queued)
                QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
            else
                closed.acquire();
            answer = env.Ask(Message::Text(question.toStdU16String()), true);
            return CommandResult::Done(Message::Text(*answer ? u"went on" : u"stopped"));
        };
        QSignalSpy finished(window, &MainWindow::commandFinished);
        window->RunCommand(std::move(spec));
        if (!queued) {
            // close() returns false while the command runs, and the window stays visible.
            QVERIFY(!window->close());  // the window stays until the command has stopped
            QVERIFY(window->isVisible());
            closed.release();
        }
        QVERIFY(finished.count() > 0 || finished.wait(60000));
        // A stopped command is answered Cancel (false). One that goes on gets the true answer
        // given to its question.
        QCOMPARE(answer, std::optional<bool>(!stop));
        if (stop) {
            // When stopped, only the close question was asked, and the command's result shows no
            // box.
            QCOMPARE(w.boxes.asked, QStringList{w.Render(80087)});
            QCOMPARE(w.boxes.shown, QStringList{});
            QVERIFY(!window->isVisible());
        } else {
            QCOMPARE(w.boxes.asked, (QStringList{w.Render(80087), question}));
            QCOMPARE(w.boxes.shown, QStringList{"went on"});
            QVERIFY(window->isVisible());
            QVERIFY(window->Frame(7)->isEnabled());
        }
    }

    // A window destroyed under a command (the application quitting) stops
    // it rather than waiting for an answer it would never give.
    void destroyedWhileACommandAsks() {
        WindowUnderTest w;
        QSemaphore asking;
        std::optional<bool> answer;
        CommandSpec spec;
        spec.run = [&](const Environment& env) {
            // Released just before asking, so the window is destroyed while the worker is in or
            // about to enter Ask.
            asking.release();
            answer = env.Ask(Message::Text(u"Go on?"), true);
            return CommandResult::Done({});
        };
        w.window->RunCommand(std::move(spec));
        asking.acquire();
        w.window.reset();
        // The answer is already set when reset() returns, so destroying the window waits until the
        // worker has been answered. That answer is false, and no box is asked.
        QCOMPARE(answer, std::optional<bool>(false));
        QCOMPARE(w.boxes.asked, QStringList{});
    }

    void closeStopsAPointerScanAtItsQuestion() {
        WindowUnderTest w;
        MainWindow& window = *w.window;
        window.show();
        // A PE header listing more sections than the scan takes without asking.
        QByteArray pe(512, '\0');
        pe.replace(0, 2, "MZ");
        qToLittleEndian<quint32>(64, pe.data() + 60);
        pe.replace(64, 4, QByteArray("PE\0\0", 4));
        qToLittleEndian<quint16>(kSectionQuestionLimit + 1, pe.data() + 70);
        QFile file(w.folder.Path("app.exe"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pe);
        file.close();
        window.ProgramBox(7)->setText(w.folder.Path("app.exe"));
        window.ComparisonBox(7)->setText(w.folder.Path("app.exe.a.txt"));
        // Mode 1 is the pointer-driven scan, which reads the section table and so reaches the
        // section question.
        window.findChild<QComboBox*>("ASCII查找模式")->setCurrentIndex(1);  // pointer-driven

        QSignalSpy finished(&window, &MainWindow::commandFinished);
        PageControl<QPushButton>(window, 7, "查找ASCII")->click();
        // Answers Yes to the close question.
        w.boxes.answers = {true};
        // close() refuses while the scan runs and instead asks whether to stop it.
        QVERIFY(!window.close());
        QVERIFY(finished.count() > 0 || finished.wait(60000));
        QCOMPARE(w.boxes.asked, QStringList{w.Render(80087)});
        QCOMPARE(w.boxes.shown, QStringList{});
        QVERIFY(!window.isVisible());
        // A scan stopped at its question writes no comparison file.
        QVERIFY(!QFileInfo::exists(w.folder.Path("app.exe.a.txt")));
    }

    void helpAndAddresses() {
        // Sets a home page and a support address; no forum is named.
        WindowUnderTest w(QStringLiteral("HomePage=https://example.org/\nSupportMail=help@example.org\n"));
        // MyWeb is visible with these settings, while MyForum is not.
        QVERIFY(w.window->findChild<QAction*>("MyWeb")->isVisible());
        QVERIFY(!w.window->findChild<QAction*>("MyForum")->isVisible());
        w.window->findChild<QAction*>("MyWeb")->trigger();
        w.window->findChild<QAction*>("MyEmail")->trigger();
        QCOMPARE(w.shell.opened.size(), std::size_t{2});
        QCOMPARE(w.shell.opened[0].program.string(), std::string("https://example.org/"));
        // The support address is opened with a "mailto:" prefix added.
        QCOMPARE(w.shell.opened[1].program.string(), std::string("mailto:help@example.org"));
        // The guide named by message 80046 is not in the folder: its message, nothing opened.
        w.window->findChild<QAction*>("HelpUse")->trigger();
        QCOMPARE(w.shell.opened.size(), std::size_t{2});
        QCOMPARE(w.boxes.shown, QStringList{w.Render(80047)});
    }

    void startsOnlyWithItsSettings_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("starts");
        // Placeholders stand for the program folder and the per-user folder.
        QTest::addColumn<QString>("shown");  // the one box's text (<folder>, <user>: the two folders); empty: none
        QTest::newRow("beside the program") << "beside" << true << "";
        QTest::newRow("only the per-user copy") << "per-user" << true << "";
        // No settings, so no language file either: the built-in English text.
        QTest::newRow("missing")
            << "none" << false
            << "Tralkin cannot start: its settings file \"<folder>/Tralkin.ini\" is missing. Put back the "
               "Tralkin.ini that came with Tralkin, beside the program.\nThere is no per-user copy of the "
               "settings either (\"<user>/Tralkin/Tralkin.ini\").";
        QTest::newRow("a named pipe") << "pipe" << false << "\"<folder>/Tralkin.ini\" is not a regular file.";
    }
    void startsOnlyWithItsSettings() {
        QFETCH(QString, settings);
        QFETCH(bool, starts);
        QFETCH(QString, shown);
        ProgramFolder folder;
        QTemporaryDir user;
        // Every row except "beside" removes the settings file next to the program.
        if (settings != QStringLiteral("beside")) QVERIFY(QFile::remove(folder.Path("Tralkin.ini")));
        if (settings == QStringLiteral("per-user")) WriteTextFile(user.path(), "Tralkin/Tralkin.ini", SettingsText());
        // A named pipe takes the place of the settings file, so the name exists but is not a
        // regular file.
        if (settings == QStringLiteral("pipe")) QCOMPARE(mkfifo(QFile::encodeName(folder.Path("Tralkin.ini")), 0600), 0);
        // The per-user folder is taken from the environment when the context is made.
        const bool was_set = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        // The variable is saved and restored afterwards so later tests see the environment
        // unchanged.
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(user.path()));
        AppContext context(folder.AppDir());
        if (was_set)
            qputenv("XDG_CONFIG_HOME", saved);
        else
            qunsetenv("XDG_CONFIG_HOME");
        RecordingMessageBoxes boxes;
        QCOMPARE(StartApplication(context, boxes), starts);
        // Substitutes the real folders into the expected text.
        shown.replace(QStringLiteral("<folder>/"), folder.Path()).replace(QStringLiteral("<user>"), user.path());
        // An empty expected text means no box may be shown at all.
        QCOMPARE(boxes.shown, shown.isEmpty() ? QStringList{} : QStringList{shown});
    }
};

// Creates the application and runs every test slot. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
