// Pictures handed to the main window from the desktop: a file named on the command line (or
// by a file manager's "Open With") opens as "&Road image file" opens the file chosen in its
// dialog; a dropped picture file opens the same way, dropped picture data is pasted as
// "&Paste Image" pastes, and anything else is refused.
#include "support/Files.h"
#include "support/Form1Fixture.h"
#include "support/Images.h"

#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace testing_support;

class DesktopEntryPoints : public Form1Fixture {
protected:
    QString writePicture(const QString& name, QSize size, const char* format = "BMP") {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = xdg.root() + "/" + name;
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    QString writeBytes(const QString& name, const QByteArray& bytes) {
        const QString path = xdg.root() + "/" + name;
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }

    // A drag that enters the picture and is dropped there, as the toolkit delivers it to the
    // window. Returns the action the drop was taken with (IgnoreAction when refused), after
    // what the drop started has run.
    Qt::DropAction drop(const QMimeData& data, Qt::DropActions offered = Qt::CopyAction |
                                                                         Qt::MoveAction |
                                                                         Qt::LinkAction) {
        const QPoint at = ui(form).Picture2->mapTo(form.get(), QPoint(5, 5));
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        QCoreApplication::sendEvent(form.get(), &enter);
        const bool entered = enter.isAccepted();
        QDropEvent dropped(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        dropped.ignore();
        QCoreApplication::sendEvent(form.get(), &dropped);
        EXPECT_EQ(entered, dropped.isAccepted()) << "the drag was told one thing, the drop another";
        QCoreApplication::processEvents();
        return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
    }

    // A measurement half done: the start point is fixed.
    void fixStartPoint() {
        QTest::mouseClick(ui(form).Picture2, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        ASSERT_EQ(settings.MeasureState, MeasureState::EndPoint);
    }
};

// What a named file leaves behind is what the same file chosen in the open dialog leaves:
// in the normal mode and in source-application mode (where the open commands are hidden
// and capturing stays available).
TEST_F(DesktopEntryPoints, ANamedFileOpensAsTheOpenCommandOpensIt) {
    const QString bmp = writePicture("scan.bmp", QSize(160, 120));
    const QString png = writePicture("photo of a graph.png", QSize(90, 70), "PNG");
    const struct {
        const char* mode;
        QByteArray ini;
        QString path;
        QSize size;
    } cases[] = {
        {"normal, BMP", "[options]\nUseSourceApp=0\n", bmp, {160, 120}},
        {"normal, PNG", "[options]\nUseSourceApp=0\n", png, {90, 70}},
        {"source application",
         "[options]\nUseSourceApp=1\n[source app]\napp=/opt/capture/grab\n",
         bmp,
         {160, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        writeIni(c.ini);
        // The reference: the same file through the open dialog.
        ASSERT_TRUE(start());
        fake.fileDialogs.answers.push_back(c.path);
        ui(form).mnuOpen->trigger();
        const QSize byDialog = ui(form).Picture2->size();
        const QSize windowByDialog = form->size();
        // Hidden in source-application mode: the toolkit reports a hidden item as disabled.
        const bool reloadByDialog = ui(form).Reroad->isEnabled();
        ASSERT_EQ(reloadByDialog, settings.SourceAppEnabled == 0);

        ASSERT_TRUE(start());
        EXPECT_TRUE(form->OpenImageFile(c.path));
        EXPECT_EQ(ui(form).Picture2->Picture().size(), c.size);
        EXPECT_EQ(ui(form).Picture2->size(), byDialog);
        EXPECT_EQ(form->size(), windowByDialog);
        EXPECT_EQ(settings.ImageSource, 1);
        EXPECT_EQ(settings.ImageWidth, c.size.width() * 15);
        EXPECT_EQ(ui(form).Reroad->isEnabled(), reloadByDialog);
        EXPECT_EQ(ui(form).rreroad->isEnabled(), reloadByDialog);
        EXPECT_TRUE(ui(form).mnuInfo->isEnabled());
        EXPECT_EQ(Form1TestAccess::CommonDialog1(*form).FileName, c.path);
        EXPECT_EQ(Form1TestAccess::CommonDialog1(*form).FileTitle, QFileInfo(c.path).fileName());
        EXPECT_EQ(ui(form).mnuFromSA->isVisible(), settings.SourceAppEnabled == 1);
        EXPECT_TRUE(fake.messages.shown.isEmpty());

        // "Reroad image" reads the named file again.
        writePicture(QFileInfo(c.path).fileName(), QSize(40, 30),
                     c.path.endsWith(".png") ? "PNG" : "BMP");
        ui(form).Reroad->trigger(); // hidden in source-application mode, but the same command
        EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(40, 30));
        writePicture(QFileInfo(c.path).fileName(), c.size, c.path.endsWith(".png") ? "PNG" : "BMP");
    }
}

// A named file that cannot be shown is reported once, naming the file and why; the window
// stays up, with the picture it had (none at start-up).
TEST_F(DesktopEntryPoints, ANamedFileThatCannotBeShownIsReportedOnceAndNothingChanges) {
    QDir(xdg.root()).mkdir("folder.bmp");
    const QString locked = writePicture("locked.bmp", QSize(10, 10));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    const struct {
        const char* what;
        QString path;
        const char* why;
    } cases[] = {
        {"missing", xdg.root() + "/missing.bmp", "does not exist"},
        {"folder", xdg.root() + "/folder.bmp", "not a file"},
        {"text", writeBytes("notes.png", "just text\n"), "not a picture"},
        {"empty", writeBytes("empty.bmp", {}), "not a picture"},
        {"no permission", locked, "not allowed"},
    };
    for (bool withPicture : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (withPicture ? ", over a picture" : ""));
            if (geteuid() == 0 && QString::fromUtf8(c.what) == "no permission") {
                continue; // root reads every file
            }
            ASSERT_TRUE(start());
            if (withPicture) {
                fake.clipboard.Put(QImage(QSize(70, 50), QImage::Format_RGB32));
                Form1TestAccess::paste_Click(*form);
            }
            const int source = settings.ImageSource;
            const QSize box = ui(form).Picture2->size();
            fake.messages.shown.clear();

            EXPECT_FALSE(form->OpenImageFile(c.path));
            ASSERT_EQ(fake.messages.shown.size(), 1);
            const QString text = fake.messages.shown[0].text;
            EXPECT_TRUE(text.startsWith("The image file could not be opened:\n" + c.path))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.why))) << text.toStdString();
            EXPECT_EQ(settings.ImageSource, source);
            EXPECT_EQ(ui(form).Picture2->size(), box);
            EXPECT_FALSE(ui(form).Reroad->isEnabled());
            EXPECT_EQ(ui(form).mnuInfo->isEnabled(), withPicture);
            EXPECT_TRUE(form->isVisible());
        }
    }
}

