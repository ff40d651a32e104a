/*
 * Tests the frameless window widgets by driving them with synthesized mouse and key events and
 * checking their window flags, geometry, results and signals. TestWindow and TestDialog stand in
 * for client windows: they add their own flags and content to SMainWindow and SDialog, and they
 * expose the protected title bar for inspection. The dialog and message box tests hand a lambda to
 * whenShown, and that lambda's action is what must make exec() return the expected result.
 * ClickedLabel and DragFrame are checked only through the signals they emit.
 */
#include "ClickedLabel.h"
#include "DialogDriver.h"
#include "DragFrame.h"
#include "SDialog.h"
#include "SMainWindow.h"
#include "SMessageBox.h"
#include "TestProfile.h"
#include "TitleBar.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A mouse event at a screen position; the position in the widget follows.
void sendMouseAt(QWidget *widget, QEvent::Type type, QPoint global, Qt::MouseButton button,
                 Qt::MouseButtons buttons)
{
    // The local position is mapped from the global one, so handlers that read either position see
    // the same point. sendEvent delivers synchronously, so the effects can be checked as soon as
    // this returns.
    QMouseEvent event(type, widget->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void sendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // Takes a widget-local point and converts it to a global one, so drag code that works from
    // global positions sees real screen movement.
    sendMouseAt(widget, type, widget->mapToGlobal(pos), button, buttons);
}

// A window as the client's windows are: flags added to the base's, content
// installed below the title bar, and its own reaction to the close button.
class TestWindow : public SMainWindow
{
public:
    TestWindow()
    {
        // The flag is ORed onto the base's flags, and the test checks that the base's frameless
        // hint survives this.
        setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
        auto *layout = new QVBoxLayout;
        content = new QLabel(QStringLiteral("content"));
        layout->addWidget(content);
        // The content layout goes through initLayout, and the test expects the content to sit
        // below the title bar.
        initLayout(layout);
        resize(400, 300);
    }
    // Counting instead of closing lets the close-button test check that only this override ran and
    // that the window stayed visible.
    void closeWindow() override { ++closeRequests; }
    TitleBar *titleBar() const { return m_titleBar; }

    QLabel *content;
    int closeRequests = 0;
};

class TestDialog : public SDialog
{
public:
    TestDialog()
    {
        auto *layout = new QVBoxLayout(this);
        // Zero margins make the content's top equal the title bar height and its bottom reach the
        // dialog's last pixel row.
        layout->setContentsMargins(0, 0, 0, 0);
        content = new QLabel(QStringLiteral("form"), this);
        layout->addWidget(content);
        // The flag is added after the base constructor has run; the test checks that the frameless
        // hint is still set afterwards.
        setWindowFlags(windowFlags() | Qt::Drawer);
        resize(300, 200);
    }
    TitleBar *titleBar() const { return m_titleBar; }

    QLabel *content;
};

} // namespace

class TestFrameless : public QObject
{
    Q_OBJECT

public:
    // QTest calls initMain before it creates the application object.
    static void initMain() { TestProfile::setUp(); }

private slots:
    void mainWindowIsFramelessWithItsTitleBar();
    void mainWindowCloseButtonEndsInCloseWindow();
    void titleBarDragMovesTheWindow();
    void dialogRunsAndReturnsItsResult_data();
    void dialogRunsAndReturnsItsResult();
    void dialogLayoutStartsBelowTheTitleBar();
    void messageBox();
    void clickedLabelReportsEveryRelease_data();
    void clickedLabelReportsEveryRelease();
    void dragFrameReportsLeftDragsOnly();
};

