// The clipboard's two bitmap queries and the image taken from it, on the toolkit's own
// clipboard.
#include "platform/QtClipboard.h"
#include "support/Files.h"
#include "support/Images.h"
#include "support/PinnedImageLimit.h"

#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Puts picture bytes of MIME type `type` on the clipboard, as another program offers them:
// the toolkit counts only its own image type as an image in data of this program, so bytes
// of a picture type are made to count as well.
class PictureBytes : public QMimeData {
public:
    bool hasFormat(const QString& type) const override {
        return QMimeData::hasFormat(type) ||
               (type == QLatin1String("application/x-qt-image") && !formats().isEmpty());
    }
};

void putImageData(const QString& type, const QByteArray& bytes) {
    auto* data = new PictureBytes;
    data->setData(type, bytes);
    QGuiApplication::clipboard()->setMimeData(data); // the clipboard owns it from here
}

class Clipboard : public ::testing::Test {
protected:
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    void offer(const QString& type, const QByteArray& bytes) {
        auto* data = new QMimeData;
        data->setData(type, bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    }

    testing_support::PinnedImageLimit limit; // the hostile pictures are refused on any machine
    QtClipboard clipboard;
};

TEST_F(Clipboard, EachKindAnswersItsOwnQuery) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));

    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(clipboard.HasBitmap());
    EXPECT_FALSE(clipboard.HasDeviceIndependentBitmap());
    EXPECT_TRUE(clipboard.Bitmap().isNull());

    QGuiApplication::clipboard()->setImage(image); // a bitmap
    EXPECT_TRUE(clipboard.HasBitmap());
    EXPECT_FALSE(clipboard.HasDeviceIndependentBitmap());

    offer(QStringLiteral("image/bmp"), EncodedImage(image, "BMP")); // a device-independent bitmap
    EXPECT_TRUE(clipboard.HasDeviceIndependentBitmap());
    const QImage taken = clipboard.Bitmap();
    ASSERT_EQ(taken.size(), QSize(30, 20));
    EXPECT_EQ(taken.pixel(5, 5), image.pixel(5, 5));

    offer(QStringLiteral("text/plain"), "not a picture");
    EXPECT_FALSE(clipboard.HasBitmap());
    EXPECT_FALSE(clipboard.HasDeviceIndependentBitmap());
}

// Picture bytes this program puts there (a dropped picture) are read back as another
// program's: an image offered, decoded under the same memory limit.
TEST_F(Clipboard, PictureBytesPutByThisProgramArePastedAsAnotherProgramsAre) {
    QImage image(40, 25, QImage::Format_RGB32);
    image.fill(qRgb(200, 20, 90));
    QFile bomb(
        QStringLiteral(LINEALIS_SOURCE_DIR "/tests/hostile/images/png-beyond-the-limit.png"));
    ASSERT_TRUE(bomb.open(QIODevice::ReadOnly));
    const struct {
        const char* what;
        QString type;
        QByteArray bytes;
        QSize size; // empty: nothing can be pasted
        bool dib;
    } cases[] = {
        {"PNG", "image/png", EncodedImage(image, "PNG"), {40, 25}, false},
        {"BMP", "image/bmp", EncodedImage(image, "BMP"), {40, 25}, true},
        {"JPEG", "image/jpeg", EncodedImage(image, "JPEG"), {40, 25}, false},
        {"garbage", "image/png", "not a picture at all", {}, false},
        {"beyond the memory limit", "image/png", bomb.readAll(), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before = clipboard.ChangeSerial();
        putImageData(c.type, c.bytes);
        QCoreApplication::processEvents();
        EXPECT_GT(clipboard.ChangeSerial(), before);
        EXPECT_TRUE(clipboard.HasBitmap());
        EXPECT_EQ(clipboard.HasDeviceIndependentBitmap(), c.dib);
        const QImage taken = clipboard.Bitmap();
        EXPECT_EQ(taken.isNull(), c.size.isEmpty());
        if (!c.size.isEmpty()) {
            EXPECT_EQ(taken.size(), c.size);
        }
        if (!c.size.isEmpty() && c.type != "image/jpeg") { // JPEG is not exact
            EXPECT_EQ(taken.pixel(3, 3), image.pixel(3, 3));
        }
    }
}

// Text put on the clipboard takes the place of a picture: a paste finds none, and the change
// counts as one for a wait. Tabs and quotes go on as they are, and the mouse's selection is
// left alone.
TEST_F(Clipboard, TextTakesThePlaceOfThePicture) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(image);
    QCoreApplication::processEvents();
    ASSERT_TRUE(clipboard.HasBitmap());
    const bool selection = QGuiApplication::clipboard()->supportsSelection();
    if (selection) {
        QGuiApplication::clipboard()->setText(QStringLiteral("selected"), QClipboard::Selection);
    }
    const uint64_t before = clipboard.ChangeSerial();
    const QString row = QString::fromUtf8("1500\t900\t1200\t\"試料\" 1");
    EXPECT_TRUE(clipboard.SetText(row));
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), row);
    EXPECT_GT(clipboard.ChangeSerial(), before);
    EXPECT_FALSE(clipboard.HasBitmap());
    EXPECT_TRUE(clipboard.Bitmap().isNull());
    if (selection) {
        EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Selection), "selected");
    }
}

