// The numeric input box, the settings dialog and the file dialogs.
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "config/ini.h"
#include "shell/file_dialogs.h"
#include "shell/numeric_input_box.h"
#include "shell/settings_dialog.h"
#include "shell_test_support.h"

using namespace tralkin;
using namespace tralkin::testing;

// Qt Test runs each private slot as one test, and a slot ending in _data supplies the rows that
// its same-named test reads with QFETCH.
class WidgetsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test. The later tests set g_answer before a file dialog opens and read
    // g_query afterwards, and they depend on this call having been made first.
    void initTestCase() { AnswerFileDialogsFromTest(); }

    // Each row gives a range, a starting value and one action, then the expected 值() and the
    // expected text. Starting at 3000 with a maximum of 2048 keeps 3000 until the first typed
    // change, which then shows 2048. In the rows where the minimum 1 is above the maximum 0, the
    // buttons leave 0 alone, but typing 5 lands on 1.
    void numericBox_data() {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("initial");
        QTest::addColumn<QString>("action");  // "up", "down", "delete", "type:<keys>", "none"
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("up at the maximum") << 1 << 5 << 5 << "up" << 5 << "5";
        QTest::newRow("down at the minimum") << 1 << 5 << 1 << "down" << 1 << "1";
        QTest::newRow("up inside") << 1 << 5 << 3 << "up" << 4 << "4";
        QTest::newRow("typing 0 with minimum 1") << 1 << 5 << 3 << "type:0" << 1 << "1";
        QTest::newRow("Delete clears: minimum") << 1 << 5 << 3 << "delete" << 1 << "1";
        QTest::newRow("initial 3000 not clamped") << 1 << 2048 << 3000 << "none" << 3000 << "3000";
        QTest::newRow("first typed change snaps") << 1 << 2048 << 3000 << "type:3000" << 2048 << "2048";
        // The text is selected before the keys arrive, yet the expected 12 shows that neither the
        // letter, the backspace nor the minus sign changes it.
        QTest::newRow("letters and backspace dropped") << 1 << 2048 << 12 << "type:a\b-" << 12 << "12";
        QTest::newRow("empty range: up") << 1 << 0 << 0 << "up" << 0 << "0";
        QTest::newRow("empty range: down") << 1 << 0 << 0 << "down" << 0 << "0";
        QTest::newRow("empty range: typing") << 1 << 0 << 0 << "type:5" << 1 << "1";
    }
    void numericBox() {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, initial);
        QFETCH(QString, action);
        QFETCH(int, value);
        QFETCH(QString, shown);
        // The owner parents the edit, both buttons and the box. The box is declared after the
        // owner, so it is destroyed first and detaches itself; declared before, the owner would
        // delete a stack object.
        QWidget owner;
        auto* text = new QLineEdit(&owner);
        auto* up = new QToolButton(&owner);
        auto* down = new QToolButton(&owner);
        数字输入框 box(&owner);
        // The test touches only these three widgets afterwards, so every change to 值() must come
        // through the edit or the buttons that 初始化 was given.
        box.初始化(text, up, down, minimum, maximum, initial);
        if (action == "up") up->click();
        if (action == "down") down->click();
        // Selecting everything first means Delete leaves the edit empty, and the row expects an
        // empty edit to become the minimum.
        if (action == "delete") {
            text->selectAll();
            QTest::keyClick(text, Qt::Key_Delete);
        }
        // mid(5) strips the five characters of "type:". Keys are sent one at a time so that '\b'
        // can be turned into a real Backspace press instead of being typed as a character.
        if (action.startsWith("type:")) {
            text->selectAll();
            const QString keys = action.mid(5);
            for (QChar c : keys) {
                if (c == u'\b')
                    QTest::keyClick(text, Qt::Key_Backspace);
                else
                    QTest::keyClicks(text, QString(c));
            }
        }
        // Both the value and the text are checked, because the rows expect them to agree after
        // every action.
        QCOMPARE(box.值(), value);
        QCOMPARE(text->text(), shown);
    }

    // After the dialog is accepted, VBStrMaxLen reads back as 512 even though the starting file
    // never set it. The cancelled browse makes UserDefineEditor read back empty, and no message
    // box may appear along the way.
    void settingsDialogKeepsValues() {
        ProgramFolder folder(QStringLiteral("ASCIIMaxLen=3000\nASCIIMinLen=600\nUniCodeMaxLen=500\n"
                                            "UserDefineEditor=/usr/bin/editor\n"));
        AppContext context(folder.AppDir());
        // StartUp loads Tralkin.ini into the context, which the dialog reads when it is
        // constructed.
        QVERIFY(StartUp(context.state, context.ini, context.messages).ok());
        RecordingMessageBoxes boxes;
        {
            设置 dialog(context, boxes, nullptr);
            QCOMPARE(dialog.Box(1).值(), 3000);
            QCOMPARE(dialog.findChild<QLineEdit*>("t5")->text(), QStringLiteral("3000"));
            QCOMPARE(dialog.Box(0).值(), 600);  // a minimum above its maximum is not tied
            QCOMPARE(dialog.EditorPath()->text(), QStringLiteral("/usr/bin/editor"));
            // Cancelling the editor browse empties the path.
            g_answer = {false, {}, 0};
            dialog.findChild<QPushButton*>("浏览")->click();
            QCOMPARE(dialog.EditorPath()->text(), QString());
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(ReadBack(folder, u"ASCIIMaxLen"), std::u16string(u"3000"));
        QCOMPARE(ReadBack(folder, u"ASCIIMinLen"), std::u16string(u"600"));
        QCOMPARE(ReadBack(folder, u"UniCodeMaxLen"), std::u16string(u"500"));
        QCOMPARE(ReadBack(folder, u"VBStrMaxLen"), std::u16string(u"512"));
        QCOMPARE(ReadBack(folder, u"UserDefineEditor"), std::u16string());
        QVERIFY(boxes.shown.isEmpty());
    }

    // One click on cu5 raises Box(1) from 300 to 301. After the reject, the file must match byte
    // for byte, which catches any rewrite at all, not just a changed value.
    void settingsDialogCancelWritesNothing() {
        ProgramFolder folder(QStringLiteral("ASCIIMaxLen=300\n"));
        AppContext context(folder.AppDir());
        QVERIFY(StartUp(context.state, context.ini, context.messages).ok());
        RecordingMessageBoxes boxes;
        const QByteArray before = ReadFileBytes(folder.Path("Tralkin.ini"));
        {
            设置 dialog(context, boxes, nullptr);
            dialog.findChild<QToolButton*>("cu5")->click();
            QCOMPARE(dialog.Box(1).值(), 301);
            dialog.reject();
        }
        QCOMPARE(ReadFileBytes(folder.Path("Tralkin.ini")), before);
    }

    // Each test first raises ASCIIMaxLen from 300 to 301. Both Enter keys must accept and write
    // 301, while Esc must reject and leave 300.
    void settingsDialogKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("written");  // ASCIIMaxLen afterwards
        QTest::newRow("Enter in a number box: OK") << int(Qt::Key_Return) << int(QDialog::Accepted) << "301";
        QTest::newRow("keypad Enter: OK") << int(Qt::Key_Enter) << int(QDialog::Accepted) << "301";
        QTest::newRow("Esc in a number box: Cancel") << int(Qt::Key_Escape) << int(QDialog::Rejected) << "300";
    }
    void settingsDialogKeys() {
        QFETCH(int, key);
        QFETCH(int, result);
        QFETCH(QString, written);
        ProgramFolder folder(QStringLiteral("ASCIIMaxLen=300\n"));
        AppContext context(folder.AppDir());
        QVERIFY(StartUp(context.state, context.ini, context.messages).ok());
        RecordingMessageBoxes boxes;
        {
            设置 dialog(context, boxes, nullptr);
            // The dialog is shown so that isHidden afterwards proves the key closed it.
            dialog.show();
            dialog.findChild<QToolButton*>("cu5")->click();
            // The key goes to the number box t5, not to the dialog, so a key pressed inside a box
            // must still close the dialog.
            QTest::keyClick(dialog.findChild<QLineEdit*>("t5"), static_cast<Qt::Key>(key));
            QCOMPARE(dialog.result(), result);
            QVERIFY(dialog.isHidden());
        }
        // ReadBack returns a std::u16string, so it is converted to compare it with the QString
        // column.
        QCOMPARE(QString::fromStdU16String(ReadBack(folder, u"ASCIIMaxLen")), written);
    }

    // An empty title must fall back to ProgramTitle(). A question box gets Ok and Cancel, with
    // Cancel as the default.
    void messageBoxes_data() {
        QTest::addColumn<bool>("question");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("default_button");
        QTest::newRow("plain box") << false << "" << int(QMessageBox::Ok) << int(QMessageBox::Ok);
        QTest::newRow("titled box") << false << "出错" << int(QMessageBox::Ok) << int(QMessageBox::Ok);
        QTest::newRow("question: Cancel by default")
            << true << "" << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Cancel);
    }
    void messageBoxes() {
        QFETCH(bool, question);
        QFETCH(QString, title);
        QFETCH(int, buttons);
        QFETCH(int, default_button);
        const auto box = BuildMessageBox(nullptr, "text", title, question);
        QCOMPARE(box->windowTitle(), title.isEmpty() ? ProgramTitle() : title);
        QCOMPARE(box->text(), QStringLiteral("text"));
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(int(box->standardButtons()), buttons);
        // defaultButton() returns a button, which standardButton() maps back to its enum value for
        // the comparison.
        QCOMPARE(int(box->standardButton(box->defaultButton())), default_button);
    }

    // Captions and patterns alternate, separated by '|' or ':', and ';' between patterns becomes a
    // space. A caption that already names its patterns in parentheses gets no extra list appended,
    // and an empty filter gives no entries.
    void filterText_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("bars") << "Programs|*.exe;*.dll|All|*.*" << QStringList{"Programs (*.exe *.dll)", "All (*.*)"};
        QTest::newRow("colons") << "Programs:*.exe;*.dll:All:*.*" << QStringList{"Programs (*.exe *.dll)", "All (*.*)"};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("caption naming its pattern") << "EXE File(*.exe)|*.exe" << QStringList{"EXE File(*.exe)"};
        QTest::newRow("caption naming two patterns")
            << "Programs(*.exe;*.dll):*.exe;*.dll" << QStringList{"Programs(*.exe *.dll)"};
    }
    void filterText() {
        QFETCH(QString, filter);
        QFETCH(QStringList, list);
        QCOMPARE(BuildFilterList(filter), list);
    }

    // A single selection returns the full path. A multiple selection returns the folder followed
    // by the bare names, even when only one file is chosen.
    void dialogShapes_data() {
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("file");
        QTest::newRow("one file") << false << QStringList{"/d/a.exe"} << QStringList{"/d/a.exe"};
        QTest::newRow("one file, multiple selection") << true << QStringList{"/d/a.exe"} << QStringList{"/d", "a.exe"};
        QTest::newRow("two files") << true << QStringList{"/d/a.exe", "/d/b.dll"} << QStringList{"/d", "a.exe", "b.dll"};
    }
    void dialogShapes() {
        QFETCH(bool, multiple);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, file);
        FileDialogArgs args;
        args.multiple_selection = multiple;
        // The answer reports filter index 0, and the expected filter_index of 1 shows the result
        // is counted from one. The file_title is the name of the first chosen file.
        g_answer = {true, chosen, 0};
        QVERIFY(ShowOpenDialog(args));
        QCOMPARE(args.file, file);
        QCOMPARE(args.file_title, QStringLiteral("a.exe"));
        QCOMPARE(args.filter_index, 1);
        QVERIFY(g_query.multiple == multiple);
    }

    // The first-use flag is reset so this test does not depend on test order. Only the first
    // dialog starts in the program folder; the later save dialog is asked for no folder.
    void firstUseOpensInTheProgramFolder() {
        ResetFileDialogFirstUse();
        SetFileDialogProgramFolder("/opt/tralkin/");
        FileDialogArgs first;
        g_answer = {true, {"/d/a.exe"}, 0};
        QVERIFY(ShowOpenDialog(first));
        QCOMPARE(g_query.directory, QStringLiteral("/opt/tralkin/"));
        FileDialogArgs later;
        QVERIFY(ShowSaveDialog(later));
        QCOMPARE(g_query.directory, QString());
        QVERIFY(g_query.save);
    }

    // The starting file, filter and flags are all set beforehand, so each check shows that a
    // cancel clears that field, with filter_index going to -1.
    void cancelClearsTheResults() {
        FileDialogArgs args;
        args.file = {"/start"};
        args.filter = "A|*.a";
        args.flags = kOfnExplorer;
        g_answer = {false, {}, 0};
        QVERIFY(!ShowOpenDialog(args));
        QVERIFY(args.file.isEmpty());
        QCOMPARE(args.flags, quint32{0});
        QCOMPARE(args.filter_index, -1);
        QVERIFY(args.filter.isEmpty());
    }

private:
    // Reads the key from section Normal of Tralkin.ini in the app folder, with an empty default,
    // so a missing key reads the same as a key written empty.
    static std::u16string ReadBack(const ProgramFolder& folder, std::u16string_view key) {
        return ReadIniString(folder.AppDir() / "Tralkin.ini", u"Normal", key, u"", CodePage::Default1252());
    }
};

// QTEST_MAIN creates the application object and runs the slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(WidgetsTest)
#include "test_widgets.moc"
