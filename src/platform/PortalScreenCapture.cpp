/*
 * Takes a screenshot through the desktop portal over D-Bus without blocking. Capture keeps the
 * caller's callback in done_, which also marks a capture as under way, then subscribes to the
 * Response signal of the request object it expects and only afterwards sends the Screenshot call.
 * The outcome comes from a failed call, from Response, or from the single-shot timeout. Every path
 * ends in Finish, which stops the timer, drops the subscription and hands the callback exactly one
 * outcome.
 */
#include "platform/PortalScreenCapture.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

using Kind = ScreenCaptureOutcome::Kind;

} // namespace

PortalScreenCapture::PortalScreenCapture()
    : PortalScreenCapture(QDBusConnection::sessionBus()) {}

PortalScreenCapture::PortalScreenCapture(const QDBusConnection& bus)
    : bus_(bus)
    , timeout_(new QTimer(this)) {
    // Single-shot: a late reply or Response after a timeout is ignored, because Finish has already
    // emptied done_.
    timeout_->setSingleShot(true);
    connect(timeout_, &QTimer::timeout, this, [this] {
        Finish({Kind::TimedOut,
                {},
                QStringLiteral("The desktop's screenshot service did not answer in time.")});
    });
}

void PortalScreenCapture::Capture(bool interactive,
                                  std::function<void(const ScreenCaptureOutcome&)> done) {
    // A second request is refused through a zero-delay timer, so its callback runs after Capture
    // returns, like every other outcome.
    if (done_) {
        // One capture at a time: the desktop shows one chooser.
        QTimer::singleShot(0, this, [done = std::move(done)] {
            done({Kind::Failed, {}, QStringLiteral("A screen capture is under way already.")});
        });
        return;
    }
    done_ = std::move(done);
    if (!bus_.isConnected()) {
        QTimer::singleShot(0, this, [this] {
            Finish({Kind::NoService,
                    {},
                    QStringLiteral("There is no desktop session bus to ask for a screenshot.")});
        });
        return;
    }
    // The request object's path is known before the call: the bus name of this program and
    // a token of its own. Listening first, no answer can come before it is awaited.
    const QString token = QStringLiteral("linealis%1").arg(QRandomGenerator::global()->generate());
    // A unique bus name such as ":1.42" becomes "1_42", giving a request path ending in
    // "/request/1_42/linealis" followed by the random token.
    QString sender = bus_.baseService();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    Listen(QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, kScreenshot,
                                                       QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), interactive);
    options.insert(QStringLiteral("modal"), true);
    call << QString() << options;
    // The timer covers both the call and the answer: 5000 + 120000 = 125000 ms for an interactive
    // capture and 5000 + 10000 = 15000 ms otherwise, with the default values.
    timeout_->start(callTimeoutMs + (interactive ? interactiveAnswerTimeoutMs : answerTimeoutMs));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        // An empty done_ means Finish has already run, whether from the timer or from an early
        // Response.
        if (!done_) {
            return; // timed out meanwhile
        }
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            const QDBusError error = reply.error();
            // These error types mean that nothing on the bus provides the Screenshot method, so
            // the outcome is NoService rather than a refusal.
            const bool missing = error.type() == QDBusError::ServiceUnknown ||
                                 error.type() == QDBusError::UnknownObject ||
                                 error.type() == QDBusError::UnknownInterface ||
                                 error.type() == QDBusError::UnknownMethod;
            if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout) {
                Finish({Kind::TimedOut,
                        {},
                        QStringLiteral("The desktop's screenshot service did not answer.")});
            } else {
                Finish({missing ? Kind::NoService : Kind::Failed,
                        {},
                        missing ? QStringLiteral("The desktop offers no screenshot service.")
                                : QStringLiteral("The desktop's screenshot service refused: %1")
                                      .arg(error.message())});
            }
            return;
        }
        // Older services choose the request's path themselves.
        const QString path = reply.value().path();
        // When the service returns a path other than the one derived from the token, the
        // subscription moves to that path.
        if (path != listening_) {
            StopListening();
            Listen(path);
        }
    });
}

void PortalScreenCapture::Listen(const QString& requestPath) {
    listening_ = requestPath;
    bus_.connect(kService, requestPath, kRequest, QStringLiteral("Response"), this,
                 SLOT(Response(uint, QVariantMap)));
}

void PortalScreenCapture::StopListening() {
    // An empty path means nothing is subscribed, so there is nothing to disconnect.
    if (!listening_.isEmpty()) {
        bus_.disconnect(kService, listening_, kRequest, QStringLiteral("Response"), this,
                        SLOT(Response(uint, QVariantMap)));
        listening_.clear();
    }
}

void PortalScreenCapture::Response(uint response, const QVariantMap& results) {
    if (!done_) {
        return;
    }
    // Code 1 is taken as a cancel. Code 0 with a local file is success, and every other code is a
    // failure.
    if (response == 1) {
        Finish({Kind::Cancelled, {}, {}});
        return;
    }
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    if (response != 0 || !uri.isLocalFile()) {
        Finish({Kind::Failed,
                {},
                response != 0
                    ? QStringLiteral("The desktop's screenshot service could not take the picture.")
                    : QStringLiteral("The desktop's screenshot service gave no picture file.")});
        return;
    }
    Finish({Kind::Picture, uri.toLocalFile(), {}});
}

void PortalScreenCapture::Finish(const ScreenCaptureOutcome& outcome) {
    timeout_->stop();
    StopListening();
    // done_ is emptied before the callback runs, so the callback may start a new Capture without
    // being refused as busy.
    auto done = std::exchange(done_, nullptr);
    if (done) {
        done(outcome);
    }
}