// A photo stored sideways with its EXIF orientation comes off the clipboard upright.
TEST_F(Clipboard, SidewaysJpegBytesArePastedUpright) {
    QImage image(40, 25, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            image.setPixel(x, y, qRgb(0, 0, 0)); // the stored top left corner
        }
    }
    putImageData("image/jpeg", JpegWithExifOrientation(image, 6)); // turn a quarter clockwise
    QCoreApplication::processEvents();
    const QImage taken = clipboard.Bitmap();
    ASSERT_EQ(taken.size(), QSize(25, 40));
    EXPECT_LT(qGray(taken.pixel(21, 3)), 60); // now at the top right
    EXPECT_GT(qGray(taken.pixel(3, 3)), 200);
}

TEST_F(Clipboard, BrokenOrHostileBitmapsGiveNoImage) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray huge = EncodedImage(image, "BMP");
    for (int i = 0; i < 4; ++i) { // claim 100000 x 100000 pixels
        huge[18 + i] = char((100000 >> (8 * i)) & 0xff);
        huge[22 + i] = char((100000 >> (8 * i)) & 0xff);
    }
    const QByteArray cases[] = {QByteArray(), QByteArray("BM"), EncodedImage(image, "BMP").left(40),
                                huge};
    for (const QByteArray& bytes : cases) {
        offer(QStringLiteral("image/bmp"), bytes);
        EXPECT_TRUE(clipboard.Bitmap().isNull()) << bytes.size();
    }
}

TEST_F(Clipboard, WaitEndsWhenANewImageArrivesAndNotBefore) {
    using std::chrono::milliseconds;
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image); // an image from before does not count

    const struct {
        const char* what;
        std::function<void()> copy; // what another program puts on the clipboard, 150 ms on
        bool arrives;
    } cases[] = {
        {"a new image", [&] { QGuiApplication::clipboard()->setImage(image); }, true},
        {"text only", [&] { QGuiApplication::clipboard()->setText("text"); }, false},
        {"nothing", [] {}, false},
        {"first cleared, then an image",
         [&] {
             QGuiApplication::clipboard()->clear();
             QTimer::singleShot(100, [&] { QGuiApplication::clipboard()->setImage(image); });
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before = clipboard.ChangeSerial();
        QTimer::singleShot(150, c.copy);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(clipboard.WaitForImageSince(before, milliseconds(800)), c.arrives);
        if (c.arrives) {
            EXPECT_GE(timer.elapsed(), 140);
            EXPECT_LT(timer.elapsed(), 700);
            EXPECT_GT(clipboard.ChangeSerial(), before);
        } else {
            EXPECT_GE(timer.elapsed(), 790); // the whole bound, and no more
            EXPECT_LT(timer.elapsed(), 1800);
        }
    }
    // A change that came before the wait ends it at once.
    const uint64_t before = clipboard.ChangeSerial();
    QGuiApplication::clipboard()->setImage(image);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(clipboard.WaitForImageSince(before, milliseconds(1500)));
    EXPECT_LT(timer.elapsed(), 100);
}

} // namespace
