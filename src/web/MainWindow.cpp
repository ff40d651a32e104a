/*
 * Builds the main window: title bar login, welcome, user name and menu widgets, control names,
 * keyboard shortcuts, and five web panes loaded from the service host, with the user's token when
 * one is given. Tab buttons, stacked pages and m_pageControls share indexes. selectTab disables
 * the chosen button, shows its stacked page, and sets back and forward from the NavigationState
 * stored for that page's control. st_web_CommandStateChange keeps that state current. The
 * navigation buttons act on currentControl(), the control mapped from the shown stacked page.
 * Service links open in the system browser; settings and the update check are only emitted as
 * signals.
 */
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "ClickedLabel.h"
#include "ClientCall.h"
#include "ControlName.h"
#include "SWebBrowser.h"
#include "ServiceHost.h"
#include "ServicePaths.h"
#include "SkinPath.h"
#include "Timing.h"
#include "TitleBar.h"
#include "UserCenterDlg.h"
#include "WebAxWidget.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QSet>
#include <QShortcut>

#include <functional>
#include <memory>

namespace {

// The tab at each position shows the stacked page of the same index; the
// fourth tab shows the pane named "fifthPage" and the fifth "fourthPage".
enum Tab
{
    ZheTab = 0,
    TemaiTab = 1,
    MallTab = 2,
    HomeTab = 3,
    HelpTab = 4
};

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : SMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    initLayout(ui->verticalLayout);
    setResizeEnable(false);

    m_titleBar->setText(QString());
    m_titleBar->getMiniBtn()->show();
    setWindowTitle(tr("瑞返宝"));
    setWindowIcon(QIcon(QStringLiteral(":/res/windowIcon.png")));
    addTitleBarWidgets();

    nameButtons();
    createShortcuts();
    createActions();
    // Nobody is logged in yet, so the menu has no change-user entry.
    buildMainMenu(false);

    // A drag on the tab frame reports an offset, and st_moveSelf moves the window by it.
    connect(ui->tabFrame, &DragFrame::FrameMove, this, &MainWindow::st_moveSelf);
    // m_pageControls is still empty here, so currentControl() is null and back and forward start
    // disabled.
    initTabButton();
    loadPages(QString());
    connectPanes();

    ui->ticker_info->hide();
    ui->saveLabel->setPixmap(QPixmap(skinFile(QStringLiteral("saveLabel.png"))));
    ui->btn_save4u->setText(tr("您尚未登录，请点击此处登录"));

    // Back and forward are tracked for every tab but the personal one.
    for (SWebBrowser *pane : {ui->firstPage, ui->secondPage, ui->thirdPage, ui->fourthPage}) {
        connect(pane->webAxWidget(), &WebAxWidget::CommandStateChange, this,
                &MainWindow::st_web_CommandStateChange);
        // The personal tab's control is never entered or connected. selectTab's lookup gives it
        // default state, so back and forward stay disabled on that tab.
        m_navigationStates.insert(pane->webAxWidget(), NavigationState());
    }
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::showEvent(QShowEvent *event)
{
    SMainWindow::showEvent(event);
    // Runs on every show, not only the first.
    Timing::mark("main window shown");
}

// The tab, navigation and service buttons are pictures: a screen reader and
// the tooltip need their names.
void MainWindow::nameButtons()
{
    nameControls({
        {ui->FirstTabButton, tr("折扣")},
        {ui->SecondTabButton, tr("特卖")},
        {ui->ThirdTabButton, tr("商城")},
        {ui->FourthTabButton, tr("个人中心")},
        {ui->FifthTabButton, tr("帮助")},
        {ui->btn_customService, tr("客服")},
        {ui->btn_back, tr("后退")},
        {ui->btn_forward, tr("前进")},
        {ui->btn_fresh, tr("刷新")},
    });
}

// Ctrl+1…5 and Ctrl+(Shift+)Tab pick tabs as their buttons do; F5 refreshes,
// Alt+Left and Alt+Right go back and forward when the buttons allow it.
void MainWindow::createShortcuts()
{
    const QList<QToolButton *> tabs{ui->FirstTabButton, ui->SecondTabButton, ui->ThirdTabButton,
                                    ui->FourthTabButton, ui->FifthTabButton};
    for (int i = 0; i < tabs.size(); ++i) {
        // For i from 0 to 4 this gives Ctrl+1 to Ctrl+5. click() does nothing on a disabled
        // button, so the current tab's shortcut is ignored.
        auto *pick = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)), this);
        connect(pick, &QShortcut::activated, tabs[i], &QAbstractButton::click);
    }
    const auto step = [this, tabs](int by) {
        const int count = int(tabs.size());
        // Adding count keeps the left operand non-negative, since % of a negative number is
        // negative. Example: on index 0 stepping by -1 gives (0 - 1 + 5) % 5 = 4, the fifth tab.
        tabs[(ui->stackedWidget->currentIndex() + by + count) % count]->click();
    };
    const auto add = [this](QKeySequence keys, const std::function<void()> &action) {
        // Shortcuts are children of the window, and `this` is the connection's context, so both go
        // away with the window.
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_Tab), [step] { step(1); });
    // Shift+Tab arrives as Backtab, with or without the Shift.
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [step] { step(-1); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Backtab), [step] { step(-1); });
    add(QKeySequence(Qt::Key_F5), [this] { ui->btn_fresh->click(); });
    add(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { ui->btn_back->click(); });
    add(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { ui->btn_forward->click(); });
}

