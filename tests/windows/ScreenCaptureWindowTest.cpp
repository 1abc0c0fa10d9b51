// "Capture the scr&een..." in the main window with a fake screenshot service: where the items
// stand, the part of the capture kept, the picture taken as a pasted one, and one message for
// each way a capture can fail.
#include "dialogs/CropDialog.h"
#include "display/PictureBox.h"
#include "support/Files.h"
#include "support/Form1Fixture.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using namespace testing_support;
using Kind = ScreenCaptureOutcome::Kind;

// Each pixel its own colour, so that a part can be told by its pixels.
QImage Screen(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Red and green take the low bytes of x and y, and blue holds their high parts, so no
            // two pixels repeat below 4096 on either side. For example, (300, 10) gives 44, 10,
            // 16, while (44, 10) gives 44, 10, 0.
            image.setPixel(x, y, qRgb(x & 255, y & 255, (x >> 8) * 16 + (y >> 8)));
        }
    }
    return image;
}

class ScreenCaptureInWindow : public Form1Fixture {
protected:
    void SetUp() override {
        Form1Fixture::SetUp();
        shot = folder.filePath(QStringLiteral("Screenshot.png"));
        // The fake service hands back this file's path. ASSERT in SetUp stops the test before any
        // case runs if the picture cannot be written.
        ASSERT_TRUE(Screen(QSize(320, 200)).save(shot));
    }
    // Drags a band in the crop dialog's view from `from` to `to` (view pixels).
    static void drag(CropDialog* dialog, QPoint from, QPoint to) {
        // The view is found by its object name, and the points passed in are the view's own
        // pixels, not the picture's.
        auto* view = dialog->findChild<CropView*>(QStringLiteral("CropView"));
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }

    // The folder and the screenshot in it are removed when the fixture is destroyed.
    QTemporaryDir folder;
    QString shot;
};