// One picture file or picture data is taken, as a copy (a file manager would remove a file
// it moved), and starts a new measurement; anything else is refused and changes nothing.
TEST_F(DesktopEntryPoints, DroppedPicturesAreTakenAsACopyAndAnythingElseIsRefused) {
    const QString bmp = writePicture("dropped.bmp", QSize(120, 80));
    const QString pngWithoutSuffix = writePicture("scan-0001.dat", QSize(60, 45), "PNG");
    const QString other = writePicture("other.bmp", QSize(30, 30));
    const QString text = writeBytes("notes.bmp", "a picture's name, but text\n");
    QImage picture(QSize(90, 50), QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);

    using Mime = std::function<void(QMimeData&)>;
    const auto files = [](QStringList paths) {
        return Mime([paths](QMimeData& m) {
            QList<QUrl> urls;
            for (const QString& p : paths) {
                urls.append(QUrl::fromLocalFile(p));
            }
            m.setUrls(urls);
        });
    };
    const struct {
        const char* what;
        Mime fill;
        Qt::DropActions offered;
        int source; // what was taken: 1 a file, 2 picture bytes; 0: refused
        QSize size;
    } cases[] = {
        {"a BMP file from a file manager",
         files({bmp}),
         Qt::CopyAction | Qt::MoveAction,
         1,
         {120, 80}},
        {"a PNG file without the suffix", files({pngWithoutSuffix}), Qt::CopyAction, 1, {60, 45}},
        {"an image from a browser: its address and its PNG bytes",
         [&picture](QMimeData& m) {
             m.setUrls({QUrl("https://example.org/graph.png")});
             m.setData("image/png", EncodedImage(picture, "PNG"));
         },
         Qt::CopyAction,
         2,
         {90, 50}},
        {"BMP bytes from an image viewer",
         [&picture](QMimeData& m) { m.setData("image/bmp", EncodedImage(picture, "BMP")); },
         Qt::CopyAction | Qt::MoveAction,
         2,
         {90, 50}},
        {"a text file", files({text}), Qt::CopyAction, 0, {}},
        {"two picture files", files({bmp, other}), Qt::CopyAction, 0, {}},
        {"a folder", files({xdg.root()}), Qt::CopyAction, 0, {}},
        {"a file that is not there", files({xdg.root() + "/gone.bmp"}), Qt::CopyAction, 0, {}},
        {"plain text", [](QMimeData& m) { m.setText("120 80"); }, Qt::CopyAction, 0, {}},
        {"a web address alone",
         [](QMimeData& m) { m.setUrls({QUrl("https://example.org/")}); },
         Qt::CopyAction,
         0,
         {}},
        {"picture bytes of a type no reader knows",
         [](QMimeData& m) { m.setData("image/x-unknown-kind", "bytes"); },
         Qt::CopyAction,
         0,
         {}},
        {"a picture file that may only be moved", files({bmp}), Qt::MoveAction, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(start());
        fake.clipboard.Put(QImage(QSize(70, 40), QImage::Format_RGB32));
        Form1TestAccess::paste_Click(*form);
        const QImage onClipboard = fake.clipboard.image;
        fixStartPoint();

        QMimeData data;
        c.fill(data);
        const Qt::DropAction taken = drop(data, c.offered);
        EXPECT_TRUE(fake.messages.shown.isEmpty());
        if (c.source == 0) {
            EXPECT_EQ(taken, Qt::IgnoreAction);
            EXPECT_EQ(settings.ImageSource, 2);
            EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(70, 40));
            EXPECT_EQ(settings.MeasureState, MeasureState::EndPoint);
            EXPECT_EQ(fake.clipboard.image, onClipboard);
            continue;
        }
        EXPECT_EQ(taken, Qt::CopyAction);
        // A dropped file counts as an opened one, dropped bytes as a pasted picture: the
        // image source never returns to none.
        EXPECT_EQ(settings.ImageSource, c.source == 1 ? ImageSource::File : ImageSource::Clipboard);
        EXPECT_EQ(ui(form).Picture2->Picture().size(), c.size);
        EXPECT_EQ(settings.MeasureState, MeasureState::StartPoint);
        EXPECT_EQ(ui(form).Reroad->isEnabled(), c.source == 1);
        EXPECT_EQ(fake.clipboard.image, onClipboard); // the user's clipboard is left alone
        if (c.source == 1) {
            EXPECT_EQ(Form1TestAccess::CommonDialog1(*form).FileName, data.urls()[0].toLocalFile());
        }
    }
}

