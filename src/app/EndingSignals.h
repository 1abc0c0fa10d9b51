// The signals that end the program from outside. SIGTERM, SIGHUP (the terminal went away) and
// SIGINT (Ctrl+C) are turned into a call on the event loop's thread, so that the program can
// end as closing its window would, with its backups removed; SIGXFSZ is ignored, so that a
// write beyond the file size limit fails with EFBIG and the writer takes its row back instead
// of the program being killed half-way through it.
#pragma once

#include <QObject>
#include <csignal>
#include <functional>

class QSocketNotifier;

class EndingSignals : public QObject {
public:
    // Installs the handlers; `onSignal` runs on this object's thread with the signal's
    // number, once per signal received. Only one object may be installed at a time.
    explicit EndingSignals(std::function<void(int)> onSignal, QObject* parent = nullptr);
    ~EndingSignals() override;
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    // False when the handlers could not be installed.
    bool Installed() const { return notifier_ != nullptr; }

    // The signals handled, and the one ignored.
    static constexpr int kEnding[] = {SIGTERM, SIGHUP, SIGINT};

    // Ignores SIGXFSZ for the whole process (done by the constructor too).
    static void IgnoreFileSizeSignal();

    // Gives `signal` its default action back and raises it, so that whoever started the
    // program learns how it ended. Call once everything is cleaned up.
    [[noreturn]] static void EndBy(int signal);

private:
    void Drain();

    std::function<void(int)> onSignal_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};
