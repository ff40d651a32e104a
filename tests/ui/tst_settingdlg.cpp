/*
 * Tests SettingDlg against the SettingsStore singleton: setStore writes eight options and
 * storeState reads them back as one line, init puts the store back to fixed defaults before each
 * test, and controlState names the dialog's checked buttons. A dialog takes its control states
 * from the store when it is built, so each test writes the store first. The tests cover loading,
 * saving through apply and confirm, when apply is enabled, that cancel saves nothing, how often
 * the change signal fires, and the autostart entry the autostart option writes.
 */
#include "SettingDlg.h"
#include "SettingsStore.h"
#include "TestProfile.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The store's options in a fixed order, as text, for comparing states.
QString storeState()
{
    SettingsStore *s = SettingsStore::instance();
    // Booleans come out as 0 or 1 and modes as numbers, so the defaults read "start=0 top=0 hide=0
    // ask=1 close=0 copy=1 move=0 auto=1".
    return QStringLiteral("start=%1 top=%2 hide=%3 ask=%4 close=%5 copy=%6 move=%7 auto=%8")
        .arg(s->autoStart())
        .arg(s->windowTop())
        .arg(s->autoHide())
        .arg(s->closeQuestion())
        .arg(s->closeMode())
        .arg(s->copyUrlMode())
        .arg(s->displayAndMoveSearchBt())
        .arg(s->autoLogin());
}

// Arguments follow the same order as storeState and as the store column of loadsTheStore_data.
void setStore(bool start, bool top, bool hide, bool ask, int close, int copy, bool move,
              bool autoLogin)
{
    SettingsStore *s = SettingsStore::instance();
    s->setAutoStart(start);
    s->setWindowTop(top);
    s->setAutoHide(hide);
    s->setCloseQuestion(ask);
    s->setCloseMode(close);
    s->setCopyUrlMode(copy);
    s->setDisplayAndMoveSearchBt(move);
    s->setAutoLogin(autoLogin);
}

} // namespace

class TestSettingDlg : public QObject
{
    Q_OBJECT

public:
    static void initMain() { TestProfile::setUp(); }

private slots:
    void init();
    void loadsTheStore_data();
    void loadsTheStore();
    void savesTheControls_data();
    void savesTheControls();
    void applyFollowsUnsavedChanges();
    void cancelSavesNothingAndReopeningReloads();
    void okAndApplyEmitOnce();
    void autoStartRoundTrip();

private:
    // Looks a control up by object name; hidden controls are found too.
    template<typename T> T *control(SettingDlg &dialog, const char *name)
    {
        return dialog.findChild<T *>(QLatin1String(name));
    }
    QString controlState(SettingDlg &dialog);
};

// Close question and auto-login on, close mode 0 and copy mode 1: the "defaults" row of
// loadsTheStore_data.
void TestSettingDlg::init()
{
    setStore(false, false, false, true, 0, 1, false, true);
}

// Sorted object names of the checkable buttons that are checked, joined by spaces; empty when none
// is, as in the last loading row.
QString TestSettingDlg::controlState(SettingDlg &dialog)
{
    QStringList checked;
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        if (button->isCheckable() && button->isChecked())
            checked << button->objectName();
    }
    checked.sort();
    return checked.join(QLatin1Char(' '));
}

// The rows fix how modes map to radio buttons: close mode 0 checks quitRadioButton and 1
// trayRadioButton; copy mode 0 checks autoCopyRadioButton, 1 AutoPopupRadioButton and 2
// NoAnythingRadioButton; close 2 and copy 3 check none.
void TestSettingDlg::loadsTheStore_data()
{
    QTest::addColumn<QList<QVariant>>("store"); // start, top, hide, ask, close, copy, move, auto
    QTest::addColumn<QString>("checked");
    QTest::newRow("defaults") << QList<QVariant>{false, false, false, true, 0, 1, false, true}
                              << "AutoPopupRadioButton autoLoginCheckBox quieQuestionCheckBox "
                                 "quitRadioButton";
    QTest::newRow("everything on, tray, fill the box")
        << QList<QVariant>{true, true, true, true, 1, 0, true, true}
        << "AutoMoveMouseCheckBox WindowTopcheckBox autoCopyRadioButton autoHideCheckBox "
           "autoLoginCheckBox autoStartCheckBox quieQuestionCheckBox trayRadioButton";
    QTest::newRow("everything off, nothing on copy")
        << QList<QVariant>{false, false, false, false, 0, 2, false, false}
        << "NoAnythingRadioButton quitRadioButton";
    QTest::newRow("unknown modes check no radio button")
        << QList<QVariant>{false, false, false, false, 2, 3, false, false} << "";
}

void TestSettingDlg::loadsTheStore()
{
    QFETCH(QList<QVariant>, store);
    QFETCH(QString, checked);
    setStore(store[0].toBool(), store[1].toBool(), store[2].toBool(), store[3].toBool(),
             store[4].toInt(), store[5].toInt(), store[6].toBool(), store[7].toBool());
    SettingDlg dialog;
    QCOMPARE(controlState(dialog), checked);
    // A freshly loaded dialog has nothing to apply.
    QVERIFY(!control<QPushButton>(dialog, "btn_apply")->isEnabled());
    // These two boxes are hidden yet still follow the store, as the second row shows them checked.
    QVERIFY(control<QCheckBox>(dialog, "autoHideCheckBox")->isHidden());
    QVERIFY(control<QCheckBox>(dialog, "WindowTopcheckBox")->isHidden());
}