TEST_F(ScreenCaptureInWindow, ItemsFollowTheScaleItemsAfterASeparatorWithAShortcutOfTheirOwn) {
    ASSERT_TRUE(start());
    for (auto [menu, name, scale] :
         {std::tuple{ui(form).Edit, "mnuCapture", "mnuResolutionScale"},
          std::tuple{ui(form).RightClick, "mnuRCapture", "mnuRResolutionScale"}}) {
        const QList<QAction*> items = menu->actions();
        const qsizetype at = items.indexOf(item(name));
        // At least 2 also rules out indexOf's -1, and it keeps both look-backs below inside the
        // list.
        ASSERT_GE(at, 2);
        EXPECT_TRUE(items[at - 1]->isSeparator());
        EXPECT_EQ(items[at - 2], item(scale));
        EXPECT_EQ(items[at]->text(), "Capture the scr&een...");
        // Only items added later, each after a separator of its own, follow.
        EXPECT_TRUE(at + 1 == items.size() || items[at + 1]->isSeparator());
    }
    const QKeySequence keys = item("mnuCapture")->shortcut();
    EXPECT_EQ(keys, QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    // Counting every action in the window, not just the two menus, catches a clash with any other
    // command's shortcut.
    int sharing = 0;
    for (const QAction* a : form->findChildren<QAction*>()) {
        sharing += a->shortcut() == keys;
    }
    EXPECT_EQ(sharing, 1);
}

TEST_F(ScreenCaptureInWindow, ThePartKeptComesInAsAPastedPictureAndStartsAMeasurement) {
    ASSERT_TRUE(start());
    fake.screen.outcome = {Kind::Picture, shot, {}};
    const QImage screen = Screen(QSize(320, 200));
    struct Case {
        const char* what;
        std::function<void(CropDialog*)> answer;
        QRect kept;
    };
    const Case cases[] = {
        {"Esc keeps the whole picture",
         [](CropDialog* d) {
             // The band is dragged but then dropped by Esc, so the case shows Esc ignores a band
             // that is already drawn.
             drag(d, {5, 5}, {30, 30});
             QTest::keyClick(d, Qt::Key_Escape);
         },
         QRect(0, 0, 320, 200)},
        {"Enter keeps the band's part",
         [](CropDialog* d) {
             // Both ends count as kept pixels, so 10..59 by 20..39 gives 50 by 20.
             drag(d, {10, 20}, {59, 39});
             QTest::keyClick(d, Qt::Key_Return);
         },
         QRect(10, 20, 50, 20)},
        {"a band dragged up and left",
         [](CropDialog* d) {
             // The corners are put in order: 41..100 by 61..90 gives 60 by 30.
             drag(d, {100, 90}, {41, 61});
             QTest::keyClick(d, Qt::Key_Return);
         },
         QRect(41, 61, 60, 30)},
        {"Enter without a band keeps the whole picture",
         [](CropDialog* d) { QTest::keyClick(d, Qt::Key_Return); }, QRect(0, 0, 320, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first leaves a measurement half done, so the StartPoint check below shows the
        // capture itself reset it.
        Form1TestAccess::Picture2_MouseDown(*form, kLeftButton, 0, 150, 150); // a start point
        ASSERT_EQ(settings.MeasureState, MeasureState::EndPoint);
        // The answer is set before the trigger, because the trigger blocks inside the modal crop
        // dialog until that answer closes it.
        whenModal<CropDialog>(c.answer);
        item("mnuCapture")->trigger();
        // Since every pixel is unique, equality with this copy shows exactly which part was kept.
        EXPECT_EQ(ui(form).Picture2->Picture(), screen.copy(c.kept));
        EXPECT_EQ(settings.ImageSource, ImageSource::Clipboard);
        EXPECT_TRUE(ui(form).mnuInfo->isEnabled());
        EXPECT_FALSE(ui(form).Reroad->isEnabled());
        EXPECT_EQ(settings.MeasureState, MeasureState::StartPoint);
        EXPECT_TRUE(fake.messages.shown.isEmpty());
    }
    // A new magnification shows the picture kept: the clipboard's is another one.
    fake.clipboard.Put(QImage(QSize(30, 30), QImage::Format_RGB32));
    settings.MagStep = 4;
    settings.MagChanged = 1;
    Form1TestAccess::Form_Activate(*form);
    EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(320, 200));
    // The box grows to 640 by 400, twice each side, while the picture stays the 320 by 200
    // capture.
    EXPECT_EQ(ui(form).Picture2->size(), QSize(640, 400));
}

TEST_F(ScreenCaptureInWindow, EachFailureIsToldOnceAndKeepsThePicture) {
    ASSERT_TRUE(start());
    // A 70 by 40 picture is pasted first, so each failure can be seen to leave it in place.
    fake.clipboard.Put(QImage(QSize(70, 40), QImage::Format_RGB32));
    Form1TestAccess::paste_Click(*form);
    const QString unreadable = folder.filePath(QStringLiteral("broken.png"));
    // The bytes start like a PNG signature but hold no image, so the file exists yet cannot be
    // decoded.
    WriteBytes(unreadable, "\x89PNG and then nothing");
    const struct {
        const char* what;
        ScreenCaptureOutcome outcome;
        const char* told; // empty: nothing is said
    } cases[] = {
        {"cancelled in the desktop's chooser", {Kind::Cancelled, {}, {}}, ""},
        {"no screenshot service",
         {Kind::NoService, {}, QStringLiteral("The desktop offers no screenshot service.")},
         "xdg-desktop-portal"},
        {"an error",
         {Kind::Failed, {}, QStringLiteral("refused: no screen")},
         "refused: no screen"},
        {"no answer", {Kind::TimedOut, {}, QStringLiteral("did not answer")}, "did not answer"},
        {"a file that is not a picture", {Kind::Picture, unreadable, {}}, "could not be read"},
        {"a file that is gone",
         {Kind::Picture, folder.filePath("gone.png"), {}},
         "could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake.messages.shown.clear();
        fake.screen.outcome = c.outcome;
        item("mnuRCapture")->trigger();
        // An empty told string marks the cancel case, where no message may appear at all.
        if (*c.told == '\0') {
            EXPECT_TRUE(fake.messages.shown.isEmpty());
        } else {
            ASSERT_EQ(fake.messages.shown.size(), 1);
            // contains, not equality, lets the window wrap the service's text. In the no-service
            // case the expected words name xdg-desktop-portal rather than the outcome's own text.
            EXPECT_TRUE(fake.messages.shown[0].text.contains(QString::fromUtf8(c.told)))
                << fake.messages.shown[0].text.toStdString();
        }
        EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(70, 40));
        EXPECT_TRUE(item("mnuCapture")->isEnabled()); // ready for the next try
    }
}

TEST_F(ScreenCaptureInWindow, TheDesktopsChooserIsOfferedUnlessTheSettingsSayNo) {
    writeIni("[options]\nMagRate=2\n[screen capture]\nInteractive=0\n");
    ASSERT_TRUE(start());
    fake.screen.outcome = {Kind::Cancelled, {}, {}};
    item("mnuCapture")->trigger();
    // The first window is destroyed so the second start reads the rewritten ini from scratch.
    form.reset();
    writeIni("[options]\nMagRate=2\n");
    ASSERT_TRUE(start());
    item("mnuCapture")->trigger();
    // asked records one entry per request. Interactive=0 gives false, and the entry's absence
    // gives true.
    EXPECT_EQ(fake.screen.asked, QList<bool>({false, true}));
}

// The band's view pixels give the picture pixels they show, also when the capture is shown
// smaller than it is.
TEST(CropPart, ViewPixelsGiveThePicturePixelsTheyShow) {
    const struct {
        QPoint from;
        QPoint to;
        // The view shows the picture at this scale, so 0.5 means one view pixel covers two picture
        // pixels on each side.
        double scale;
        QRect part;
    } cases[] = {
        {{10, 20}, {59, 39}, 1.0, QRect(10, 20, 50, 20)},
        {{59, 39}, {10, 20}, 1.0, QRect(10, 20, 50, 20)},
        {{10, 20}, {59, 39}, 0.5, QRect(20, 40, 100, 40)},
        {{0, 0}, {0, 0}, 0.5, QRect(0, 0, 2, 2)},
        {{100, 50}, {159, 99}, 0.5, QRect(200, 100, 120, 100).intersected(QRect(0, 0, 300, 180))},
        {{3, 3}, {5, 4}, 0.4, QRect(7, 7, 8, 6)},
    };
    for (const auto& c : cases) {
        // The cases fit start = floor(v / scale) and end = ceil((v + 1) / scale), clipped to 300
        // by 180. At 0.4, (3,3)-(5,4) gives x 7..15 and y 7..13, that is 8 by 6. At 0.5,
        // (100,50)-(159,99) gives 200..320 by 100..200, cut to 100 by 80.
        EXPECT_EQ(CropView::PartFor(c.from, c.to, c.scale, QSize(300, 180)), c.part)
            << c.from.x() << "," << c.from.y() << " " << c.scale;
    }
}

} // namespace
