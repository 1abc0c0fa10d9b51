// Pictures whose files store their pixels sideways with an orientation (EXIF in JPEG, the
// orientation tag in TIFF) are shown upright, measured upright, and told upright by the image
// information dialog and the magnifier; PNG and BMP are shown as stored.
#include "dialogs/frmImageInfo.h"
#include "display/Magnifier.h"
#include "display/PictureBox.h"
#include "platform/ImageLoader.h"
#include "support/Files.h"
#include "support/Form1Fixture.h"
#include "support/Images.h"
#include "support/WindowControls.h"

#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {

using namespace testing_support;

// The stored picture: 3 × 2 blocks of 16 pixels in six colours, 48 × 32 pixels.
constexpr int kBlock = 16;
constexpr QSize kStored(3 * kBlock, 2 * kBlock);

QRgb BlockColour(int bx, int by) {
    static const QRgb colours[2][3] = {
        {qRgb(230, 20, 20), qRgb(20, 200, 20), qRgb(20, 20, 230)},
        {qRgb(240, 240, 20), qRgb(230, 20, 230), qRgb(20, 230, 230)}};
    return colours[by][bx];
}

QImage StoredPicture() {
    QImage image(kStored, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, BlockColour(x / kBlock, y / kBlock));
        }
    }
    return image;
}

// Where the stored pixel `p` of a `stored`-sized picture lies once it is shown upright, for
// each of the eight EXIF orientations.
QPoint Upright(QPoint p, QSize stored, int orientation) {
    const int w = stored.width(), h = stored.height(), x = p.x(), y = p.y();
    switch (orientation) {
    case 2:
        return {w - 1 - x, y}; // mirrored
    case 3:
        return {w - 1 - x, h - 1 - y}; // turned half round
    case 4:
        return {x, h - 1 - y}; // upside down
    case 5:
        return {y, x}; // transposed
    case 6:
        return {h - 1 - y, x}; // to be turned a quarter clockwise
    case 7:
        return {h - 1 - y, w - 1 - x}; // transverse
    case 8:
        return {y, w - 1 - x}; // to be turned a quarter anticlockwise
    default:
        return p;
    }
}

QSize UprightSize(QSize stored, int orientation) {
    return orientation >= 5 ? stored.transposed() : stored;
}

// A JPEG file of `image`, at its best quality so that the blocks keep their colours, with an
// EXIF block that gives its orientation.
QByteArray JpegWithOrientation(const QImage& image, int orientation) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    EXPECT_TRUE(writer.write(image));
    // The EXIF block of a picture of the default quality, put into this one.
    const QByteArray withExif = JpegWithExifOrientation(image, orientation);
    const int exifLength = (uchar(withExif[4]) << 8 | uchar(withExif[5])) + 2;
    return jpeg.left(2) + withExif.mid(2, exifLength) + jpeg.mid(2);
}

QImageIOHandler::Transformations FromExif(int orientation) {
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

// Close enough for JPEG's loss, far from every other block's colour.
bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 48 && std::abs(qGreen(a) - qGreen(b)) < 48 &&
           std::abs(qBlue(a) - qBlue(b)) < 48;
}

// Every block's middle is where the orientation puts it, in its colour.
void ExpectUpright(const QImage& shown, int orientation) {
    ASSERT_EQ(shown.size(), UprightSize(kStored, orientation));
    for (int by = 0; by < 2; ++by) {
        for (int bx = 0; bx < 3; ++bx) {
            const QPoint middle(bx * kBlock + kBlock / 2, by * kBlock + kBlock / 2);
            const QPoint at = Upright(middle, kStored, orientation);
            EXPECT_TRUE(Near(shown.pixel(at), BlockColour(bx, by)))
                << "block " << bx << "," << by << " at " << at.x() << "," << at.y() << ": "
                << std::hex << shown.pixel(at);
        }
    }
}

class UprightPicture : public Form1Fixture {
protected:
    void SetUp() override {
        Form1Fixture::SetUp();
        writeIni("[options]\nMagRate=2\nSloped=0\n");
        ASSERT_TRUE(start());
        QTest::mouseMove(form->windowHandle(), QPoint(2, 2));
        QTest::mouseMove(form->windowHandle(), QPoint(1, 1));
    }
    QString path(const QString& name) const { return xdg.root() + "/" + name; }
    void open(const QString& file) {
        fake.fileDialogs.answers.push_back(file);
        ui(form).mnuOpen->trigger();
    }
    QString sizeShown() {
        QString text;
        whenModal<frmImageInfo>([&text](frmImageInfo* dialog) {
            text = ui(*dialog).txtInfo->text();
            ui(*dialog).Command1->click();
        });
        Form1TestAccess::mnuInfo_Click(*form);
        return text;
    }
    // Puts the pointer over box pixel `p` as the window system would.
    void pointTo(QPoint p) {
        QCursor::setPos(ui(form).Picture2->mapToGlobal(p));
        QCoreApplication::processEvents();
    }
    Magnifier* magnifier() const { return form->findChild<Magnifier*>("Magnifier"); }