// A dropped picture that looked right but cannot be shown keeps the picture shown: a file is
// reported as the command line reports it, undecodable data pastes nothing, as a paste.
TEST_F(DesktopEntryPoints, ADroppedPictureThatCannotBeShownKeepsThePicture) {
    QByteArray cut;
    {
        QBuffer buffer(&cut);
        buffer.open(QIODevice::WriteOnly);
        QImage(QSize(200, 200), QImage::Format_RGB32).save(&buffer, "BMP");
    }
    const QString truncated = writeBytes("truncated.bmp", cut.left(cut.size() / 2));
    ASSERT_TRUE(start());
    const QString shown = writePicture("shown.bmp", QSize(50, 30));
    ASSERT_TRUE(form->OpenImageFile(shown));

    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(truncated)});
    EXPECT_EQ(drop(file), Qt::CopyAction);
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_TRUE(fake.messages.shown[0].text.contains(truncated));

    QMimeData garbage;
    garbage.setData("image/png", "\x89PNG but nothing after it");
    EXPECT_EQ(drop(garbage), Qt::CopyAction);
    EXPECT_EQ(fake.messages.shown.size(), 1);

    EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(50, 30));
    EXPECT_EQ(settings.ImageSource, 1);
    EXPECT_EQ(Form1TestAccess::CommonDialog1(*form).FileName, truncated);
}

// Dropped picture bytes leave the user's clipboard alone, so a new magnification cannot
// paste them again: the picture kept is shown at it, and what is measured agrees with it.
TEST_F(DesktopEntryPoints, ADroppedPictureFollowsTheMagnification) {
    ASSERT_TRUE(start());
    QImage picture(QSize(90, 50), QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    QMimeData data;
    data.setData("image/png", bytes);
    ASSERT_EQ(drop(data), Qt::CopyAction);
    ASSERT_EQ(ui(form).Picture2->size(), QSize(90, 50));
    // Another picture on the clipboard is not the dropped one.
    fake.clipboard.Put(QImage(QSize(30, 30), QImage::Format_RGB32));

    settings.MagStep = 4;
    settings.MagChanged = 1;
    Form1TestAccess::Form_Activate(*form);
    EXPECT_EQ(ui(form).Picture2->size(), QSize(180, 100));
    EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(90, 50));
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

// Dropped photo bytes stored sideways are shown upright, and the resolution they state is
// offered as a scale, as a file's would be; a picture dropped later that states none is not.
TEST_F(DesktopEntryPoints, ADroppedSidewaysPhotoIsUprightAndOffersItsResolution) {
    ASSERT_TRUE(start());
    QImage picture(QSize(90, 50), QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.setDotsPerMeterX(11811); // written as 300 dpi
    picture.setDotsPerMeterY(11811);
    QMimeData photo;
    photo.setData("image/jpeg", JpegWithExifOrientation(picture, 8));
    ASSERT_EQ(drop(photo), Qt::CopyAction);
    EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(50, 90));
    QAction* fromResolution = ui(form).named<QAction>("mnuResolutionScale");
    EXPECT_TRUE(fromResolution->isEnabled());

    QByteArray bare = EncodedImage(QImage(QSize(20, 20), QImage::Format_RGB32), "PNG");
    bare.remove(bare.indexOf("pHYs") - 4, 21); // the chunk that states a resolution
    QMimeData plain;
    plain.setData("image/png", bare);
    ASSERT_EQ(drop(plain), Qt::CopyAction);
    EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(20, 20));
    EXPECT_FALSE(fromResolution->isEnabled());
}

} // namespace