void TestSettingDlg::savesTheControls_data()
{
    QTest::addColumn<QStringList>("click"); // controls the user clicks
    QTest::addColumn<QString>("store");
    QTest::newRow("nothing changed")
        << QStringList{} << "start=0 top=0 hide=0 ask=1 close=0 copy=1 move=0 auto=1";
    QTest::newRow("tray and fill the box, pointer")
        << QStringList{"trayRadioButton", "autoCopyRadioButton", "AutoMoveMouseCheckBox"}
        << "start=0 top=0 hide=0 ask=1 close=1 copy=0 move=1 auto=1";
    QTest::newRow("no question, no auto-login, nothing on copy")
        << QStringList{"quieQuestionCheckBox", "autoLoginCheckBox", "NoAnythingRadioButton"}
        << "start=0 top=0 hide=0 ask=0 close=0 copy=2 move=0 auto=0";
    QTest::newRow("hidden boxes are saved too")
        << QStringList{"WindowTopcheckBox", "autoHideCheckBox"}
        << "start=0 top=1 hide=1 ask=1 close=0 copy=1 move=0 auto=1";
}

void TestSettingDlg::savesTheControls()
{
    QFETCH(QStringList, click);
    QFETCH(QString, store);
    SettingDlg dialog;
    // click() toggles a control whether it is shown or hidden.
    for (const QString &name : click)
        dialog.findChild<QAbstractButton *>(name)->click();
    // Apply writes every control to the store, hidden ones included, so the state must match the
    // row exactly.
    QTest::mouseClick(control<QPushButton>(dialog, "btn_apply"), Qt::LeftButton);
    QCOMPARE(storeState(), store);
}

// Apply is enabled by any change, disabled again once the changes are applied, and leaves the
// dialog open.
void TestSettingDlg::applyFollowsUnsavedChanges()
{
    SettingDlg dialog;
    auto *apply = control<QPushButton>(dialog, "btn_apply");
    dialog.show();
    QVERIFY(!apply->isEnabled());
    control<QCheckBox>(dialog, "quieQuestionCheckBox")->click();
    QVERIFY(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(!apply->isEnabled());
    QVERIFY(dialog.isVisible());
    QVERIFY(!SettingsStore::instance()->closeQuestion());
    control<QRadioButton>(dialog, "NoAnythingRadioButton")->click();
    QVERIFY(apply->isEnabled());
}

void TestSettingDlg::cancelSavesNothingAndReopeningReloads()
{
    SettingDlg dialog;
    dialog.show();
    const QString before = storeState();
    control<QRadioButton>(dialog, "trayRadioButton")->click();
    control<QCheckBox>(dialog, "autoStartCheckBox")->click();
    QTest::mouseClick(control<QPushButton>(dialog, "btn_cancel"), Qt::LeftButton);
    // Cancel only hides: the store is untouched and the controls keep the unsaved choice until
    // loadSettings runs.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(storeState(), before);
    QVERIFY(control<QRadioButton>(dialog, "trayRadioButton")->isChecked()); // until reopened

    // Opening again, as the main window does.
    dialog.setApplyEnabled(false);
    dialog.loadSettings();
    dialog.show();
    QVERIFY(control<QRadioButton>(dialog, "quitRadioButton")->isChecked());
    QVERIFY(!control<QCheckBox>(dialog, "autoStartCheckBox")->isChecked());
    // A radio button that changed during the reload reports it like a user.
    QVERIFY(control<QPushButton>(dialog, "btn_apply")->isEnabled());
}

// The first click goes to a disabled button and must emit nothing; confirm emits again even with
// nothing left to apply, then accepts and hides the dialog.
void TestSettingDlg::okAndApplyEmitOnce()
{
    SettingDlg dialog;
    QSignalSpy changed(&dialog, &SettingDlg::sl_settings_changed);
    dialog.show();
    QTest::mouseClick(control<QPushButton>(dialog, "btn_apply"), Qt::LeftButton); // disabled
    QCOMPARE(changed.count(), 0);
    control<QCheckBox>(dialog, "autoLoginCheckBox")->click();
    QTest::mouseClick(control<QPushButton>(dialog, "btn_apply"), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QTest::mouseClick(control<QPushButton>(dialog, "btn_confirm"), Qt::LeftButton);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

// Turning autostart on writes the entry under XDG_CONFIG_HOME with Hidden=false; a new dialog
// loads the option checked, and turning it off through confirm keeps the file but sets
// Hidden=true, which under the desktop entry format makes the session ignore it.
void TestSettingDlg::autoStartRoundTrip()
{
    const QString entry =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/rebato.desktop");
    SettingDlg dialog;
    control<QCheckBox>(dialog, "autoStartCheckBox")->click();
    QTest::mouseClick(control<QPushButton>(dialog, "btn_apply"), Qt::LeftButton);
    QVERIFY(SettingsStore::instance()->autoStart());
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\nHidden=false\n"));
    file.close();

    SettingDlg reopened;
    QVERIFY(control<QCheckBox>(reopened, "autoStartCheckBox")->isChecked());
    control<QCheckBox>(reopened, "autoStartCheckBox")->click();
    QTest::mouseClick(control<QPushButton>(reopened, "btn_confirm"), Qt::LeftButton);
    QVERIFY(!SettingsStore::instance()->autoStart());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\nHidden=true\n"));
}

QTEST_MAIN(TestSettingDlg)
#include "tst_settingdlg.moc"
