// The main window's part in copied item links: the first tab's search box.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "SWebBrowser.h"

#include <QCursor>
#include <QTimer>

void MainWindow::fillSearchBox(const QString &link, bool moveButton)
{
    on_FirstTabButton_clicked();
    m_searchBoxLink = link;
    putLinkIntoSearchBox(link, kSearchBoxTries);
    if (moveButton) {
        bringToFront();
        QCursor::setPos(pos() + kLookUpButton);
    }
}

// A window made for this link is still loading its first tab: the link is
// tried again until the page can take it. Only the latest link is.
void MainWindow::putLinkIntoSearchBox(const QString &link, int triesLeft)
{
    if (link != m_searchBoxLink || !m_webPage.attachDocument(ui->firstPage->webAxWidget()))
        return;
    m_webPage.callPageFunction(
        QStringLiteral("setUrl"), link, [this, link, triesLeft](bool called) {
            if (!called && triesLeft > 1)
                QTimer::singleShot(kSearchBoxRetryMs, this, [this, link, triesLeft] {
                    putLinkIntoSearchBox(link, triesLeft - 1);
                });
        });
}
