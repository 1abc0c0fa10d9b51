// Pictures handed to the main window from the desktop: a file named on the command line (or
// by a file manager's "Open With") opens as "&Road image file" opens the file chosen in its
// dialog.
#include "support/Form1Fixture.h"

#include <QDir>
#include <QImage>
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
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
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

} // namespace
