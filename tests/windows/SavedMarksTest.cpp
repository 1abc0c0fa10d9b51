// Saved measurements drawn on the picture: where they land at each magnification, Undo taking
// back the last, a new picture starting without any, the item that shows or hides them and
// its own section of lq.ini, and the picture exported with them.
#include "display/MarkPainter.h"
#include "display/PictureBox.h"
#include "support/Files.h"
#include "support/Form1Fixture.h"
#include "support/SmallDisk.h"
#include "support/WindowControls.h"

#include <QCheckBox>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace testing_support;

// A picture with a colour of its own at every pixel, so that a pixel shown anywhere tells
// which picture pixel it came from.
QImage Pattern(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            picture.setPixel(x, y, qRgb(40 + (x % 50), 60 + (y % 50), 90));
        }
    }
    return picture;
}

class SavedMarksInWindow : public Form1Fixture {
protected:
    void SetUp() override {
        Form1Fixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        data = folder.filePath("run 7.txt");
    }
    void startWith(const QByteArray& more = "") {
        writeIni("[options]\nMagRate=2\nSloped=0\ndatapath=" + folder.path().toUtf8() + "\n" +
                 more);
        ASSERT_TRUE(start());
        QTest::mouseMove(form->windowHandle(), QPoint(2, 2));
        pastePicture(Pattern({200, 150}));
    }
    void pastePicture(const QImage& picture) {
        fake.clipboard.bitmap = true;
        fake.clipboard.image = picture;
        Form1TestAccess::paste_Click(*form);
    }
    void setMagnification(int MagStep) {
        settings.MagStep = int16_t(MagStep);
        settings.MagChanged = 1;
        Form1TestAccess::Form_Activate(*form);
        QCoreApplication::processEvents();
    }
    // Measures from `a` to `b` (box pixels) and saves with `comment`.
    void measureAndSave(QPoint a, QPoint b, const QString& comment) {
        measure(a, b);
        ASSERT_TRUE(ui(form).Command1->isEnabled());
        ui(form).Text1->setText(comment);
        if (!QFile::exists(data)) {
            fake.fileDialogs.answers.push_back(data); // the first save makes the data file
        }
        ui(form).Command1->click();
        ASSERT_FALSE(ui(form).Command1->isEnabled()) << "not saved";
    }
    // Clears the result and parks the guide lines at the box's top-left pixel.
    void parkLines() {
        click({1, 1});
        move({2, 2});
        move({1, 1});
        QCoreApplication::processEvents();
    }
    // The box as the window shows it.
    QImage shownBox() {
        ui(form).Picture2->repaint();
        const QImage window = form->screen()
                                  ->grabWindow(form->winId())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        const QPoint at = ui(form).Picture2->mapTo(form.get(), QPoint(0, 0));
        return window.copy(QRect(at, ui(form).Picture2->size()));
    }
    QTemporaryDir folder;
    QString data;
};

TEST_F(SavedMarksInWindow, EachSavedMeasurementLandsOnItsEndPixelsAtEveryMagnification) {
    startWith();
    // One measured at 100 % and one at 200 %, each end the centre of the box pixel clicked, in
    // picture pixels: (x + 0.5) / zoom.
    measureAndSave({10, 20}, {70, 100}, "first");
    setMagnification(4);
    measureAndSave({41, 61}, {301, 161}, "second");
    parkLines();
    const QPointF ends[] = {{10.5, 20.5}, {70.5, 100.5}, {20.75, 30.75}, {150.75, 80.75}};
    ASSERT_EQ(ui(form).Picture2->Marks().size(), 2u);

    for (int MagStep : {1, 2, 3, 4}) {
        SCOPED_TRACE(MagStep);
        setMagnification(MagStep);
        const double zoom = MagStep / 2.0;
        const QImage box = shownBox();
        for (const QPointF end : ends) {
            const QPoint pixel(int(std::floor(end.x() * zoom)), int(std::floor(end.y() * zoom)));
            EXPECT_EQ(box.pixel(pixel), MarkLayer::CoreColour()) << pixel.x() << "," << pixel.y();
        }
        // Away from both marks the picture is as it is: box pixel b shows picture pixel b / zoom.
        for (const QPoint far : {QPoint(190, 10), QPoint(5, 140), QPoint(120, 140)}) {
            const QPoint pixel(int(far.x() * zoom), int(far.y() * zoom));
            const QRgb shown = box.pixel(pixel);
            EXPECT_EQ(qBlue(shown), 90) << pixel.x() << "," << pixel.y();
        }
    }
}