void TestFrameless::mainWindowIsFramelessWithItsTitleBar()
{
    TestWindow window;
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    window.titleBar()->setText(QStringLiteral("瑞返宝"));
    QCOMPARE(window.titleBar()->text(), QStringLiteral("瑞返宝"));
    QVERIFY(window.titleBar()->getCustomFrame()->layout());
    // The minimize button starts hidden; the close-button test shows it explicitly before clicking
    // it.
    QVERIFY(window.titleBar()->getMiniBtn()->isHidden());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The offscreen platform does not activate windows, so that platform is accepted without
    // activation.
    QVERIFY(window.isActiveWindow() || QGuiApplication::platformName() == "offscreen");
    const QRect bar = window.titleBar()->geometry();
    const QPoint contentTop = window.content->mapTo(&window, QPoint(0, 0));
    QVERIFY(bar.top() == 0);
    // QRect::bottom() is top + height - 1, so the content may start on the bar's last row or any
    // row below it.
    QVERIFY(contentTop.y() >= bar.bottom());
    // Exactly one close button by object name, so a second title bar would fail here.
    QCOMPARE(window.findChildren<QPushButton *>(QStringLiteral("closeBtn")).size(), 1);
}

void TestFrameless::mainWindowCloseButtonEndsInCloseWindow()
{
    TestWindow window;
    window.show();
    QTest::mouseClick(window.titleBar()->getCloseBtn(), Qt::LeftButton);
    QCOMPARE(window.closeRequests, 1);
    QVERIFY(window.isVisible());

    window.titleBar()->getMiniBtn()->show();
    QTest::mouseClick(window.titleBar()->getMiniBtn(), Qt::LeftButton);
    // QTRY_ polls because minimizing may finish asynchronously in the window system.
    QTRY_VERIFY(window.isMinimized());
}

