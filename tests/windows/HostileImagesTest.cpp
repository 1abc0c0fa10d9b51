// Broken, lying and oversized image files (tests/hostile/images/): each is refused cleanly, or
// decodes to the size the file honestly holds, without a large allocation, alike from a file
// and from the clipboard; opening or pasting a refused one keeps the picture shown. The image fuzz
// target's checks run over its seed corpus and every input that once failed.
#include "display/PictureBox.h"
#include "platform/ImageLoader.h"
#include "platform/PlatformServices.h"
#include "platform/QtClipboard.h"
#include "support/Form1Fixture.h"
#include "support/FuzzInputs.h"
#include "support/PinnedImageLimit.h"

#include <QClipboard>
#include <QDataStream>
#include <QMimeData>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <map>
#include <sys/resource.h>

namespace {

using namespace testing_support;

const QString kImages = SourcePath("tests/hostile/images");

// expected.txt: "file: refused" or "file: WxH" per line.
std::map<QString, QString> ExpectedOutcomes() {
    std::map<QString, QString> outcomes;
    QFile file(kImages + "/expected.txt");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return outcomes;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype colon = line.indexOf(u':');
        if (!line.startsWith(u'#') && colon > 0) {
            outcomes[line.first(colon)] = line.sliced(colon + 1).trimmed();
        }
    }
    return outcomes;
}

// The most memory the process has held so far, in megabytes.
long PeakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The oversized files are refused under the limit the fuzz target uses, on any machine: their
// sizes lie between a few hundred megabytes and gigabytes.
TEST(HostileImages, EachIsRefusedOrDecodesToItsTrueSize) {
    const PinnedImageLimit limit;
    const std::map<QString, QString> expected = ExpectedOutcomes();
    ASSERT_GE(expected.size(), 20u);
    const long peakBefore = PeakMemoryMb();
    for (const QString& path : InputFiles(kImages)) {
        const QString name = QFileInfo(path).fileName();
        if (name == "expected.txt") {
            continue;
        }
        SCOPED_TRACE(name.toStdString());
        const auto outcome = expected.find(name);
        ASSERT_NE(outcome, expected.end()) << "every file needs a line in expected.txt";
        QString error;
        const QImage image = LoadImageFile(path, &error);
        if (outcome->second == "refused") {
            EXPECT_TRUE(image.isNull());
            EXPECT_FALSE(error.isEmpty());
        } else {
            const QStringList size = outcome->second.split(u'x');
            ASSERT_EQ(size.size(), 2);
            EXPECT_EQ(image.size(), QSize(size[0].toInt(), size[1].toInt())) << error.toStdString();
        }
        // The same bytes from memory, as the clipboard hands them over, come out the same.
        const QImage fromMemory =
            LoadImageData(ReadBytes(path), QFileInfo(path).suffix().toLatin1(), &error);
        EXPECT_EQ(fromMemory.isNull(), image.isNull());
        EXPECT_TRUE(fromMemory == image) << "the two paths decode different pixels";
        // The display path after a load, with the fuzz target's checks.
        RunFuzzTarget(FuzzImageLoading, ReadBytes(path), name);
    }
    // Hundreds of megabytes would mean a decoder filled a gigantic image before failing.
    EXPECT_LT(PeakMemoryMb() - peakBefore, 200);
}

TEST(HostileImages, EverySeedAndKeptInputPassesTheImageTargetsChecks) {
    const PinnedImageLimit limit;
    const QStringList inputs = FuzzInputs("image_loading");
    EXPECT_FALSE(inputs.isEmpty());
    for (const QString& path : inputs) {
        RunFuzzTarget(FuzzImageLoading, ReadBytes(path), path);
    }
}

// An 8-bit run-length BMP of `size` whose first code ends the pixels: every pixel is skipped.
QByteArray RunLengthBmpEndingAtOnce(QSize size, QRgb firstColour) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 pixelOffset = 14 + 40 + 2 * 4;
    out.writeRawData("BM", 2);
    out << quint32(pixelOffset + 2) << quint32(0) << pixelOffset;
    out << quint32(40) << qint32(size.width()) << qint32(size.height()) << quint16(1) << quint16(8)
        << quint32(1) << quint32(2) << qint32(2835) << qint32(2835) << quint32(2) << quint32(0);
    out << quint32(firstColour & 0xffffff) << quint32(0xffffff); // blue, green, red, 0
    out << quint8(0) << quint8(1);                               // end of the pixels
    return bytes;
}

