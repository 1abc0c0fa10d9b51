// A drop on a window without the main window: the drag events a window gets, what is taken
// as a copy, and which of the two ways on ("open this file", "show these bytes") a drop takes.
#include "acquisition/PictureDrop.h"
#include "support/Images.h"
#include "support/TempXdg.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Collects what a drop hands on: file paths to open and raw picture bytes to show, in the order
// they came.
struct Dropped {
    QStringList files;
    QList<QByteArray> bytes;
};

class PictureDropOnAWindow : public ::testing::Test {
protected:
    // The two callbacks record into taken, which each case then compares with what it expects.
    PictureDropOnAWindow() {
        new PictureDrop(
            &window, [this](const QString& path) { taken.files << path; },
            [this](const QByteArray& bytes) { taken.bytes << bytes; });
    }

    QString writePicture(const QString& name) {
        QImage image(QSize(12, 8), QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = xdg.root() + "/" + name;
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }

    // Sends one drag event to the window; whether it was accepted, and with which action.
    template <typename Event> Qt::DropAction send(Event& event) {
        // Events start out accepted, so ignore() is called first; isAccepted then shows only what
        // the window's handling decided.
        event.ignore();
        QCoreApplication::sendEvent(&window, &event);
        // IgnoreAction stands for a refused event, so one value covers both whether the event was
        // accepted and which action was chosen.
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }

    TempXdg xdg;
    QWidget window;
    Dropped taken;
};

TEST_F(PictureDropOnAWindow, TheWindowTakesDropsAndEachDropGoesItsOwnWay) {
    EXPECT_TRUE(window.acceptDrops());
    const QString bmp = writePicture("one.bmp");
    const QString other = writePicture("two.bmp");
    QImage picture(QSize(9, 5), QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    const QByteArray png = EncodedImage(picture, "PNG");

    using Fill = std::function<void(QMimeData&)>;
    // Only a single local file offered for copying, or picture bytes, is taken; two files, text or
    // a file that may only be moved are refused at every stage.
    const struct {
        const char* what;
        Fill fill;
        Qt::DropActions offered;
        QStringList files;       // handed on to be opened
        QList<QByteArray> bytes; // handed on to be shown
    } cases[] = {
        {"a picture file that may be copied or moved",
         [&](QMimeData& m) { m.setUrls({QUrl::fromLocalFile(bmp)}); },
         Qt::CopyAction | Qt::MoveAction,
         {bmp},
         {}},
        {"PNG bytes",
         [&](QMimeData& m) { m.setData("image/png", png); },
         Qt::CopyAction,
         {},
         {png}},
        {"two picture files",
         [&](QMimeData& m) {
             m.setUrls({QUrl::fromLocalFile(bmp), QUrl::fromLocalFile(other)});
         },
         Qt::CopyAction,
         {},
         {}},
        {"plain text", [](QMimeData& m) { m.setText("12 8"); }, Qt::CopyAction, {}, {}},
        {"a picture file that may only be moved",
         [&](QMimeData& m) { m.setUrls({QUrl::fromLocalFile(bmp)}); },
         Qt::MoveAction,
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        taken = {};
        QMimeData data;
        c.fill(data);
        // A case that hands on anything must be accepted as a copy by enter, move and drop alike;
        // every other case must be refused by all three.
        const bool takes = !c.files.isEmpty() || !c.bytes.isEmpty();
        const Qt::DropAction expected = takes ? Qt::CopyAction : Qt::IgnoreAction;
        const QPoint at(3, 3);
        QDragEnterEvent enter(at, c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(send(enter), expected);
        QDragMoveEvent move(at, c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(send(move), expected);
        QDropEvent drop(at, c.offered, &data, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(send(drop), expected);
        // Nothing is handed on while the drop is under way: the source waits for its end.
        EXPECT_TRUE(taken.files.isEmpty());
        EXPECT_TRUE(taken.bytes.isEmpty());
        // Only once the event loop runs does the drop hand its path or bytes on.
        QCoreApplication::processEvents();
        EXPECT_EQ(taken.files, c.files);
        EXPECT_EQ(taken.bytes, c.bytes);
    }
}

TEST_F(PictureDropOnAWindow, ADragThatLeftBringsNothingToALaterDrop) {
    const QString bmp = writePicture("left.bmp");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(bmp)});
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    ASSERT_EQ(send(enter), Qt::CopyAction);
    // The leave ends the drag that the enter began.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&window, &leave);

    // An empty payload on the drop is refused and nothing is handed on, so the file from the drag
    // that left is not used.
    QMimeData nothing;
    QDropEvent drop(QPoint(2, 2), Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(send(drop), Qt::IgnoreAction);
    QCoreApplication::processEvents();
    EXPECT_TRUE(taken.files.isEmpty());
    EXPECT_TRUE(taken.bytes.isEmpty());
}

} // namespace
