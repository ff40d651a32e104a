// Feeds arbitrary bytes to the login-reply reader, as the client reads a
// service reply (one byte per character) and a provider page's text (UTF-8),
// and checks that a rejected reply leaves the record untouched.

#include "UserData.h"

#include <QGuiApplication>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(const QString &text)
{
    UserData user;
    user.username = QStringLiteral("before");
    if (!readLoginReply(text, user) && user.username != QLatin1String("before"))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // UserData holds a QPixmap, which needs a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Rejected replies are logged; thousands a second would only slow it.
    qputenv("QT_LOGGING_RULES", "rebato.*.debug=false");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto *bytes = reinterpret_cast<const char *>(data);
    check(QString::fromLatin1(bytes, qsizetype(size)));
    check(QString::fromUtf8(bytes, qsizetype(size)));
    return 0;
}