TEST(HostileImages, PixelsARunLengthFileSkipsTakeTheFirstPaletteColour) {
    // Large enough that its memory comes from blocks used before, which hold old bytes.
    const QSize size(300, 200);
    const QTemporaryDir dir;
    const QString path = dir.filePath("skipped.bmp");
    ASSERT_TRUE(WriteBytes(path, RunLengthBmpEndingAtOnce(size, qRgb(0x33, 0x66, 0x99))));
    for (int attempt = 0; attempt < 3; ++attempt) {
        QImage garbage(size, QImage::Format_Indexed8); // leaves old bytes behind when freed
        garbage.fill(0x5a);
        garbage = QImage();
        const QImage image = LoadImageFile(path);
        ASSERT_EQ(image.size(), size);
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        int wrong = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                wrong += rgb.pixel(x, y) != qRgb(0x33, 0x66, 0x99) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A picture within the memory limit opens in its own pixel format, whatever its size; one
// beyond it, or with a side longer than a window can show, is refused before it is decoded, by a
// message that names the limit.
TEST(HostileImages, ARefusalNamesTheLimitThatRefusedIt) {
    const PinnedImageLimit limit(1024 * 1024);
    const QTemporaryDir dir;
    const auto saved = [&dir](const char* name, QSize size, QImage::Format format) {
        QImage image(size, format);
        image.fill(Qt::gray);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    };
    const struct {
        const char* what;
        QString path;
        QImage::Format format; // Format_Invalid: refused
        QString says;
    } cases[] = {
        {"grey within",
         saved("grey.png", {1024, 1024}, QImage::Format_Grayscale8),
         QImage::Format_Grayscale8,
         {}},
        {"grey beyond", saved("grey-beyond.png", {1024, 1025}, QImage::Format_Grayscale8),
         QImage::Format_Invalid, "the memory limit for a picture is 1.0 MB"},
        {"colour within",
         saved("rgb.png", {512, 512}, QImage::Format_RGB32),
         QImage::Format_RGB32,
         {}},
        {"colour beyond", saved("rgb-beyond.png", {600, 600}, QImage::Format_RGB32),
         QImage::Format_Invalid, "It would take 1.4 MB of memory"},
        {"side beyond", kImages + "/rle4-too-wide.bmp", QImage::Format_Invalid,
         "It is 10000000 x 1 pixels, and no side may be longer than 8388607 pixels."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const QImage image = LoadImageFile(c.path, &error);
        if (c.format == QImage::Format_Invalid) {
            EXPECT_TRUE(image.isNull());
            EXPECT_TRUE(error.startsWith("The image is too large to be shown. "))
                << error.toStdString();
            EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
        } else {
            EXPECT_EQ(image.format(), c.format);
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        }
        QString fromMemory;
        EXPECT_EQ(LoadImageData(ReadBytes(c.path), {}, &fromMemory).isNull(), image.isNull());
        EXPECT_EQ(fromMemory, error);
    }
}

class HostileImagesInTheWindow : public Form1Fixture {
protected:
    PinnedImageLimit limit;
};

TEST_F(HostileImagesInTheWindow, ARefusedFileKeepsThePictureShown) {
    ASSERT_TRUE(start());
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString good = xdg.root() + "/good.bmp";
    ASSERT_TRUE(picture.save(good, "BMP"));

    for (const auto& [name, outcome] : ExpectedOutcomes()) {
        if (outcome != "refused") {
            continue;
        }
        SCOPED_TRACE(name.toStdString());
        fake.fileDialogs.answers.push_back(good);
        ui(form).mnuOpen->trigger();
        ASSERT_EQ(ui(form).Picture2->Picture().size(), QSize(120, 80));

        fake.fileDialogs.answers.push_back(kImages + "/" + name);
        ui(form).mnuOpen->trigger();
        EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(120, 80));
        EXPECT_EQ(settings.ImageSource, 1);
        EXPECT_EQ(settings.ImageWidth, 120 * 15);
        EXPECT_EQ(settings.ImageHeight, 80 * 15);
        // Reloading it reports the failure once and still keeps the picture.
        const qsizetype messages = fake.messages.shown.size();
        ui(form).Reroad->trigger();
        EXPECT_EQ(fake.messages.shown.size(), messages + 1);
        EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(120, 80));
    }
}

// The message of a picture beyond the memory limit names that limit, opened from outside (the
// command line, a drop) or read again; the picture shown stays.
TEST_F(HostileImagesInTheWindow, TheMessageOfAPictureBeyondTheLimitNamesIt) {
    ASSERT_TRUE(start());
    QImage large(1200, 1000, QImage::Format_Grayscale8);
    large.fill(0x40);
    const QString big = xdg.root() + "/big.png";
    ASSERT_TRUE(large.save(big));
    ASSERT_TRUE(form->OpenImageFile(big)); // within the fuzz target's limit

    const PinnedImageLimit oneMegabyte(1024 * 1024);
    const QString names = "It would take 1.1 MB of memory, and the memory limit for a picture "
                          "is 1.0 MB on this machine now.";
    ui(form).Reroad->trigger();
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_TRUE(fake.messages.shown.last().text.contains(names))
        << fake.messages.shown.last().text.toStdString();
    EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(1200, 1000));

    EXPECT_FALSE(form->OpenImageFile(big));
    ASSERT_EQ(fake.messages.shown.size(), 2);
    EXPECT_TRUE(fake.messages.shown.last().text.contains(names))
        << fake.messages.shown.last().text.toStdString();
    EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(1200, 1000));
}

