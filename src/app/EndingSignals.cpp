/*
 * Turns SIGTERM, SIGHUP and SIGINT into calls on the event loop's thread through a pipe. The
 * handler writes each signal's number as one byte into the pipe. A socket notifier on the read end
 * wakes Drain, which hands each byte to the callback.
 */
#include "app/EndingSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end of the installed object's pipe; the handler only writes to it.
volatile std::sig_atomic_t writeEnd = -1;

void handler(int signal) {
    // The write below may change errno, and the interrupted code may be about to read it, so the
    // value is put back.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    if (writeEnd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
    }
    errno = savedErrno;
}

} // namespace

void EndingSignals::IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

EndingSignals::EndingSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent)
    , onSignal_(std::move(onSignal)) {
    IgnoreFileSizeSignal();
    // A non-blocking write end makes the handler's write fail at once on a full pipe instead of
    // blocking inside the handler.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
    // Set only after the notifier is connected, so a byte written by the handler always has a
    // reader.
    writeEnd = pipe_[1];
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEnding) {
        ::sigaction(signal, &action, nullptr);
    }
}

EndingSignals::~EndingSignals() {
    if (notifier_ == nullptr) {
        return;
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (const int signal : kEnding) {
        ::sigaction(signal, &fallback, nullptr);
    }
    writeEnd = -1;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void EndingSignals::Drain() {
    unsigned char numbers[16];
    for (;;) {
        // Reads until the non-blocking pipe is empty (EAGAIN), so one notification serves every
        // byte waiting, e.g. two quick Ctrl+C presses give two callbacks.
        const ssize_t got = ::read(pipe_[0], numbers, sizeof numbers);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            onSignal_(numbers[i]);
        }
    }
}

void EndingSignals::EndBy(int signal) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal);
    // Reached only when raising did not end the process; 128 + the number is the shell's status
    // for that signal, e.g. SIGTERM 15 gives 143.
    std::_Exit(128 + signal);
}
