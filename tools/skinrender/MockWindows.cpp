/*
 * Builds widget trees that copy the layout and object names of an application's main window,
 * dialogs and menus, so that a skin's style sheet and pictures can be applied to them and
 * rendered. buildMocks stores the skin folder in g_skin first and then calls one builder per mock;
 * builders read g_skin for pictures, the wait animation and menu icons. Dialogs share MockDialog
 * and titleBar for a frameless 30-pixel title strip, and small helpers give each widget its object
 * name, cursor and frame. Widgets meant to look hovered or active carry the dynamic property
 * mockHover or mockActiveAction, which nothing in this file reads.
 */
#include "MockWindows.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Skin folder for every picture lookup. It stays empty until buildMocks assigns it; with it empty,
// skinPixmap("saveLabel.png") would look for "/saveLabel.png".
QString g_skin;

// A file that cannot be loaded gives a null pixmap.
QPixmap skinPixmap(const QString &name)
{
    return QPixmap(g_skin + QLatin1Char('/') + name);
}

// Style sheet ID selectors such as #closeBtn match object names, so each name must stay exactly as
// written. Returning the widget with its own type lets calls wrap the new expression directly.
template<typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton *button(const char *name, const QString &text = QString())
{
    auto *b = named(new QPushButton(text), name);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Defaults to a raised StyledPanel; callers pass NoFrame for frames that only group children.
QFrame *frame(const char *name, QFrame::Shape shape = QFrame::StyledPanel)
{
    auto *f = named(new QFrame, name);
    f->setFrameShape(shape);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

// Constructing the layout with w as parent installs it on w, so w must not already have a layout.
// The arguments are spacing, then the left, top, right and bottom margins.
template<typename L> L *layoutOf(QWidget *w, int spacing, int left, int top, int right, int bottom)
{
    auto *l = new L(w);
    l->setSpacing(spacing);
    l->setContentsMargins(left, top, right, bottom);
    return l;
}

// The title bar of the frameless base: title, custom frame, minimise, close.
QWidget *titleBar(const QString &text, bool withMini, QFrame **custom = nullptr)
{
    auto *bar = named(new QWidget, "titleBar");
    // WA_StyledBackground lets a plain QWidget paint the background its style sheet gives it.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(30);
    auto *title = named(new QLabel(text), "titleLabel");
    // customFrame starts empty. Callers get it through custom and add their own title widgets to
    // its layout.
    auto *customFrame = named(new QFrame, "customFrame");
    auto *customLayout = new QHBoxLayout(customFrame);
    customLayout->setContentsMargins(0, 0, 0, 0);
    auto *mini = button("miniBtn");
    auto *close = button("closeBtn");
    // Both buttons are 28 by 28 inside the 30-pixel bar and take no keyboard focus.
    for (QPushButton *b : {mini, close}) {
        b->setFixedSize(28, 28);
        b->setFocusPolicy(Qt::NoFocus);
    }
    mini->setVisible(withMini);
    // Zero spacing, an 8-pixel left margin and a 1-pixel right margin. The stretch pushes the
    // custom frame and buttons to the right edge.
    auto *layout = layoutOf<QHBoxLayout>(bar, 0, 8, 0, 1, 0);
    layout->addWidget(title);
    layout->addStretch(1);
    layout->addWidget(customFrame);
    layout->addWidget(mini);
    layout->addWidget(close);
    if (custom)
        *custom = customFrame;
    return bar;
}

// A frameless dialog as the base builds it: the title bar over the top 30
// pixels, the form's layout below it.
class MockDialog : public QDialog
{
public:
    // The bar is built before the dialog body runs and gets the dialog as parent only afterwards.
    // custom, when given, receives the bar's empty custom frame.
    MockDialog(const char *name, const QString &title, int w, int h, QFrame **custom = nullptr)
        : m_bar(titleBar(title, false, custom))
    {
        setObjectName(QLatin1String(name));
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        // The bar belongs to no layout, so nothing positions it but resizeEvent.
        m_bar->setParent(this);
        // A top contents margin of 30 keeps any layout set on the dialog below the bar.
        setContentsMargins(0, 30, 0, 0);
        resize(w, h);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // The bar is placed by hand on every resize to span the full width. It is raised so
        // children created after it are not stacked over it.
        m_bar->setGeometry(0, 0, width(), 30);
        m_bar->raise();
        QDialog::resizeEvent(event);
    }

private:
    QWidget *m_bar;
};

// Where a web page would be: a white area with a line of grey text.
QWidget *pagePlaceholder(const QString &text)
{
    auto *page = new QLabel(text);
    // The inline style sheet gives every placeholder the same white page and grey 16-pixel text.
    page->setAlignment(Qt::AlignCenter);
    page->setStyleSheet(QStringLiteral("background: white; color: #bbbbbb; font-size: 16px;"));
    return page;
}

// The browser pane on its waiting page.
QWidget *waitingPane()
{
    auto *pane = named(new QWidget, "SWebBrowser");
    auto *stack = named(new QStackedWidget, "stackedWidget");
    layoutOf<QVBoxLayout>(pane, 0, 0, 0, 0, 0)->addWidget(stack);
    // page_3 stays empty. The index set below shows page_4, which holds the animation.
    auto *page3 = named(new QWidget, "page_3");
    auto *page4 = named(new QWidget, "page_4");
    stack->addWidget(page3);
    stack->addWidget(page4);
    auto *v = layoutOf<QVBoxLayout>(page4, 0, 0, 20, 0, 20);
    v->addStretch(1);
    auto *f = frame("frame");
    auto *h = layoutOf<QHBoxLayout>(f, 0, 0, 0, 0, 0);
    auto *label = named(new QLabel, "label");
    label->setFixedSize(39, 39);
    // The movie is parented to the label, so it is deleted with it. Its file path comes from
    // g_skin, which must already be set.
    auto *movie = new QMovie(g_skin + QStringLiteral("/wait.gif"), QByteArray(), label);
    label->setMovie(movie);
    movie->start();
    // The stretches centre the 39-pixel label horizontally, and the stretches in v centre its
    // frame vertically.
    h->addStretch(1);
    h->addWidget(label);
    h->addStretch(1);
    v->addWidget(f);
    v->addStretch(1);
    stack->setCurrentIndex(1);
    return pane;
}

QWidget *mainWindow(bool loggedIn, int selectedTab, int hoveredTab)
{
    auto *window = named(new QMainWindow, "MainWindow");
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    QFrame *custom = nullptr;
    // setMenuWidget places the title bar above the central widget. withMini true keeps the
    // minimise button visible.
    QWidget *bar = titleBar(QString(), true, &custom);
    window->setMenuWidget(bar);

    // The cast holds because titleBar gave customFrame a QHBoxLayout.
    auto *customLayout = static_cast<QHBoxLayout *>(custom->layout());
    auto *login = button("title_loginBtn");
    auto *welcome = new QLabel;
    welcome->setPixmap(skinPixmap(QStringLiteral("welcomeLabel.png")));
    auto *userName = new QLabel(QStringLiteral("小橙子"));
    QPalette white = userName->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    userName->setPalette(white);
    auto *menu = button("title_menuBtn");
    customLayout->addWidget(login);
    customLayout->addWidget(welcome);
    customLayout->addWidget(userName);
    customLayout->addWidget(menu);
    customLayout->setSpacing(12);
    // The login button shows when logged out; the welcome picture and the user name show when
    // logged in.
    login->setVisible(!loggedIn);
    welcome->setVisible(loggedIn);
    userName->setVisible(loggedIn);

    auto *central = named(new QWidget, "centralWidget");
    window->setCentralWidget(central);
    auto *vertical = layoutOf<QVBoxLayout>(central, 0, 1, 1, 1, 1);

    auto *tabFrame = frame("tabFrame", QFrame::NoFrame);
    tabFrame->setFixedHeight(80);
    auto *tabs = layoutOf<QHBoxLayout>(tabFrame, 0, 20, 5, 0, 0);
    const char *tabNames[] = {"FirstTabButton", "SecondTabButton", "ThirdTabButton",
                              "FourthTabButton", "FifthTabButton"};
    // The tab at selectedTab is the only disabled one, and the tab at hoveredTab gets mockHover.
    // An index outside 0 to 4 matches no tab. For main-loggedout (0, 2), the first tab is disabled
    // and the third is marked.
    for (int i = 0; i < 5; ++i) {
        auto *t = named(new QToolButton, tabNames[i]);
        t->setMinimumSize(74, 75);
        t->setCursor(Qt::PointingHandCursor);
        t->setEnabled(i != selectedTab);
        if (i == hoveredTab)
            t->setProperty("mockHover", true);
        tabs->addWidget(t);
    }
    tabs->addStretch(1);
    vertical->addWidget(tabFrame);

    auto *content = frame("contentFrame");
    auto *contentLayout = layoutOf<QVBoxLayout>(content, 0, 0, 0, 0, 0);
    auto *nav = frame("frame");
    nav->setFixedHeight(31);
    auto *navLayout = layoutOf<QHBoxLayout>(nav, 4, 3, 2, 20, 3);
    auto *serviceFrame = frame("frame_2");
    serviceFrame->setFixedSize(62, 24);
    auto *service = button("btn_customService");
    // These buttons are placed by absolute geometry inside fixed-size frames, not by layouts.
    // service fills its 62-by-24 frame.
    service->setParent(serviceFrame);
    service->setGeometry(0, 0, 62, 24);
    auto *browse = frame("browseFrame");
    browse->setFixedSize(107, 24);
    auto *back = button("btn_back");
    auto *forward = button("btn_forward");
    auto *fresh = button("btn_fresh");
    back->setParent(browse);
    forward->setParent(browse);
    fresh->setParent(browse);
    // back, forward and fresh cover x 0–36, 36–71 and 71–107, which is exactly the 107-pixel width
    // of browseFrame.
    back->setGeometry(0, 0, 36, 24);
    forward->setGeometry(36, 0, 35, 24);
    fresh->setGeometry(71, 0, 36, 24);
    // back is enabled only when logged in, and forward is always disabled.
    back->setEnabled(loggedIn);
    forward->setEnabled(false);
    if (loggedIn)
        fresh->setProperty("mockHover", true);
    navLayout->addWidget(serviceFrame);
    navLayout->addWidget(browse);
    navLayout->addStretch(1);
    auto *saveLabel = named(new QLabel, "saveLabel");
    saveLabel->setPixmap(skinPixmap(QStringLiteral("saveLabel.png")));
    navLayout->addWidget(saveLabel);
    contentLayout->addWidget(nav);
    auto *stack = named(new QStackedWidget, "stackedWidget");
    // The stack holds one page: the placeholder when logged in, the waiting pane otherwise.
    stack->addWidget(loggedIn ? pagePlaceholder(QStringLiteral("( 网页 )")) : waitingPane());
    contentLayout->addWidget(stack);
    vertical->addWidget(content);

    auto *status = frame("statusFrame");
    status->setFixedHeight(28);
    auto *statusLayout = layoutOf<QHBoxLayout>(status, 6, 4, 4, 4, 3);
    auto *version = button("btn_version", QStringLiteral("版本：1.0.0.1"));
    version->setFixedWidth(90);
    auto *feedback = button("btn_feedback", QStringLiteral("意见反馈"));
    feedback->setFixedWidth(56);
    auto *update = button("btn_update", QStringLiteral("检查更新"));
    update->setFixedWidth(56);
    if (loggedIn)
        update->setProperty("mockHover", true);
    statusLayout->addWidget(version);
    statusLayout->addWidget(feedback);
    statusLayout->addWidget(update);
    statusLayout->addStretch(1);
    auto *info = frame("statusbar_info");
    // 234 pixels is the 199 of btn_save4u plus the 35 of btn_detail, since infoLayout has zero
    // spacing and margins.
    info->setFixedWidth(234);
    auto *infoLayout = layoutOf<QHBoxLayout>(info, 0, 0, 0, 0, 0);
    auto *save = button("btn_save4u", loggedIn ? QStringLiteral("已为您节省：1432.01元")
                                               : QStringLiteral("您尚未登录，请点击此处登录"));
    save->setFixedWidth(199);
    auto *detail = button("btn_detail", QStringLiteral("明细"));
    detail->setFixedWidth(35);
    infoLayout->addWidget(save);
    infoLayout->addWidget(detail);
    statusLayout->addWidget(info);
    vertical->addWidget(status);

    // This sets the window's starting size; its children's layout is worked out from it.
    window->resize(814, 514);
    return window;
}

QWidget *closeQuestion()
{
    auto *dlg = new MockDialog("FCloseQuestionDlg", QStringLiteral("退出瑞返宝"), 401, 146);
    auto *v = layoutOf<QVBoxLayout>(dlg, 0, 0, 0, 0, 0);
    auto *body = frame("dlgFrame");
    v->addWidget(body);
    // Only v4 is installed on a widget. Each inner layout is owned by the layout it is added to.
    auto *v4 = new QVBoxLayout(body);
    auto *h3 = new QHBoxLayout;
    auto *icon = named(new QLabel, "iconLabel");
    icon->setFixedSize(40, 40);
    icon->setPixmap(skinPixmap(QStringLiteral("sysmessagebox_warningFile.png")));
    h3->addWidget(icon);
    auto *v3 = new QVBoxLayout;
    auto *h = new QHBoxLayout;
    h->addWidget(named(new QLabel(QStringLiteral("您点击了关闭按钮,请选择操作:")), "label"));
    h->addStretch(1);
    v3->addLayout(h);
    auto *v2 = new QVBoxLayout;
    v2->setContentsMargins(10, 0, 0, 0);
    auto *tray =
        named(new QRadioButton(QStringLiteral("最小化到托盘区域,不退出程序")), "trayRadioButton");
    auto *quit = named(new QRadioButton(QStringLiteral("退出程序")), "quitRadioButton");
    // Both radio buttons share a parent, and QRadioButton is auto-exclusive by default, so
    // checking tray leaves quit unchecked. quit is only marked hovered.
    tray->setChecked(true);
    quit->setProperty("mockHover", true);
    v2->addWidget(tray);
    v2->addWidget(quit);
    v3->addLayout(v2);
    h3->addLayout(v3);
    v4->addLayout(h3);
    v4->addStretch(1);
    auto *h2 = new QHBoxLayout;
    h2->addWidget(named(new QCheckBox(QStringLiteral("不再提醒")), "remindCheckBox"));
    h2->addStretch(1);
    auto *ok = button("okBtn", QStringLiteral("确认"));
    h2->addWidget(ok);
    h2->addWidget(button("cancelBtn", QStringLiteral("取消")));
    v4->addLayout(h2);
    return dlg;
}

QWidget *settings()
{
    auto *dlg = new MockDialog("SettingDlg", QString(), 565, 420);
    auto *v2 = layoutOf<QVBoxLayout>(dlg, 0, 1, 1, 1, 1);
    auto *settingFrame = frame("settingFrame", QFrame::NoFrame);
    v2->addWidget(settingFrame);
    auto *v5 = layoutOf<QVBoxLayout>(settingFrame, 0, 0, 0, 0, 0);
    auto *page = frame("frame", QFrame::NoFrame);
    v5->addWidget(page);
    auto *v = new QVBoxLayout(page);
    // Keeps the style's default top, right and bottom margins and moves only the left one to 100.
    // The same read-back pattern recurs below for single margins.
    v->setContentsMargins(100, v->contentsMargins().top(), v->contentsMargins().right(),
                          v->contentsMargins().bottom());

    auto *box4 = named(new QGroupBox, "groupBox_4");
    auto *v8 = new QVBoxLayout(box4);
    v8->setSpacing(9);
    v8->setContentsMargins(29, 18, 18, v8->contentsMargins().bottom());
    auto *autoStart = named(new QCheckBox(QStringLiteral("开机启动")), "autoStartCheckBox");
    auto *autoLogin =
        named(new QCheckBox(QStringLiteral("启动软件时自动登录")), "autoLoginCheckBox");
    auto *question =
        named(new QCheckBox(QStringLiteral("关闭主程序时,提醒我")), "quieQuestionCheckBox");
    autoStart->setChecked(true);
    autoLogin->setProperty("mockHover", true);
    question->setChecked(true);
    question->setProperty("mockHover", true);
    v8->addWidget(autoStart);
    v8->addWidget(autoLogin);
    v8->addWidget(question);
    auto *frame4 = frame("frame_4", QFrame::NoFrame);
    auto *v9 = layoutOf<QVBoxLayout>(frame4, 6, 18, 0, 9, 0);
    // tray and quit live in frame4, so they are exclusive only with each other. The three radio
    // buttons in frame7 form a separate group, where popup is the checked one.
    auto *tray =
        named(new QRadioButton(QStringLiteral("最小化到托盘区域,不退出程序")), "trayRadioButton");
    auto *quit = named(new QRadioButton(QStringLiteral("退出程序")), "quitRadioButton");
    tray->setChecked(true);
    v9->addWidget(tray);
    v9->addWidget(quit);
    v8->addWidget(frame4);
    v8->addStretch(1);
    v->addWidget(box4);

    auto *box5 = named(new QGroupBox, "groupBox_5");
    auto *v12 = new QVBoxLayout(box5);
    v12->setSpacing(0);
    v12->setContentsMargins(29, 9, v12->contentsMargins().right(), 25);
    v12->addWidget(named(new QLabel(QStringLiteral("当复制商品地址时：")), "label_3"));
    auto *frame7 = frame("frame_7", QFrame::NoFrame);
    auto *v13 = new QVBoxLayout(frame7);
    v13->setSpacing(9);
    v13->setContentsMargins(18, v13->contentsMargins().top(), v13->contentsMargins().right(),
                            v13->contentsMargins().bottom());
    auto *autoCopy =
        named(new QRadioButton(QStringLiteral("自动为我复制到查询输入框")), "autoCopyRadioButton");
    v13->addWidget(autoCopy);
    auto *frame8 = frame("frame_8");
    auto *h5 = layoutOf<QHBoxLayout>(frame8, 0, 18, 0, 0, 0);
    auto *move = named(new QCheckBox(QStringLiteral("显示瑞返宝 并移动鼠标到查询返利按钮")),
                       "AutoMoveMouseCheckBox");
    // The checkbox is disabled, and AutoMoveMouseCheckBox is left unchecked.
    move->setEnabled(false);
    h5->addWidget(move);
    v13->addWidget(frame8);
    auto *popup =
        named(new QRadioButton(QStringLiteral("自动为我弹出查询提醒窗口")), "AutoPopupRadioButton");
    popup->setChecked(true);
    v13->addWidget(popup);
    auto *nothing =
        named(new QRadioButton(QStringLiteral("不做任何操作")), "NoAnythingRadioButton");
    nothing->setProperty("mockHover", true);
    v13->addWidget(nothing);
    v12->addWidget(frame7);
    v->addWidget(box5);

    auto *btnframe = frame("btnframe", QFrame::NoFrame);
    btnframe->setFixedHeight(38);
    auto *h2 = layoutOf<QHBoxLayout>(btnframe, 6, 0, 6, 6, 6);
    h2->addStretch(1);
    auto *apply = button("btn_apply", QStringLiteral("应用"));
    // apply starts disabled. btn_confirm gets no text, so any look it has comes from the style
    // sheet.
    apply->setEnabled(false);
    h2->addWidget(apply);
    h2->addWidget(button("btn_confirm"));
    h2->addWidget(button("btn_cancel", QStringLiteral("取消")));
    v5->addWidget(btnframe);
    return dlg;
}

QWidget *login()
{
    auto *dlg = new MockDialog("LoginDlg", QString(), 372, 270);
    auto *v = layoutOf<QVBoxLayout>(dlg, 0, 1, 1, 1, 1);
    auto *body = frame("loginFrame", QFrame::NoFrame);
    v->addWidget(body);
    auto *bodyLayout = layoutOf<QVBoxLayout>(body, 12, 30, 24, 30, 14);
    // A two-by-two grid puts the account and password fields in column 0 and their link buttons in
    // column 1.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    auto *id = named(new QLineEdit, "ID_lineEdit");
    id->setPlaceholderText(QStringLiteral("请输入账号"));
    id->setMinimumHeight(24);
    // The account field is prefilled while the password field stays empty, so only its placeholder
    // text shows.
    id->setText(QStringLiteral("xiaochengzi"));
    auto *password = named(new QLineEdit, "passWord_lineEdit");
    password->setPlaceholderText(QStringLiteral("请输入密码"));
    password->setEchoMode(QLineEdit::Password);
    password->setMinimumHeight(24);
    auto *reg = button("registerBtn", QStringLiteral("注册账户"));
    reg->setMinimumWidth(60);
    auto *find = button("findPswBtn", QStringLiteral("找回密码"));
    find->setMinimumWidth(60);
    find->setProperty("mockHover", true);
    grid->addWidget(id, 0, 0);
    grid->addWidget(reg, 0, 1);
    grid->addWidget(password, 1, 0);
    grid->addWidget(find, 1, 1);
    bodyLayout->addLayout(grid);
    auto *row = new QHBoxLayout;
    auto *save = named(new QCheckBox, "savePasswordCheckBtn");
    save->setMinimumWidth(136);
    save->setChecked(true);
    auto *autoLogin = named(new QCheckBox, "autoLoginCheckBtn");
    autoLogin->setMinimumWidth(80);
    auto *go = button("btn_login");
    go->setFixedWidth(60);
    row->addWidget(save);
    row->addWidget(autoLogin);
    row->addStretch(1);
    row->addWidget(go);
    bodyLayout->addLayout(row);
    bodyLayout->addStretch(1);
    auto *others = frame("btnFrame", QFrame::NoFrame);
    auto *h = layoutOf<QHBoxLayout>(others, 8, 0, 0, 0, 0);
    // The label is a fixed 96 pixels wide with no text or picture set here.
    auto *label = named(new QLabel, "label");
    label->setFixedWidth(96);
    h->addWidget(label);
    // Each row is an object name and a tooltip. The tooltip is decoded from UTF-8 because these
    // are plain char strings.
    const char *providers[][2] = {{"taobaoLoginBtn", "使用淘宝账号登录"},
                                  {"QQLoginBtn", "使用QQ账号登录"},
                                  {"sinaLoginBtn", "使用新浪微博账号登录"},
                                  {"JFBLoginBtn", "使用支付宝账号登录"}};
    for (const auto &p : providers) {
        auto *b = button(p[0]);
        // A 16-by-16 limit keeps each button a small square.
        b->setMaximumSize(16, 16);
        b->setToolTip(QString::fromUtf8(p[1]));
        h->addWidget(b);
    }
    h->addStretch(1);
    bodyLayout->addWidget(others);
    return dlg;
}

QWidget *linkPopup()
{
    auto *dlg =
        new MockDialog("MessagePopup", QStringLiteral("复制链接成功,去购物拿返利"), 299, 210);
    auto *v = layoutOf<QVBoxLayout>(dlg, 0, 1, 1, 1, 1);
    auto *msg = frame("msgFrame");
    v->addWidget(msg);
    auto *v2 = layoutOf<QVBoxLayout>(msg, 0, 0, 0, 0, 0);
    auto *f = frame("frame");
    layoutOf<QHBoxLayout>(f, 6, 0, 0, 0, 0)
        ->addWidget(pagePlaceholder(QStringLiteral("( 商品网页 )")));
    v2->addWidget(f);
    auto *f2 = frame("frame_2");
    f2->setMaximumHeight(36);
    auto *h2 = new QHBoxLayout(f2);
    // Keeps the default left and right margins and sets the top and bottom to 6.
    h2->setContentsMargins(h2->contentsMargins().left(), 6, h2->contentsMargins().right(), 6);
    auto *label = named(new QLabel(QStringLiteral("复制链接成功，开始返利！")), "label");
    label->setStyleSheet(QStringLiteral("color:rgb(102,102,102);"));
    h2->addWidget(label);
    h2->addStretch(1);
    h2->addWidget(button("lookUpBtn"));
    v2->addWidget(f2);
    return dlg;
}

QWidget *messagePopup(bool withPicture)
{
    // withPicture picks the icon, whether the title shows, the body text, and which variant marks
    // lookUpBtn as hovered.
    auto *dlg = new MockDialog("MessagePopupEx", QStringLiteral("消息提醒"), 299, 210);
    auto *v = layoutOf<QVBoxLayout>(dlg, 0, 1, 1, 1, 1);
    auto *msg = frame("msgFrame");
    v->addWidget(msg);
    auto *v2 = layoutOf<QVBoxLayout>(msg, 0, 0, 0, 0, 0);
    auto *f = frame("frame");
    auto *h = layoutOf<QHBoxLayout>(f, 6, 6, 6, 0, 0);
    auto *icon = named(new QLabel, "iconLabel");
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    icon->setPixmap(
        skinPixmap(withPicture ? QStringLiteral("messageIcon.png") : QStringLiteral("error.png")));
    h->addWidget(icon);
    auto *f3 = frame("frame_3");
    auto *v3 = layoutOf<QVBoxLayout>(f3, 0, 0, 0, 0, 0);
    auto *title =
        named(new QLabel(withPicture ? QStringLiteral("双十一返利加倍") : QString()), "titleLabel");
    // In the error variant, the title is both empty and hidden.
    title->setVisible(withPicture);
    v3->addWidget(title);
    auto *text = named(new QTextEdit, "textEdit");
    text->setFrameShape(QFrame::NoFrame);
    text->setReadOnly(true);
    text->setText(withPicture
                      ? QStringLiteral("活动期间通过瑞返宝购物，返利比例提高一倍，快去看看吧。")
                      : QStringLiteral("您的支付宝账号尚未绑定，返利暂时无法到账。"));
    v3->addWidget(text);
    h->addWidget(f3);
    v2->addWidget(f);
    auto *f2 = frame("frame_2");
    auto *h2 = new QHBoxLayout(f2);
    h2->setContentsMargins(h2->contentsMargins().left(), h2->contentsMargins().top(),
                           h2->contentsMargins().right(), 3);
    h2->addStretch(1);
    auto *lookUp = button("lookUpBtn");
    // Only the error variant marks the button as hovered.
    if (!withPicture)
        lookUp->setProperty("mockHover", true);
    h2->addWidget(lookUp);
    v2->addWidget(f2);
    return dlg;
}

QWidget *updateDialog(bool done)
{
    auto *dlg = new MockDialog("CheckUpdateDialog", QStringLiteral("软件更新"), 400, 95);
    auto *v = layoutOf<QVBoxLayout>(dlg, 6, 1, 8, 1, 1);
    auto *progress = named(new QProgressBar, "progressBar");
    progress->setTextVisible(false);
    // With range 0 to 100 and value 42, the bar shows 42 percent filled. Once done, the bar is
    // hidden and installBtn shows instead.
    progress->setRange(0, 100);
    progress->setValue(42);
    progress->setVisible(!done);
    auto *progressRow = new QHBoxLayout;
    progressRow->setContentsMargins(16, 0, 16, 0);
    progressRow->addWidget(progress);
    auto *label = named(
        new QLabel(done ? QStringLiteral("下载完成。") : QStringLiteral("正在下载...")), "label");
    label->setAlignment(Qt::AlignCenter);
    v->addLayout(progressRow);
    v->addWidget(label);
    auto *f = frame("frame", QFrame::NoFrame);
    f->setFixedHeight(40);
    // The inline background colour applies to the button strip under the progress text.
    f->setStyleSheet(QStringLiteral("background-color: #fafafa; "));
    auto *h = new QHBoxLayout(f);
    h->addStretch(1);
    auto *install = button("installBtn");
    install->setVisible(done);
    h->addWidget(install);
    h->addWidget(button("cancelBtn"));
    v->addWidget(f);
    return dlg;
}

QWidget *messageBox()
{
    auto *dlg = new MockDialog("SMessageBox", QStringLiteral("登录失败"), 300, 130);
    auto *icon = named(new QLabel, "messageIconLabel");
    icon->setFixedSize(40, 40);
    icon->setPixmap(skinPixmap(QStringLiteral("sysmessagebox_warningFile.png")));
    auto *text =
        named(new QLabel(QStringLiteral("用户名或密码错误，请重新输入。")), "messageTextLabel");
    text->setWordWrap(true);
    auto *ok = named(new QPushButton(QStringLiteral("确定")), "messageOkBtn");
    // The inner layouts are built first and installed on the dialog last. The icon stays
    // top-aligned while the text takes stretch 1, and so all spare width.
    auto *body = new QHBoxLayout;
    body->setSpacing(12);
    body->addWidget(icon, 0, Qt::AlignTop);
    body->addWidget(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto *layout = layoutOf<QVBoxLayout>(dlg, 12, 16, 14, 12, 10);
    // body gets stretch 1 so it takes the spare height, keeping the OK row at the bottom.
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    return dlg;
}

QWidget *userCentre()
{
    QFrame *custom = nullptr;
    // MockDialog passes custom through to titleBar, which fills it with the bar's custom frame
    // before the body runs.
    auto *dlg = new MockDialog("UserCenterDlg", QString(), 380, 280, &custom);
    auto *fresh = button("title_freshBtn");
    auto *quit = button("title_quitBtn");
    quit->setProperty("mockHover", true);
    // custom's layout is the QHBoxLayout made by titleBar, so fresh and quit are appended to it,
    // with margins 0, 3, 40 and 0.
    custom->layout()->addWidget(fresh);
    custom->layout()->addWidget(quit);
    custom->layout()->setContentsMargins(0, 3, 40, 0);
    // With a top margin of 0, the frame starts right below the 30 pixels kept for the bar.
    auto *v = layoutOf<QVBoxLayout>(dlg, 6, 1, 0, 1, 1);
    auto *f = frame("frame", QFrame::NoFrame);
    auto *h = layoutOf<QHBoxLayout>(f, 0, 0, 0, 0, 0);
    auto *pane = named(new QWidget, "webWidget");
    layoutOf<QVBoxLayout>(pane, 0, 0, 0, 0, 0)
        ->addWidget(pagePlaceholder(QStringLiteral("( 用户中心网页 )")));
    h->addWidget(pane);
    v->addWidget(f);
    return dlg;
}

QWidget *mainMenu(bool loggedIn)
{
    auto *menu = new QMenu;
    // Loads each icon from the skin folder and decodes the UTF-8 text. It returns the new action
    // so a caller can keep it or change it.
    auto add = [&](const char *icon, const char *text) {
        return menu->addAction(QIcon(g_skin + QLatin1Char('/') + QLatin1String(icon)),
                               QString::fromUtf8(text));
    };
    add("menu_icon1.png", "用户中心");
    // The change-user entry appears only when logged in.
    if (loggedIn)
        add("menu_icon4.png", "更改用户");
    menu->addSeparator();
    QAction *settingsAction = add("menu_setting.png", "系统设置");
    add("menu_checkforupdate.png", "检查更新");
    add("menu_help.png", "在线帮助");
    add("menu_web.png", "瑞返宝网站");
    add("menu_about.png", "关于我们");
    menu->addSeparator();
    add("menu_icon3.png", "退出");
    // The settings action is stored on the menu as a QVariant under a property name. The menu owns
    // the action, so the pointer stays valid as long as the menu exists.
    menu->setProperty("mockActiveAction", QVariant::fromValue(settingsAction));
    return menu;
}

QWidget *trayMenu()
{
    auto *menu = new QMenu;
    auto add = [&](const char *icon, const char *text) {
        return menu->addAction(QIcon(g_skin + QLatin1Char('/') + QLatin1String(icon)),
                               QString::fromUtf8(text));
    };
    add("menu_icon2.png", "打开主面板");
    // The user-centre entry is shown disabled in the tray menu.
    add("menu_icon1.png", "用户中心")->setEnabled(false);
    add("menu_icon4.png", "更改用户");
    menu->addSeparator();
    add("menu_icon3.png", "退出");
    return menu;
}

} // namespace

QList<Mock> buildMocks(const QString &skinDir)
{
    // g_skin must be set before the list is built, because each builder reads it while it runs.
    // Every call builds new top-level widgets that nothing here parents or deletes.
    g_skin = skinDir;
    // Each entry pairs a mock name with its widget. main-loggedout selects tab 0 and hovers tab 2,
    // main-loggedin selects tab 3 and hovers tab 4. The two popup-message and update variants
    // differ only by their bool.
    return {
        {QStringLiteral("main-loggedout"), mainWindow(false, 0, 2)},
        {QStringLiteral("main-loggedin"), mainWindow(true, 3, 4)},
        {QStringLiteral("close-question"), closeQuestion()},
        {QStringLiteral("settings"), settings()},
        {QStringLiteral("login"), login()},
        {QStringLiteral("popup-link"), linkPopup()},
        {QStringLiteral("popup-message"), messagePopup(true)},
        {QStringLiteral("popup-error"), messagePopup(false)},
        {QStringLiteral("update-progress"), updateDialog(false)},
        {QStringLiteral("update-done"), updateDialog(true)},
        {QStringLiteral("messagebox"), messageBox()},
        {QStringLiteral("usercentre"), userCentre()},
        {QStringLiteral("menu-main"), mainMenu(true)},
        {QStringLiteral("menu-tray"), trayMenu()},
    };
}
