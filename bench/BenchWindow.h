// What the benches share: the clocks they read, the screen size they measure for, and the
// steps that put the window's pixels on the screen before anything is timed.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <ctime>

namespace bench {

// The area the main window gives its picture on a 1920 x 1200 screen.
inline constexpr QSize kShownArea(1900, 1110);

// A clock's time in milliseconds (CLOCK_PROCESS_CPUTIME_ID: this process's CPU time).
inline double nowMs(clockid_t clock) {
    timespec at{};
    clock_gettime(clock, &at);
    return double(at.tv_sec) * 1e3 + double(at.tv_nsec) / 1e6;
}

// Everything pending painted and handed to the window system, and on xcb the X server done
// with it (a round trip).
inline void flushToScreen() {
    QCoreApplication::processEvents();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QGuiApplication::sync();
    }
}

// Events handled, without spinning, until `ms` have passed.
inline void idle(int ms) {
    if (ms <= 0) {
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Until the window is on the screen and the window manager's answers (its placement, a
// resize) have been handled, so that no late repaint falls into a measurement.
inline void settle(QWidget& window) {
    QElapsedTimer waited;
    waited.start();
    while (window.windowHandle() != nullptr && !window.windowHandle()->isExposed() &&
           waited.elapsed() < 5000) {
        flushToScreen();
    }
    waited.restart();
    while (waited.elapsed() < 200) {
        flushToScreen();
    }
}

// The platform the benches run on unless told otherwise: Qt's offscreen one.
inline void offscreenUnlessTold() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

} // namespace bench
