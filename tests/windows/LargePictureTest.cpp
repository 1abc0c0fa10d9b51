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
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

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

// Esc in the dialog gives up waiting at once; nothing of the picture arrives. The decode lasts
// until the test lets it end, so a slow machine cannot finish it before the dialog shows.
TEST_F(DecodeAway, EscCancelsAndNothingArrives) {
    ASSERT_TRUE(start());
    struct Decode {
        std::atomic<bool> release{false};
        std::atomic<bool> finished{false};
    };
    const auto decode = std::make_shared<Decode>();
    QElapsedTimer sinceEsc;
    whenModal<QProgressDialog>([&sinceEsc](QProgressDialog* dialog) {
        sinceEsc.start();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    const DecodedPicture given = DecodeAwayFromWindow(form.get(), [decode](QString*) {
        QElapsedTimer waited;
        waited.start();
        while (!decode->release && waited.elapsed() < 30000) {
            QThread::msleep(5);
        }
        QImage image(QSize(40, 10), QImage::Format_Grayscale8);
        image.fill(0x80);
        decode->finished = true;
        return image;
    });
    ASSERT_TRUE(sinceEsc.isValid()) << "the waiting dialog was not shown";
    EXPECT_LT(sinceEsc.elapsed(), 1000);
    EXPECT_TRUE(given.cancelled);
    EXPECT_TRUE(given.image.isNull());
    // The decode given up on finishes on its own and goes.
    decode->release = true;
    QElapsedTimer ending;
    ending.start();
    while (!decode->finished && ending.elapsed() < 5000) {
        QTest::qWait(20);
    }
    EXPECT_TRUE(decode->finished);
    QTest::qWait(100);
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
