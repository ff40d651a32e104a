/*
 * Drives the close question dialog through its modal loop. Each row stores a close mode, turns the
 * question on and checks which radio button starts checked. whenShown then clicks a choice and a
 * button once the dialog is on screen. The row compares exec()'s result and the stored settings
 * afterwards. A second test checks the hiding choice's wording with and without a tray, and that
 * picking it still stores mode 1.
 */
#include "CloseModeText.h"
#include "DialogDriver.h"
#include "FCloseQuestionDlg.h"
#include "SettingsStore.h"
#include "TestProfile.h"
#include "TitleBar.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class TestCloseQuestion : public QObject
{
    Q_OBJECT

public:
    // QTest calls initMain before QApplication exists, so the settings file lands in the temporary
    // profile.
    static void initMain() { TestProfile::setUp(); }

private slots:
    void answer_data();
    void answer();
    void hidingIsWordedForTheDesktop_data();
    void hidingIsWordedForTheDesktop();
};

void TestCloseQuestion::answer_data()
{
    QTest::addColumn<int>("storedMode");
    QTest::addColumn<QString>("preselected"); // "quit", "tray" or "none"
    QTest::addColumn<QString>("choose");      // radio button to click, or ""
    QTest::addColumn<bool>("remindNoMore");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("modeAfter");
    QTest::addColumn<bool>("questionAfter");

    // In the rows, mode 0 preselects the quit button and 1 the tray button. Any other stored
    // value, such as 5 or 7, preselects neither.
    const int ok = QDialog::Accepted, cancel = QDialog::Rejected;
    QTest::newRow("tray stored, confirmed") << 1 << "tray"
                                            << "" << false << "okBtn" << ok << 1 << true;
    QTest::newRow("quit stored, confirmed") << 0 << "quit"
                                            << "" << false << "okBtn" << ok << 0 << true;
    QTest::newRow("do not remind again") << 1 << "tray"
                                         << "" << true << "okBtn" << ok << 1 << false;
    QTest::newRow("switch to tray") << 0 << "quit"
                                    << "tray" << false << "okBtn" << ok << 1 << true;
    QTest::newRow("switch to quit, no reminder") << 1 << "tray"
                                                 << "quit" << true << "okBtn" << ok << 0 << false;
    // Cancel writes nothing, although a choice and the checkbox were clicked: the mode stays 1 and
    // the question stays on.
    QTest::newRow("cancel writes nothing") << 1 << "tray"
                                           << "quit" << true << "cancelBtn" << cancel << 1 << true;
    // With an unknown mode and no choice, OK keeps 5 unchanged. Picking the tray writes 1 over 7.
    QTest::newRow("unknown mode, nothing chosen") << 5 << "none"
                                                  << "" << false << "okBtn" << ok << 5 << true;
    QTest::newRow("unknown mode, tray chosen") << 7 << "none"
                                               << "tray" << false << "okBtn" << ok << 1 << true;
}

void TestCloseQuestion::answer()
{
    QFETCH(int, storedMode);
    QFETCH(QString, preselected);
    QFETCH(QString, choose);
    QFETCH(bool, remindNoMore);
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(int, modeAfter);
    QFETCH(bool, questionAfter);

    // The store is shared by the whole process, so each row sets both values first and undoes what
    // the row before left.
    SettingsStore *store = SettingsStore::instance();
    store->setCloseMode(storedMode);
    store->setCloseQuestion(true);

    // true builds the dialog for a desktop with a tray, so the tray wording applies.
    FCloseQuestionDlg dialog(true);
    auto *quit = dialog.findChild<QRadioButton *>(QStringLiteral("quitRadioButton"));
    auto *tray = dialog.findChild<QRadioButton *>(QStringLiteral("trayRadioButton"));
    auto *remind = dialog.findChild<QCheckBox *>(QStringLiteral("remindCheckBox"));
    QCOMPARE(dialog.findChild<TitleBar *>()->text(), QStringLiteral("退出瑞返宝"));
    QCOMPARE(quit->isChecked(), preselected == QLatin1String("quit"));
    QCOMPARE(tray->isChecked(), preselected == QLatin1String("tray"));
    QVERIFY(!remind->isChecked());

    // OK and cancel end exec()'s loop, so the clicks must happen while it runs; whenShown
    // schedules them for when the dialog appears.
    whenShown(dialog, [&] {
        // click(): a mouse click on the label text, wherever it ends.
        if (choose == QLatin1String("quit"))
            quit->click();
        else if (choose == QLatin1String("tray"))
            tray->click();
        if (remindNoMore)
            remind->click();
        // button holds an object name, okBtn or cancelBtn, so one lambda serves both endings.
        QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
    });
    // QDialog::Accepted is 1 and Rejected is 0, set by whichever button was clicked.
    QCOMPARE(dialog.exec(), result);
    // Checked only after exec() returns, so these show what the dialog wrote on closing. A checked
    // remind box turns the question off.
    QCOMPARE(store->closeMode(), modeAfter);
    QCOMPARE(store->closeQuestion(), questionAfter);
}

void TestCloseQuestion::hidingIsWordedForTheDesktop_data()
{
    QTest::addColumn<bool>("trayShown");
    QTest::addColumn<QString>("text");
    QTest::newRow("a tray") << true << QStringLiteral("最小化到托盘区域,不退出程序");
    // The no-tray wording is whatever closeToBackgroundText() returns, so the test follows that
    // function.
    QTest::newRow("no tray") << false << closeToBackgroundText();
}

// The choice keeps its stored value whatever its words.
void TestCloseQuestion::hidingIsWordedForTheDesktop()
{
    QFETCH(bool, trayShown);
    QFETCH(QString, text);
    // Mode 0 is stored first, so the later compare against 1 shows that the click changed it.
    SettingsStore::instance()->setCloseMode(0);
    FCloseQuestionDlg dialog(trayShown);
    auto *tray = dialog.findChild<QRadioButton *>(QStringLiteral("trayRadioButton"));
    QCOMPARE(tray->text(), text);
    whenShown(dialog, [&] {
        tray->click();
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("okBtn")), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(SettingsStore::instance()->closeMode(), 1);
}

QTEST_MAIN(TestCloseQuestion)
#include "tst_closequestion.moc"