void MainWindow::addTitleBarWidgets()
{
    QLayout *layout = m_titleBar->getCustomFrame()->layout();

    m_loginButton = new QPushButton;
    m_loginButton->setObjectName(QStringLiteral("title_loginBtn"));
    m_loginButton->setCursor(Qt::PointingHandCursor);
    nameControl(m_loginButton, tr("登录"));
    connect(m_loginButton, &QPushButton::clicked, this, &MainWindow::st_login);
    layout->addWidget(m_loginButton);

    m_welcomeLabel = new ClickedLabel;
    m_welcomeLabel->setObjectName(QStringLiteral("welcomeLabel"));
    m_welcomeLabel->setPixmap(QPixmap(skinFile(QStringLiteral("welcomeLabel.png"))));
    m_welcomeLabel->setCursor(Qt::PointingHandCursor);
    m_welcomeLabel->hide();
    // The welcome picture and the user name lead to the same slot as the saving button.
    connect(m_welcomeLabel, &ClickedLabel::Clicked, this, &MainWindow::on_btn_save4u_clicked);
    layout->addWidget(m_welcomeLabel);

    m_userNameLabel = new ClickedLabel;
    m_userNameLabel->setObjectName(QStringLiteral("userNameLabel"));
    m_userNameLabel->setCursor(Qt::PointingHandCursor);
    // The label's palette is copied and changed, so only this label's text turns white.
    QPalette white = m_userNameLabel->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_userNameLabel->setPalette(white);
    m_userNameLabel->hide();
    connect(m_userNameLabel, &ClickedLabel::Clicked, this, &MainWindow::on_btn_save4u_clicked);
    layout->addWidget(m_userNameLabel);

    m_menuButton = new QPushButton;
    m_menuButton->setObjectName(QStringLiteral("title_menuBtn"));
    m_menuButton->setCursor(Qt::PointingHandCursor);
    nameControl(m_menuButton, tr("菜单"));
    connect(m_menuButton, &QPushButton::clicked, this, &MainWindow::st_showMainMenu);
    layout->addWidget(m_menuButton);

    layout->setSpacing(12);
}

void MainWindow::loadPages(const QString &token)
{
    // fourthPage gets the help path and fifthPage the home path, matching the swapped tab mapping
    // described at the enum.
    const std::pair<SWebBrowser *, QLatin1String> panes[] = {
        {ui->firstPage, ServicePath::kZheTab},  {ui->secondPage, ServicePath::kTemaiTab},
        {ui->thirdPage, ServicePath::kMallTab}, {ui->fourthPage, ServicePath::kHelpTab},
        {ui->fifthPage, ServicePath::kHomeTab},
    };
    for (const auto &[pane, path] : panes) {
        const QString address = ServiceHost::url(path);
        pane->callControl(QStringLiteral("Navigate(const QString&)"),
                          token.isEmpty() ? address : ServiceUrl::withToken(address, token));
    }
}

// The first three tabs' pages may call the window through the script bridge.
void MainWindow::connectPanes()
{
    for (SWebBrowser *pane : {ui->firstPage, ui->secondPage, ui->thirdPage})
        connect(pane->clientCall(), &ClientCall::CppCall, this, &MainWindow::CppCall);
    // Keyed by stacked page so currentControl() can find the shown control. Pages 4 and 5 take
    // fifthPage and fourthPage to match the tab order.
    m_pageControls = {
        {ui->stackedWidgetPage1, ui->firstPage->webAxWidget()},
        {ui->stackedWidgetPage2, ui->secondPage->webAxWidget()},
        {ui->stackedWidgetPage3, ui->thirdPage->webAxWidget()},
        {ui->stackedWidgetPage4, ui->fifthPage->webAxWidget()},
        {ui->stackedWidgetPage5, ui->fourthPage->webAxWidget()},
    };

    // Start-up, as the benchmarks see it, ends with every tab's first
    // document; nothing is watched unless they switched the marks on.
    if (!lcTiming().isDebugEnabled())
        return;
    // One shared set for all the lambdas. remove() is true only the first time a control finishes,
    // so later navigations never mark again. Example: with five controls, the fifth first document
    // empties the set and marks once; any later document finds its control already gone.
    auto waiting = std::make_shared<QSet<const WebAxWidget *>>();
    for (const WebAxWidget *control : std::as_const(m_pageControls)) {
        waiting->insert(control);
        connect(control, &WebAxWidget::DocumentComplete, this, [waiting, control] {
            if (waiting->remove(control) && waiting->isEmpty())
                Timing::mark("tabs loaded");
        });
    }
}