TEST_F(SavedMarksInWindow, UndoTakesBackTheLastAndANewPictureStartsWithNone) {
    startWith();
    measureAndSave({10, 20}, {70, 100}, "a1");
    measureAndSave({30, 40}, {150, 60}, "a2");
    const std::vector<PictureMark> both = ui(form).Picture2->Marks();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].Label, "a1");
    EXPECT_EQ(both[1].End, QPointF(150.5, 60.5));

    ui(form).Undo->trigger();
    EXPECT_FALSE(QString::fromUtf8(ReadBytes(data)).contains("a2"));
    ASSERT_EQ(ui(form).Picture2->Marks().size(), 1u);
    EXPECT_EQ(ui(form).Picture2->Marks()[0], both[0]);

    // A reload of the same picture at another magnification keeps them.
    setMagnification(3);
    EXPECT_EQ(ui(form).Picture2->Marks().size(), 1u);

    // Another picture starts with none, and an Undo of a row saved from the picture before
    // takes nothing from it.
    measureAndSave({10, 10}, {20, 20}, "a3");
    pastePicture(Pattern({120, 90}));
    EXPECT_TRUE(ui(form).Picture2->Marks().empty());
    EXPECT_FALSE(item("mnuExport")->isEnabled());
    measureAndSave({5, 5}, {50, 50}, "b1");
    ui(form).Undo->trigger();
    EXPECT_TRUE(ui(form).Picture2->Marks().empty());
    ui(form).Undo->trigger(); // one level only: nothing more goes
    EXPECT_TRUE(ui(form).Picture2->Marks().empty());

    // A picture file: "Reroad image" keeps the marks, opening a file (even the same) starts
    // afresh.
    const QString file = folder.filePath("scan.png");
    ASSERT_TRUE(Pattern({160, 120}).save(file));
    ASSERT_TRUE(form->OpenImageFile(file));
    measureAndSave({15, 25}, {90, 60}, "f1");
    item("Reroad")->trigger();
    ASSERT_EQ(ui(form).Picture2->Marks().size(), 1u);
    EXPECT_EQ(ui(form).Picture2->Marks()[0].Label, "f1");
    ASSERT_TRUE(form->OpenImageFile(file));
    EXPECT_TRUE(ui(form).Picture2->Marks().empty());
}

