// A picture that takes long to decode does not stop the window: it goes on with its timers and
// paints while the picture is read, a dialog says so after a moment, Esc gives up waiting, and
// the picture shown stays until a new one is ready.
#include "acquisition/DecodeAway.h"
#include "display/PictureBox.h"
#include "support/Form1Fixture.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using namespace testing_support;

// A decode held for `ms` milliseconds, as a large picture's would be.
QImage slowPicture(int ms, QSize size) {
    QThread::msleep(ms);
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(0x80);
    return image;
}

class DecodeAway : public Form1Fixture {};

// Timers run while the picture decodes (the window would paint on them); the user's input
// waits, and a quick decode shows no dialog.
TEST_F(DecodeAway, TheWindowGoesOnWhileAPictureDecodes) {
    ASSERT_TRUE(start());
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&ticks] { ++ticks; });
    ticking.start(20);
    bool dialogSeen = false;
    QTimer looking;
    QObject::connect(&looking, &QTimer::timeout, [&dialogSeen] {
        dialogSeen =
            dialogSeen || qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    });
    looking.start(20);

    const DecodedPicture quick = DecodeAwayFromWindow(form.get(), [](QString*) {
        return slowPicture(100, {30, 20});
    });
    EXPECT_EQ(quick.image.size(), QSize(30, 20));
    EXPECT_FALSE(dialogSeen);

    ticks = 0;
    const DecodedPicture slow = DecodeAwayFromWindow(form.get(), [](QString*) {
        return slowPicture(1200, {40, 10});
    });
    EXPECT_EQ(slow.image.size(), QSize(40, 10));
    EXPECT_FALSE(slow.cancelled);
    EXPECT_GT(ticks, 20) << "the event loop stood still while the picture decoded";
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Esc in the dialog gives up waiting at once; nothing of the picture arrives.
TEST_F(DecodeAway, EscCancelsAndNothingArrives) {
    ASSERT_TRUE(start());
    whenModal<QProgressDialog>(
        [](QProgressDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QElapsedTimer timer;
    timer.start();
    const DecodedPicture given = DecodeAwayFromWindow(form.get(), [](QString*) {
        return slowPicture(3000, {40, 10});
    });
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(given.cancelled);
    EXPECT_TRUE(given.image.isNull());
    // The decode given up on finishes on its own and goes.
    QTest::qWait(3200);
}

// A real picture file that takes long to decode, opened while another is shown: Esc keeps the
// one shown, and without Esc the new one replaces it when it is ready.
TEST_F(DecodeAway, OpeningALargeFileKeepsThePictureShownUntilTheNewOneIsReady) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(Qt::green);
    ASSERT_TRUE(small.save(dir.path() + "/small.png"));
    // Large enough to take a while to decode even on a fast machine.
    QImage large(16000, 16000, QImage::Format_Grayscale8);
    large.fill(0x40);
    ASSERT_TRUE(large.save(dir.path() + "/large.png"));
    large = QImage();

    ASSERT_TRUE(start());
    ASSERT_TRUE(form->OpenImageFile(dir.path() + "/small.png"));
    ASSERT_EQ(ui(form).Picture2->Picture().size(), QSize(64, 48));

    whenModal<QProgressDialog>(
        [](QProgressDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_FALSE(form->OpenImageFile(dir.path() + "/large.png"));
    EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(64, 48));
    EXPECT_TRUE(fake.messages.shown.isEmpty()); // given up on by the user: nothing to tell

    EXPECT_TRUE(form->OpenImageFile(dir.path() + "/large.png"));
    EXPECT_EQ(ui(form).Picture2->Picture().size(), QSize(16000, 16000));
}

} // namespace
