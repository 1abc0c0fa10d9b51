#include "platform/QtClipboard.h"

#include "platform/ImageLoader.h"
#include "platform/X11SelectionProbe.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <xcb/xcb.h>

namespace {

// The decoder to ask first for a type of the clipboard: "image/x-bmp" gives "bmp".
QByteArray DecoderFor(const QString& mimeType) {
    QString name = mimeType.section(QLatin1Char('/'), 1).toLower();
    if (name.startsWith(QLatin1String("x-"))) {
        name = name.mid(2);
    }
    return name.toLatin1();
}

// The time of the last move of a drag over this program's windows, as the drag's source
// sent it: the source hands its data only to a request of that time.
std::atomic<unsigned long> lastDragMoveTime{0};

class DragMoveTimes : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
            return false;
        }
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (position_ == 0) {
            position_ = X11AtomNamed("XdndPosition");
        }
        if (client->format == 32 && client->type == position_) {
            lastDragMoveTime = client->data.data32[3];
        }
        return false;
    }

private:
    uint32_t position_ = 0;
};

const QMimeData* clipboardData() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

} // namespace

QtClipboard::QtClipboard() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        static DragMoveTimes times;
        static const bool installed = [] {
            QCoreApplication::instance()->installNativeEventFilter(&times);
            return true;
        }();
        Q_UNUSED(installed);
    }
    // On X11 the toolkit hears of every new owner of the clipboard (XFixes), also when the
    // same program copies again; the selection of the mouse does not count.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        QObject::connect(clipboard, &QClipboard::changed, &watcher_, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard) {
                ++serial_;
            }
        });
    }
}

bool QtClipboard::WaitForImageSince(uint64_t serial, std::chrono::milliseconds bound) {
    const auto ready = [this, serial] {
        return serial_ > serial && (HasBitmap() || HasDeviceIndependentBitmap());
    };
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    // The news of a change arrives through the event loop, so one runs here, without user
    // input: the windows repaint, but no command can start in the middle of this one. A
    // program that clears the clipboard before it copies changes it twice; only a change
    // that leaves an image ends the wait.
    const QDeadlineTimer deadline(bound);
    while (!ready()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            return false;
        }
        QEventLoop loop;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(clipboard, &QClipboard::changed, &loop, [&loop](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard) {
                loop.quit();
            }
        });
        timeout.start(int(std::min<qint64>(left, INT32_MAX)));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

bool QtClipboard::SetText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    // The clipboard only, not the mouse's selection: a copy is a deliberate command.
    clipboard->setText(text, QClipboard::Clipboard);
    return true;
}

bool QtClipboard::OwnerAnswers() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || clipboard == nullptr ||
        clipboard->ownsClipboard()) {
        return true;
    }
    // Asked from a thread of its own while an event loop runs here without user input: the
    // windows repaint, and no command starts in the middle of this one.
    ClipboardOwnerProbe probe;
    // A verdict from before the clipboard last changed hands is of no use.
    const uint64_t knownSilent = silentSerial_ == serial_ ? silentOwner_ : 0;
    std::unique_ptr<QThread> asking(QThread::create(
        [&probe, knownSilent] { probe = ProbeClipboardOwner(kOwnerBound, knownSilent); }));
    QEventLoop loop;
    QObject::connect(asking.get(), &QThread::finished, &loop, &QEventLoop::quit);
    asking->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    asking->wait();
    switch (probe.state) {
    case ClipboardOwnerState::Silent:
        silentOwner_ = probe.owner;
        silentSerial_ = serial_;
        return false;
    case ClipboardOwnerState::NoOwner:
        return false;
    case ClipboardOwnerState::Answered:
    case ClipboardOwnerState::NoDisplay:
        return true;
    }
    return true;
}

bool QtClipboard::HasBitmap() const {
    if (!OwnerAnswers()) {
        return false;
    }
    const QMimeData* data = clipboardData();
    return data && data->hasImage();
}

bool QtClipboard::HasDeviceIndependentBitmap() const {
    if (!OwnerAnswers()) {
        return false;
    }
    const QMimeData* data = clipboardData();
    return data && data->hasFormat(QStringLiteral("image/bmp"));
}

QImage QtClipboard::BitmapFromOwner() const {
    const std::vector<std::string> preferred{"image/png", "image/bmp", "image/x-bmp"};
    ClipboardPictureOffer offer;
    QImage image;
    // Fetched and decoded on the worker: a large picture takes seconds to decode, and the
    // windows repaint meanwhile.
    std::unique_ptr<QThread> asking(QThread::create([&offer, &preferred, &image] {
        offer = ReadClipboardPicture(kPasteBound, kLargestOffer, preferred);
        if (!offer.bytes.empty()) {
            const QByteArray bytes(offer.bytes.data(), qsizetype(offer.bytes.size()));
            image = LoadImageData(bytes, DecoderFor(QString::fromStdString(offer.type)));
        }
    }));
    QEventLoop loop;
    QObject::connect(asking.get(), &QThread::finished, &loop, &QEventLoop::quit);
    asking->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    asking->wait();
    if (offer.state == ClipboardOwnerState::Silent) {
        // Listed its types but never sent one: not asked again until the clipboard changes.
        silentOwner_ = offer.owner;
        silentSerial_ = serial_;
    }
    return image;
}

QImage QtClipboard::Bitmap() const {
    if (!OwnerAnswers()) {
        return {};
    }
    // Another program's picture is fetched with one bound for the whole paste: the toolkit
    // would wait seconds for each type offered by an owner that lists them and never sends.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && clipboard != nullptr &&
        !clipboard->ownsClipboard()) {
        return BitmapFromOwner();
    }
    const QMimeData* data = clipboardData();
    if (!data) {
        return {};
    }
    // The offered bytes go through the loader that opens files, with the same checks: a
    // hostile or broken picture is refused here as it would be from a file.
    const QStringList preferred = {QStringLiteral("image/png"), QStringLiteral("image/bmp"),
                                   QStringLiteral("image/x-bmp")};
    QStringList formats = preferred;
    for (const QString& f : data->formats()) {
        if (f.startsWith(QLatin1String("image/")) && !formats.contains(f)) {
            formats.append(f);
        }
    }
    for (const QString& format : formats) {
        if (!data->hasFormat(format)) {
            continue;
        }
        const QImage image = LoadImageData(data->data(format), DecoderFor(format));
        if (!image.isNull()) {
            return image;
        }
    }
    return {};
}

QByteArray QtClipboard::DragData(const QMimeData& offered, const QString& type,
                                 std::chrono::milliseconds bound, bool* answered) {
    if (answered != nullptr) {
        *answered = true;
    }
    // Asked as the toolkit asks, with the time of the drag's last move: a source answers
    // only a request of its drag's time.
    const unsigned long time = lastDragMoveTime.load();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || time == 0) {
        return offered.data(type);
    }
    ClipboardPictureOffer offer;
    const std::vector<std::string> types{type.toStdString()};
    std::unique_ptr<QThread> asking(QThread::create([&offer, &types, bound, time] {
        offer = ReadSelectionData("XdndSelection", bound, kLargestOffer, types, false, time);
    }));
    QEventLoop loop;
    QObject::connect(asking.get(), &QThread::finished, &loop, &QEventLoop::quit);
    asking->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    asking->wait();
    if (answered != nullptr) {
        *answered = offer.state == ClipboardOwnerState::Answered;
    }
    return QByteArray(offer.bytes.data(), qsizetype(offer.bytes.size()));
}