// Every hostile image, opened as a file and pasted through the real clipboard under the type
// a program copying that file would offer: the same picture, or the same refusal that keeps
// the picture shown.
TEST_F(HostileImagesInTheWindow, EachGivesTheSameOutcomeFromAFileAndFromTheClipboard) {
    QtClipboard clipboard;
    PlatformServices services{fake.fileDialogs, fake.processes, fake.desktop, clipboard,
                              fake.system,      fake.messages,  fake.screen};
    form = std::make_unique<Form1>(settings, services);
    answerOptionsDialog(kOk);
    ASSERT_TRUE(form->Form_Load());
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString good = xdg.root() + "/good.bmp";
    ASSERT_TRUE(picture.save(good, "BMP"));
    const auto showGood = [this, &good] {
        fake.fileDialogs.answers.push_back(good);
        ui(form).mnuOpen->trigger();
        ASSERT_EQ(ui(form).Picture2->Picture().size(), QSize(120, 80));
    };

    const std::map<QString, QString> expected = ExpectedOutcomes();
    for (const QString& path : InputFiles(kImages)) {
        const QString name = QFileInfo(path).fileName();
        if (name == "expected.txt") {
            continue;
        }
        const QString type =
            QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
        SCOPED_TRACE((name + " as " + type).toStdString());
        const QString outcome = expected.at(name);

        showGood();
        fake.fileDialogs.answers.push_back(path);
        ui(form).mnuOpen->trigger();
        const QImage fromFile = ui(form).Picture2->Picture();

        showGood();
        auto* data = new QMimeData;
        data->setData(type, ReadBytes(path));
        QGuiApplication::clipboard()->setMimeData(data);
        Form1TestAccess::paste_Click(*form);
        const QImage fromClipboard = ui(form).Picture2->Picture();

        if (outcome == "refused") {
            EXPECT_EQ(fromFile.size(), QSize(120, 80));
            EXPECT_EQ(fromClipboard.size(), QSize(120, 80));
            EXPECT_EQ(settings.ImageSource, 1);
        } else {
            EXPECT_EQ(
                QStringLiteral("%1x%2").arg(fromClipboard.width()).arg(fromClipboard.height()),
                outcome);
            EXPECT_EQ(settings.ImageSource, 2);
        }
        EXPECT_TRUE(fromFile == fromClipboard) << "the two paths show different pixels";
    }
    QGuiApplication::clipboard()->clear();
}

} // namespace