    // Opens `file`, stored with `orientation`, and checks what is shown and measured.
    void checkOpened(const QString& file, int orientation) {
        open(file);
        ExpectUpright(ui(form).Picture2->Picture(), orientation);
        const QSize upright = UprightSize(kStored, orientation);
        EXPECT_EQ(sizeShown(),
                  QStringLiteral("%1 × %2 pixels").arg(upright.width()).arg(upright.height()));
        // Two marks: near the stored picture's top left and bottom right corners.
        const QPoint a = Upright({4, 4}, kStored, orientation);
        const QPoint b = Upright({44, 28}, kStored, orientation);
        // The magnifier tells the pointer's place in the picture shown (once the last result
        // is cleared: it holds the result's read-out meanwhile).
        if (settings.MeasureState == 2) {
            click(a);
        }
        pointTo(b);
        pointTo(a);
        const QString there = QStringLiteral("x=%1 y=%2").arg(a.x()).arg(a.y());
        EXPECT_TRUE(QTest::qWaitFor([&] { return magnifier()->Text().startsWith(there); }, 2000))
            << magnifier()->Text().toStdString();
        measure(a, b);
        const int dx = std::abs(b.x() - a.x()) * 15, dy = std::abs(b.y() - a.y()) * 15;
        EXPECT_EQ(results().value(0), QStringLiteral("dX=%1").arg(dx));
        EXPECT_EQ(results().value(1), QStringLiteral("dY=%1").arg(dy));
    }
};

TEST_F(UprightPicture, JpegInEachOfTheEightOrientationsIsShownAndMeasuredUpright) {
    ui(form).named<QAction>("mnuMagnifier")->trigger();
    ASSERT_TRUE(magnifier()->isVisible());
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString file = path(QStringLiteral("photo%1.jpg").arg(orientation));
        ASSERT_TRUE(WriteBytes(file, JpegWithOrientation(StoredPicture(), orientation)));
        checkOpened(file, orientation);
    }
}

TEST_F(UprightPicture, TiffInEachOfTheEightOrientationsIsShownAndMeasuredUpright) {
    ui(form).named<QAction>("mnuMagnifier")->trigger();
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString file = path(QStringLiteral("scan%1.tif").arg(orientation));
        QImageWriter writer(file, "tiff");
        writer.setTransformation(FromExif(orientation));
        ASSERT_TRUE(writer.write(StoredPicture())) << writer.errorString().toStdString();
        // The file stores the pixels as they were, with the tag beside them.
        QImageReader stored(file);
        ASSERT_EQ(stored.transformation(), FromExif(orientation));
        ASSERT_EQ(stored.size(), kStored);
        checkOpened(file, orientation);
        // Lossless: every pixel is where the orientation puts it.
        const QImage& shown = ui(form).Picture2->Picture();
        const QImage original = StoredPicture();
        for (int y = 0; y < original.height(); ++y) {
            for (int x = 0; x < original.width(); ++x) {
                ASSERT_EQ(shown.pixel(Upright({x, y}, kStored, orientation)) & 0xffffff,
                          original.pixel(x, y) & 0xffffff);
            }
        }
    }
}

// PNG and BMP have no orientation: their pixels are shown as stored.
TEST_F(UprightPicture, PngAndBmpAreShownAsStored) {
    const QImage original = StoredPicture();
    for (const char* format : {"PNG", "BMP"}) {
        SCOPED_TRACE(format);
        const QString file = path(QStringLiteral("flat.") + QString::fromLatin1(format).toLower());
        ASSERT_TRUE(original.save(file, format));
        open(file);
        const QImage shown = ui(form).Picture2->Picture().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, original);
        EXPECT_EQ(sizeShown(), "48 × 32 pixels");
        measure({4, 4}, {44, 28});
        EXPECT_EQ(results(), QStringList({"dX=600", "dY=360", "Dist.=700"}));
    }
}

// The clipboard's and a drop's bytes go through the same loader: a sideways JPEG or TIFF from
// there is upright too.
TEST(UprightPictureData, BytesFromTheClipboardOrADropAreUpright) {
    QByteArray tiff;
    {
        QBuffer buffer(&tiff);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "tiff");
        writer.setTransformation(FromExif(6));
        ASSERT_TRUE(writer.write(StoredPicture()));
    }
    const QByteArray jpeg = JpegWithOrientation(StoredPicture(), 6);
    for (const auto& [bytes, format] :
         {std::pair{jpeg, QByteArray("jpeg")}, std::pair{jpeg, QByteArray()},
          std::pair{tiff, QByteArray("tiff")}, std::pair{tiff, QByteArray()}}) {
        SCOPED_TRACE(format.toStdString());
        QString error;
        const QImage image = LoadImageData(bytes, format, &error);
        ASSERT_FALSE(image.isNull()) << error.toStdString();
        ExpectUpright(image, 6);
    }
    // BMP bytes as they are.
    const QImage bmp = LoadImageData(EncodedImage(StoredPicture(), "BMP"), "bmp");
    EXPECT_EQ(bmp.convertToFormat(QImage::Format_RGB32), StoredPicture());
}

} // namespace