TEST_F(SavedMarksInWindow, ShownOrHiddenIsKeptInItsOwnSection) {
    startWith("[magnifier]\nFactor=8\n");
    QAction* edit = item("mnuMarks");
    QAction* popup = item("mnuRMarks");
    // After a separator at the end of the Edit menu and of the pop-up.
    for (const auto& [menu, shown] :
         {std::pair{ui(form).Edit, edit}, std::pair{ui(form).RightClick, popup}}) {
        const QList<QAction*> items = menu->actions();
        const auto at = items.indexOf(shown);
        ASSERT_GT(at, 0);
        EXPECT_TRUE(items[at - 1]->isSeparator());
    }
    EXPECT_TRUE(edit->isChecked());
    measureAndSave({10, 20}, {70, 100}, "kept");
    EXPECT_EQ(ui(form).Picture2->Marks().size(), 1u);

    edit->trigger();
    EXPECT_FALSE(edit->isChecked());
    EXPECT_FALSE(popup->isChecked());
    EXPECT_TRUE(ui(form).Picture2->Marks().empty());
    const QByteArray ini = ReadBytes(settings.IniPath);
    EXPECT_TRUE(ini.contains("[saved measurements]")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Shown=0"));
    EXPECT_TRUE(ini.contains("Factor=8")) << ini.toStdString();
    // Hidden, they are still saved measurements: shown again, they come back.
    measureAndSave({30, 40}, {150, 60}, "hidden");
    popup->trigger();
    EXPECT_TRUE(edit->isChecked());
    EXPECT_EQ(ui(form).Picture2->Marks().size(), 2u);
    popup->trigger();

    // The next run starts as this one ended.
    form.reset();
    ASSERT_TRUE(start());
    EXPECT_FALSE(item("mnuMarks")->isChecked());
    EXPECT_FALSE(item("mnuRMarks")->isChecked());
}

class ExportInWindow : public SavedMarksInWindow {
protected:
    // Two measurements saved at 200 %, then the export chosen with `answer`.
    void exportTo(const std::optional<QString>& answer) {
        fake.fileDialogs.answers.push_back(answer);
        ASSERT_TRUE(item("mnuExport")->isEnabled());
        item("mnuExport")->trigger();
    }
    void twoMarks() {
        startWith();
        setMagnification(4);
        measureAndSave({41, 61}, {301, 161}, "w1");
        measureAndSave({300, 40}, {100, 250}, "w2");
    }
};

TEST_F(ExportInWindow, WritesThePictureAtItsOwnSizeWithTheMarks) {
    twoMarks();
    fake.fileDialogs.requests.clear();
    const QString out = folder.filePath("shared.png");
    exportTo(out);
    EXPECT_TRUE(fake.messages.shown.isEmpty());
    // Proposed beside the data file, under its name.
    ASSERT_EQ(fake.fileDialogs.requests.size(), 1);
    EXPECT_TRUE(fake.fileDialogs.requests[0].save);
    EXPECT_EQ(fake.fileDialogs.requests[0].selectedFile, "run 7.png");
    EXPECT_EQ(QDir(fake.fileDialogs.requests[0].directory), QDir(folder.path()));

    QImage written = QImageReader(out).read().convertToFormat(QImage::Format_RGB32);
    const QImage original = Pattern({200, 150});
    ASSERT_EQ(written.size(), original.size());
    // The picture pixels of the four end points: box pixel / 2 at 200 %.
    for (const QPoint end : {QPoint(20, 30), QPoint(150, 80), QPoint(150, 20), QPoint(50, 125)}) {
        EXPECT_EQ(written.pixel(end), MarkLayer::CoreColour()) << end.x() << "," << end.y();
    }
    // Everything else is the picture's own, but for the strokes along each segment and the
    // labels beside the end points.
    const auto nearMark = [](QPoint p) {
        const QLineF segments[] = {{20.75, 30.75, 150.75, 80.75}, {150.25, 20.25, 50.25, 125.25}};
        for (const QLineF& s : segments) {
            const QPointF d = s.p2() - s.p1();
            const double t = std::clamp(
                QPointF::dotProduct(QPointF(p) - s.p1(), d) / QPointF::dotProduct(d, d), 0.0, 1.0);
            if (QLineF(QPointF(p) + QPointF(0.5, 0.5), s.p1() + t * d).length() < 8) {
                return true;
            }
            const QRectF label(s.p2() + QPointF(2, -24), QSizeF(60, 30));
            if (label.contains(p)) {
                return true;
            }
        }
        return false;
    };
    int changed = 0;
    for (int y = 0; y < original.height(); ++y) {
        for (int x = 0; x < original.width(); ++x) {
            if (written.pixel(x, y) != original.pixel(x, y)) {
                ++changed;
                EXPECT_TRUE(nearMark({x, y})) << x << "," << y;
            }
        }
    }
    EXPECT_GT(changed, 300);
    // The window still shows the picture as it was, with its marks.
    EXPECT_EQ(ui(form).Picture2->Picture(), original);
}

TEST_F(ExportInWindow, AFailedWriteIsReportedAndLeavesNothing) {
    twoMarks();
    const auto leftovers = [&](const QString& in) {
        return QDir(in).entryList(QDir::Files | QDir::Hidden).filter("shared");
    };
    // A folder that is gone.
    exportTo(folder.filePath("gone/shared.png"));
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_TRUE(fake.messages.shown[0].text.startsWith("The picture could not be exported"));
    EXPECT_FALSE(QDir(folder.filePath("gone")).exists());

    // A disk that takes no more than a few bytes: the old file stays whole.
    const QString out = folder.filePath("shared.png");
    WriteBytes(out, "the old one");
    fake.messages.shown.clear();
    {
        FileSizeLimit full(64);
        exportTo(out);
    }
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_TRUE(fake.messages.shown[0].text.contains(out));
    EXPECT_EQ(ReadBytes(out), "the old one");
    EXPECT_EQ(leftovers(folder.path()), QStringList{"shared.png"});

    // A folder this user may not write to (root may write anywhere).
    if (::geteuid() != 0) {
        QDir().mkpath(folder.filePath("locked"));
        ::chmod(QFile::encodeName(folder.filePath("locked")).constData(), 0555);
        fake.messages.shown.clear();
        exportTo(folder.filePath("locked/shared.png"));
        ::chmod(QFile::encodeName(folder.filePath("locked")).constData(), 0755);
        ASSERT_EQ(fake.messages.shown.size(), 1);
        EXPECT_TRUE(leftovers(folder.filePath("locked")).isEmpty());
    }
    // A real small disk that fills up, where this process may mount one.
    SmallDisk small(64);
    if (small.Mounted()) {
        WriteBytes(small.path() + "/filler", QByteArray(64 * 1024, 'x')); // as much as fits
        fake.messages.shown.clear();
        exportTo(small.path() + "/shared.png");
        ASSERT_EQ(fake.messages.shown.size(), 1);
        EXPECT_TRUE(leftovers(small.path()).isEmpty());
    }
    // A cancelled dialog writes nothing and says nothing.
    fake.messages.shown.clear();
    exportTo(std::nullopt);
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

} // namespace