void MainWindow::initTabButton()
{
    selectTab(ZheTab);
}

void MainWindow::selectTab(int index)
{
    QToolButton *const buttons[] = {ui->FirstTabButton, ui->SecondTabButton, ui->ThirdTabButton,
                                    ui->FourthTabButton, ui->FifthTabButton};
    // Only the selected tab's button is disabled, so it cannot be clicked again; all the others
    // are enabled.
    for (int i = 0; i < int(std::size(buttons)); ++i)
        buttons[i]->setEnabled(i != index);
    ui->stackedWidget->setCurrentIndex(index);

    // operator[] inserts default state, both false, for a control not seen before, including null.
    const NavigationState state = m_navigationStates[currentControl()];
    ui->btn_forward->setEnabled(state.forward);
    ui->btn_back->setEnabled(state.back);
}

void MainWindow::on_FirstTabButton_clicked()
{
    selectTab(ZheTab);
}

void MainWindow::on_SecondTabButton_clicked()
{
    selectTab(TemaiTab);
}

void MainWindow::on_ThirdTabButton_clicked()
{
    selectTab(MallTab);
}

void MainWindow::on_FifthTabButton_clicked()
{
    selectTab(HelpTab);
}

WebAxWidget *MainWindow::currentControl() const
{
    // Null when the shown page is not in the map; the navigation slots then do nothing.
    return m_pageControls.value(ui->stackedWidget->currentWidget());
}

void MainWindow::on_btn_back_clicked()
{
    if (WebAxWidget *control = currentControl())
        control->dynamicCall("GoBack()");
}

void MainWindow::on_btn_forward_clicked()
{
    if (WebAxWidget *control = currentControl())
        control->dynamicCall("GoForward()");
}

void MainWindow::on_btn_fresh_clicked()
{
    if (WebAxWidget *control = currentControl())
        control->dynamicCall("Refresh()");
}

// A control on a hidden tab only updates its stored state; the buttons
// follow when its tab is selected.
void MainWindow::st_web_CommandStateChange(int cmd, bool on)
{
    // Only a call through a WebAxWidget's signal has such a sender; a direct call returns here.
    auto *control = qobject_cast<WebAxWidget *>(sender());
    if (!control)
        return;
    NavigationState &state = m_navigationStates[control];
    // The control's tab is the one shown (its pane may still be waiting).
    const bool shown = isVisible() && control == currentControl();
    // Command ids other than forward and back are ignored.
    if (cmd == WebAxWidget::NavigateForward) {
        state.forward = on;
        if (shown)
            ui->btn_forward->setEnabled(on);
    } else if (cmd == WebAxWidget::NavigateBack) {
        state.back = on;
        if (shown)
            ui->btn_back->setEnabled(on);
    }
}

void MainWindow::st_setting()
{
    // Only signalled; whoever is connected opens the settings.
    emit settingsRequested();
}

void MainWindow::st_checkForUpdate()
{
    emit updateCheckRequested();
}

void MainWindow::on_btn_update_clicked()
{
    st_checkForUpdate();
}

void MainWindow::st_moveSelf(QPoint pos)
{
    // `pos` is an offset from the drag, not a target position.
    move(this->pos() + pos);
}

void MainWindow::on_btn_customService_clicked()
{
    QDesktopServices::openUrl(QUrl(
        ServiceHost::url(ServicePath::kCustomerService).arg(ServicePath::kCustomerServiceAccount)));
}

void MainWindow::on_btn_feedback_clicked()
{
    // Unlike the other links, feedback always goes through withToken with the current user's
    // token.
    QDesktopServices::openUrl(
        QUrl(ServiceUrl::withToken(ServiceHost::url(ServicePath::kFeedback), m_user.token)));
}

void MainWindow::on_btn_detail_clicked()
{
    QDesktopServices::openUrl(QUrl(ServiceHost::url(ServicePath::kHome)));
}

void MainWindow::st_openAbout()
{
    QDesktopServices::openUrl(QUrl(ServiceHost::url(ServicePath::kAbout)));
}

void MainWindow::st_openrebatoWeb()
{
    QDesktopServices::openUrl(QUrl(ServiceHost::url(ServicePath::kDefault)));
}
