/*
 * Runs the decode on a worker thread and waits in a nested event loop: first up to
 * kDecodeDialogDelayMs with user input held back, then, if it is still running, under a modal
 * progress dialog whose Cancel ends the wait. Worker and waiter share the Outcome through a
 * shared_ptr, so a worker left running after a cancel still writes into live memory.
 */
#include "acquisition/DecodeAway.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace {

// What the worker hands back; shared, so that a decode given up on can still finish into it.
struct Outcome {
    QImage image;
    QString error;
};

} // namespace

DecodedPicture DecodeAwayFromWindow(QWidget* window,
                                    const std::function<QImage(QString* error)>& decode) {
    auto outcome = std::make_shared<Outcome>();
    // The lambda holds its own copy of the shared_ptr, which keeps the Outcome alive after this
    // function returns.
    QThread* worker =
        QThread::create([outcome, decode] { outcome->image = decode(&outcome->error); });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    // Gone once it has finished and the event loop has had its turn.
    const QPointer<QThread> guard(worker);

    QEventLoop loop;
    bool finished = false;
    // Only the worker's finish sets `finished`; the timer also quits the loop but leaves it false,
    // which opens the dialog.
    QObject::connect(worker, &QThread::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    QTimer moment;
    moment.setSingleShot(true);
    QObject::connect(&moment, &QTimer::timeout, &loop, &QEventLoop::quit);
    worker->start();
    moment.start(kDecodeDialogDelayMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    DecodedPicture result;
    if (!finished) {
        QProgressDialog progress(QStringLiteral("Reading the picture... (Esc cancels)"),
                                 QStringLiteral("Cancel"), 0, 0, window);
        progress.setObjectName(QStringLiteral("DecodeProgress"));
        progress.setWindowTitle(QStringLiteral("Linealis"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(0);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&result, &loop] {
            result.cancelled = true;
            loop.quit();
        });
        progress.show();
        loop.exec();
        progress.hide();
    }
    if (guard) {
        // Without this, a worker finishing after a cancel would reach `loop` and `finished` after
        // they are gone.
        QObject::disconnect(guard, nullptr, &loop, nullptr);
    }
    if (result.cancelled && !finished) {
        return result; // the worker finishes on its own and deletes itself
    }
    // A cancel that arrives after the worker has finished still hands back the decoded picture.
    result.cancelled = false;
    result.image = std::move(outcome->image);
    result.error = outcome->error;
    return result;
}
