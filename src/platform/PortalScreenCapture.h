// The desktop's screenshot service (org.freedesktop.portal.Screenshot) over the session bus:
// the answer comes as a Response signal of a request object, to which the capture listens
// before it asks, so that a quick answer is not missed. Every wait is bounded and none
// blocks the event loop.
#pragma once

#include "platform/ScreenCapture.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QTimer;

class PortalScreenCapture : public QObject, public IScreenCapture {
    Q_OBJECT
public:
    // The session bus of the desktop.
    PortalScreenCapture();
    // Another bus (tests: a private one with a stand-in service).
    explicit PortalScreenCapture(const QDBusConnection& bus);

    void Capture(bool interactive, std::function<void(const ScreenCaptureOutcome&)> done) override;

    // How long the service may take to take the call, and to answer it (a user choosing in
    // the desktop's dialog takes longer than a capture of the whole screen).
    int callTimeoutMs = 5000;
    int answerTimeoutMs = 10000;
    int interactiveAnswerTimeoutMs = 120000;

private slots:
    void Response(uint response, const QVariantMap& results);

private:
    void Listen(const QString& requestPath);
    void StopListening();
    void Finish(const ScreenCaptureOutcome& outcome);

    QDBusConnection bus_;
    QTimer* timeout_ = nullptr;
    QString listening_; // the request object whose Response is awaited
    std::function<void(const ScreenCaptureOutcome&)> done_;
};
