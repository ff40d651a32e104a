// The main window's reaction to item links copied anywhere on the desktop.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "ClipboardParser.h"
#include "MessagePopup.h"
#include "SWebBrowser.h"
#include "SettingsStore.h"
#include "Timing.h"

#include <QCursor>
#include <QTimer>

namespace {
enum CopyUrlMode
{
    FillSearchBox = 0,
    PopUp = 1
};
} // namespace

void MainWindow::watchCompositorClipboard(DataControlClipboard *source)
{
    m_clipboardParser->alsoWatch(source);
}

void MainWindow::st_clipboardTextChanged(const QString &value)
{
    Timing::mark("link recognised");
    SettingsStore *store = SettingsStore::instance();
    switch (store->copyUrlMode()) {
    case FillSearchBox:
        on_FirstTabButton_clicked();
        if (m_webPage.attachDocument(ui->firstPage->webAxWidget()))
            m_webPage.callPageFunction(QStringLiteral("setUrl"), value);
        if (store->displayAndMoveSearchBt()) {
            bringToFront();
            QCursor::setPos(pos() + kLookUpButton);
        }
        break;
    case PopUp:
        // Each link keeps its own timer, so two links copied in quick
        // succession are both shown, the later one last.
        QTimer::singleShot(kLinkPopupDelayMs, this, [this, value] { st_popupLinkRemind(value); });
        break;
    default: break;
    }
}

// One link popup at a time: a new link loads into the popup that is open,
// so a day of unread links does not pile up windows and their web pages. A
// closed popup is hidden until its deletion.
void MainWindow::st_popupLinkRemind(const QString &link)
{
    if (!m_linkPopup || m_linkPopup->isHidden())
        m_linkPopup = new MessagePopup;
    m_linkPopup->token = m_user.token;
    m_linkPopup->setLink(link);
    m_linkPopup->showPopup(false);
}
