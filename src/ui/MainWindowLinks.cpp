// The main window's part in copied item links: the first tab's search box.

#include "MainWindow.h"
#include "ui_MainWindow.h"

#include "SWebBrowser.h"

#include <QCursor>

void MainWindow::fillSearchBox(const QString &link, bool moveButton)
{
    on_FirstTabButton_clicked();
    if (m_webPage.attachDocument(ui->firstPage->webAxWidget()))
        m_webPage.callPageFunction(QStringLiteral("setUrl"), link);
    if (moveButton) {
        bringToFront();
        QCursor::setPos(pos() + kLookUpButton);
    }
}