void TestFrameless::titleBarDragMovesTheWindow()
{
    TestWindow window;
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();
    TitleBar *bar = window.titleBar();
    const QPoint grab = bar->mapToGlobal(QPoint(60, 10));
    sendMouseAt(bar, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    // If the press alone did not move the window, the title bar tracks the drag itself. The window
    // must then follow the cursor's offset from the press point: moves to +30,20 and then +40,25
    // end at start + (40,25), not at the sum of the two steps.
    if (window.pos() == start) { // the platform left the move to us
        sendMouseAt(bar, QEvent::MouseMove, grab + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
        sendMouseAt(bar, QEvent::MouseMove, grab + QPoint(40, 25), Qt::NoButton, Qt::LeftButton);
        sendMouseAt(bar, QEvent::MouseButtonRelease, grab + QPoint(40, 25), Qt::LeftButton,
                    Qt::NoButton);
        QTRY_COMPARE(window.pos(), start + QPoint(40, 25));
    }
    // Without the left button nothing moves.
    const QPoint after = window.pos();
    // A move with no button held must leave the position unchanged.
    sendMouse(bar, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    QCOMPARE(window.pos(), after);
}

void TestFrameless::dialogRunsAndReturnsItsResult_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::newRow("accept") << "accept" << int(QDialog::Accepted);
    QTest::newRow("reject") << "reject" << int(QDialog::Rejected);
    // Escape and the title bar's close button both have to end the dialog as rejected.
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("title bar close") << "close" << int(QDialog::Rejected);
}

void TestFrameless::dialogRunsAndReturnsItsResult()
{
    QFETCH(QString, action);
    QFETCH(int, result);
    TestDialog dialog;
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    // Masked with Drawer and compared to it, so the Drawer bit must be set exactly as given.
    QCOMPARE(dialog.windowFlags() & Qt::Drawer, Qt::Drawer);
    whenShown(dialog, [&] {
        if (action == QLatin1String("accept"))
            dialog.accept();
        else if (action == QLatin1String("reject"))
            dialog.reject();
        else if (action == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.titleBar()->getCloseBtn(), Qt::LeftButton);
    });
    // exec() runs until the action chosen for this data row ends it, and then the dialog must be
    // hidden.
    QCOMPARE(dialog.exec(), result);
    QVERIFY(!dialog.isVisible());
}

void TestFrameless::dialogLayoutStartsBelowTheTitleBar()
{
    TestDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The bar spans the whole 300-pixel width at the top.
    QCOMPARE(dialog.titleBar()->geometry(), QRect(0, 0, 300, dialog.titleBar()->height()));
    QCOMPARE(dialog.content->geometry().top(), dialog.titleBar()->height());
    dialog.resize(500, 260);
    // QTRY_ waits for the layout to be applied after the resize.
    QTRY_COMPARE(dialog.titleBar()->width(), 500);
    // 259 is 260 - 1: the content fills the dialog down to its bottom edge.
    QCOMPARE(dialog.content->geometry().bottom(), 259);
}

void TestFrameless::messageBox()
{
    SMessageBox box;
    box.setTitle(QStringLiteral("提示"));
    box.setText(QStringLiteral("用户名或密码错误"));
    // A 40x40 filled pixmap; once shown, the icon label must be visible.
    QPixmap icon(40, 40);
    icon.fill(Qt::red);
    box.setIcon(icon);
    QCOMPARE(box.text(), QStringLiteral("用户名或密码错误"));
    whenShown(box, [&box] {
        // The title given through setTitle appears in the box's TitleBar child.
        QCOMPARE(box.findChild<TitleBar *>()->text(), QStringLiteral("提示"));
        QVERIFY(box.findChild<QLabel *>(QStringLiteral("messageIconLabel"))->isVisible());
        // Clicking the button named messageOkBtn must end exec() with Accepted.
        QTest::mouseClick(box.findChild<QPushButton *>(QStringLiteral("messageOkBtn")),
                          Qt::LeftButton);
    });
    QCOMPARE(box.exec(), int(QDialog::Accepted));
}

void TestFrameless::clickedLabelReportsEveryRelease_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestFrameless::clickedLabelReportsEveryRelease()
{
    QFETCH(Qt::MouseButton, button);
    ClickedLabel label(QStringLiteral("欢迎"));
    QCOMPARE(label.text(), QStringLiteral("欢迎"));
    QSignalSpy clicked(&label, &ClickedLabel::Clicked);
    // A press alone emits nothing; only the release emits, and for each of the three buttons.
    QTest::mousePress(&label, button);
    QCOMPARE(clicked.count(), 0);
    QTest::mouseRelease(&label, button);
    QCOMPARE(clicked.count(), 1);
    // The signal's argument is the label itself.
    QCOMPARE(clicked.first().first().value<ClickedLabel *>(), &label);
}

void TestFrameless::dragFrameReportsLeftDragsOnly()
{
    DragFrame frame;
    frame.resize(200, 100);
    QSignalSpy moves(&frame, &DragFrame::FrameMove);

    sendMouse(&frame, QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton, Qt::RightButton);
    // A right-button drag emits no FrameMove at all.
    sendMouse(&frame, QEvent::MouseMove, QPoint(30, 40), Qt::NoButton, Qt::RightButton);
    QCOMPARE(moves.count(), 0);

    sendMouse(&frame, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    // Each signal carries the movement since the previous event, not since the press:
    // (15,13)-(10,10) gives (5,3), then (5,20)-(15,13) gives (-10,7).
    sendMouse(&frame, QEvent::MouseMove, QPoint(15, 13), Qt::NoButton, Qt::LeftButton);
    sendMouse(&frame, QEvent::MouseMove, QPoint(5, 20), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(moves.count(), 2);
    QCOMPARE(moves.at(0).first().toPoint(), QPoint(5, 3));
    QCOMPARE(moves.at(1).first().toPoint(), QPoint(-10, 7));

    sendMouse(&frame, QEvent::MouseButtonRelease, QPoint(5, 20), Qt::LeftButton, Qt::NoButton);
    // After the release, moving emits nothing.
    sendMouse(&frame, QEvent::MouseMove, QPoint(50, 50), Qt::NoButton, Qt::NoButton);
    QCOMPARE(moves.count(), 2);
}

QTEST_MAIN(TestFrameless)
#include "tst_frameless.moc"
