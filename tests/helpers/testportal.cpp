// testportal: a stand-in for the desktop's screenshot service on the session bus named by
// DBUS_SESSION_BUS_ADDRESS (a private bus the test starts). It answers as the service does:
// the Screenshot call returns the request object's path, made of the caller's bus name and
// its handle_token, and the answer comes as that object's Response signal.
// Usage: testportal MODE [PICTURE]
//   answer  Response 0 with the file URI of PICTURE, 100 ms after the call
//   quick   the same, sent before the call's own reply (a caller must listen before it calls)
//   cancel  Response 1 (the user closed the chooser)
//   deny    Response 2 (the service failed)
//   silent  never sends a Response
//   error   answers the call itself with a D-Bus error
// It prints "ready" once it owns the service's name, then one line per call:
// "call interactive=<true|false> modal=<true|false>".
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <cstdio>

namespace {

class ScreenshotService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    ScreenshotService(QString mode, QString picture)
        : mode_(std::move(mode))
        , picture_(std::move(picture)) {}

public slots:
    QDBusObjectPath Screenshot(const QString& parentWindow, const QVariantMap& options,
                               const QDBusMessage& message) {
        Q_UNUSED(parentWindow);
        QTextStream(stdout) << "call interactive="
                            << (options.value("interactive").toBool() ? "true" : "false")
                            << " modal=" << (options.value("modal").toBool() ? "true" : "false")
                            << Qt::endl;
        QString sender = message.service();
        sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value("handle_token").toString());
        if (mode_ == QLatin1String("error")) {
            QDBusConnection::sessionBus().send(message.createErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.Failed"), "no screen here"));
            return {};
        }
        const bool success = mode_ == QLatin1String("answer") || mode_ == QLatin1String("quick");
        const uint response = success ? 0 : mode_ == QLatin1String("cancel") ? 1 : 2;
        const auto answer = [this, path, response] {
            QDBusMessage signal = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            QVariantMap results;
            if (response == 0) {
                results.insert("uri", QUrl::fromLocalFile(picture_).toString());
            }
            signal << response << results;
            QDBusConnection::sessionBus().send(signal);
        };
        if (mode_ == QLatin1String("quick")) {
            answer();
        } else if (mode_ != QLatin1String("silent")) {
            QTimer::singleShot(100, this, answer);
        }
        return QDBusObjectPath(path);
    }

private:
    QString mode_;
    QString picture_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fputs("usage: testportal answer|quick|cancel|deny|silent|error [PICTURE]\n", stderr);
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    ScreenshotService service(args[1], args.value(2));
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &service,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fputs("testportal: cannot register on the session bus\n", stderr);
        return 1;
    }
    QTextStream(stdout) << "ready" << Qt::endl;
    return app.exec();
}

#include "testportal.moc"
