// Languages: list values, fonts, captions by number, the language menu.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>
#include <unistd.h>

#include "config/ini.h"
#include "shell/builtin_captions.h"
#include "shell/language.h"
#include "shell_test_support.h"

using namespace tralkin;
using namespace tralkin::testing;

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    // A leading number selects that position among the pieces after it; without a number the first
    // piece is dropped and position 0 is used, and a number past the end selects nothing.
    void listValues_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("position");
        QTest::newRow("2,A,B,C selects C") << "2,A,B,C" << QStringList{"A", "B", "C"} << 2;
        QTest::newRow("A,B: first piece no number") << "A,B" << QStringList{"B"} << 0;
        QTest::newRow("0 selects the first") << "0,X,Y" << QStringList{"X", "Y"} << 0;
        QTest::newRow("past the end: none") << "5,X" << QStringList{"X"} << -1;
        QTest::newRow("empty") << "" << QStringList{} << -1;
    }
    void listValues() {
        QFETCH(QString, value);
        QFETCH(QStringList, items);
        QFETCH(int, position);
        QComboBox list;
        // Old items with the last one selected show that FillList replaces the items and sets the
        // selection freshly.
        list.addItems({"old", "items", "here", "too"});
        list.setCurrentIndex(3);
        // Connected after the old selection, so only signals from FillList are counted.
        QSignalSpy clicks(&list, &QComboBox::currentIndexChanged);
        FillList(&list, ParseListValue(value));
        QStringList shown;
        for (int i = 0; i < list.count(); ++i) shown << list.itemText(i);
        QCOMPARE(shown, items);
        QCOMPARE(list.currentIndex(), position);
        // The selection runs the list's click handling once, as a user's choice would.
        if (position >= 0) {
            QCOMPARE(clicks.count(), 1);
            QCOMPARE(clicks.first().first().toInt(), position);
        } else {
            QCOMPARE(clicks.count(), 0);
        }
    }

    // Captions compiled into the program, looked up by number without any language file.
    void builtinCaptions_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("caption");
        QTest::newRow("restore") << 20013 << "还 原";
        QTest::newRow("test") << 20014 << "测 试";
        QTest::newRow("range minimum") << 20016 << "最小：";
        QTest::newRow("range maximum") << 20017 << "最大：";
        QTest::newRow("replace text") << 20020 << "替换文本资源";
        QTest::newRow("search text") << 20024 << "查找文本资源";
        QTest::newRow("edit") << 20064 << "编辑对照文件";
        QTest::newRow("padding") << 20067 << "多余补空格";
        QTest::newRow("replace") << 20068 << "替换字串";
        QTest::newRow("selective replace") << 20015 << "选择性替换";
        QTest::newRow("text file label") << 20027 << "文本文件名：";
        QTest::newRow("dictionary label") << 20026 << "字典文件名：";
    }
    void builtinCaptions() {
        QFETCH(int, number);
        QFETCH(QString, caption);
        QCOMPARE(BuiltinCaption(number), caption);
    }

    void dependentOptionFollowsTheList() {
        WindowUnderTest w;
        auto* overlap = w.window->findChild<QCheckBox*>("ASCII排除重叠项");
        // The overlap option depends on the search-mode list: at position 0 it is off, and a list
        // value selecting position 2 turns it on.
        QVERIFY(!overlap->isEnabled());  // English list: position 0
        ApplyControlText(w.window->findChild<QComboBox*>("ASCII查找模式"), "2,Plain,Ptr A,Ptr B");
        QVERIFY(overlap->isEnabled());
    }

    // A numeric tag takes that number's text from the language file, empty when the file lacks it;
    // tag 0, an empty tag and a non-numeric tag keep the built-in caption.
    void tagsAndFonts_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("caption");
        QTest::newRow("number") << "20078" << "Search ASCII";
        QTest::newRow("number missing in the file") << "20082" << "";
        QTest::newRow("tag 0") << "0" << "built-in";
        QTest::newRow("empty tag") << "" << "built-in";
        QTest::newRow("text tag") << "caption" << "built-in";
    }
    void tagsAndFonts() {
        QFETCH(QString, tag);
        QFETCH(QString, caption);
        WindowUnderTest w;
        QWidget window;
        auto* label = new QLabel("built-in", &window);
        label->setProperty("tag", tag);
        auto* symbols = new QLabel("5", &window);
        // A label in the symbol font keeps its family and size, while other labels take the
        // language file's font and size.
        symbols->setFont(QFont(kSymbolFontFamily, 7));
        ApplyLanguage(&window, w.context.state, w.context.ini);
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->font().family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(label->font().pointSizeF(), 11.0);
        QCOMPARE(label->property("fontCharset").toInt(), 0);  // the file names none
        QCOMPARE(symbols->font().family(), QString::fromLatin1(kSymbolFontFamily));
        QCOMPARE(symbols->font().pointSize(), 7);
        // Every later read goes to the settings file again.
        QCOMPARE(w.context.ini.CurrentSection(), std::u16string(u"Normal"));
    }

    // The menu lists the Languages setting in order and checks CurLanguage, here 0; the title
    // joins the program name with caption 20078.
    void menuAndCaptionsAtStart() {
        WindowUnderTest w;
        const auto& entries = w.window->LanguageActions();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0]->text(), QStringLiteral("English"));
        QVERIFY(entries[0]->isChecked());
        QVERIFY(!entries[1]->isChecked());
        QCOMPARE(w.window->findChild<QAction*>("SearchAsc")->text(), QStringLiteral("Search ASCII"));
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Tralkin - Search ASCII"));
    }

    // Triggering the second entry saves CurLanguage=1, switches the check marks and reloads
    // captions and messages, such as 80001, from the Deutsch file without showing a box.
    void chooseLanguageWritesTheIndex() {
        WindowUnderTest w;
        w.window->LanguageActions()[1]->trigger();
        const QByteArray settings = ReadFileBytes(w.folder.Path("Tralkin.ini"));
        QVERIFY2(settings.contains("CurLanguage=1"), settings.constData());
        QVERIFY(!w.window->LanguageActions()[0]->isChecked());
        QVERIFY(w.window->LanguageActions()[1]->isChecked());
        QCOMPARE(w.window->findChild<QAction*>("SearchAsc")->text(), QStringLiteral("ASCII suchen"));
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Tralkin - ASCII suchen"));
        QCOMPARE(w.Render(80001), QStringLiteral("Fertig."));
        QVERIFY(w.boxes.shown.isEmpty());
    }

    void failedWriteIsShownNotFatal() {
        // Read-only permissions do not stop root, so the write would not fail.
        if (::geteuid() == 0) QSKIP("root writes into read-only folders");
        WindowUnderTest w;
        QFile::setPermissions(w.folder.Path("Tralkin.ini"), QFileDevice::ReadOwner);
        // The settings file and its folder are made read-only so saving the language index fails.
        QFile::setPermissions(w.folder.Path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        w.window->ChooseLanguage(1);
        // Write access is given back so the temporary folder can be removed afterwards.
        QFile::setPermissions(w.folder.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The failure is shown in one box, and the language still switches.
        QCOMPARE(w.boxes.shown.size(), 1);
        QCOMPARE(w.window->findChild<QAction*>("SearchAsc")->text(), QStringLiteral("ASCII suchen"));
    }
};

QTEST_MAIN(LanguageTest)
#include "test_language.moc"
