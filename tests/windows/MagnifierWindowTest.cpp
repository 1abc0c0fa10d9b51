// The precision aids in the main window: the magnifier's content pixel by pixel with the
// guide lines in it, its menu items and lq.ini section, and the keys that move the pointer
// and click, down to a measurement made with the keyboard alone.
#include "display/Magnifier.h"
#include "display/MagnifierRules.h"
#include "display/PictureBox.h"
#include "mainwindow/KeyPlacementRules.h"
#include "support/Files.h"
#include "support/Form1Fixture.h"

#include <QCursor>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace testing_support;

// Every pixel of the picture its own colour.
QRgb PictureColour(int x, int y) {
    return qRgb(x & 255, y & 255, 17 + (x >> 8) * 64 + (y >> 8) * 128);
}

class Precision : public Form1Fixture {
protected:
    void startWith(const QByteArray& options) {
        writeIni("[options]\n" + options + "datapath=" + folder.path().toUtf8() + "\n");
        ASSERT_TRUE(start());
        fake.clipboard.bitmap = true;
        fake.clipboard.image = QImage(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 400; ++x) {
                fake.clipboard.image.setPixel(x, y, PictureColour(x, y));
            }
        }
        Form1TestAccess::paste_Click(*form);
        QCoreApplication::processEvents();
    }

    PictureBox* box() const { return ui(form).Picture2; }
    Magnifier* magnifier() const { return form->findChild<Magnifier*>("Magnifier"); }
    QAction* item() const { return ui(form).named<QAction>("mnuMagnifier"); }

    // Puts the pointer over box pixel `p` as the window system would.
    void pointTo(QPoint p) {
        QCursor::setPos(box()->mapToGlobal(p));
        QCoreApplication::processEvents();
    }
    QPoint pointer() const { return box()->mapFromGlobal(QCursor::pos()); }
    // A key as the user types it: to whatever has the focus in the main window.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QWidget* to =
            QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : form.get();
        QTest::keyClick(to, k, mods);
        QCoreApplication::processEvents();
    }
    // Tab from the comment box gives the picture the keys, as a user would.
    void keysToPicture() {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ui(form).Text1->setFocus();
        key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), box());
    }
    void save(const QString& comment) {
        ui(form).Text1->setText(comment);
        fake.fileDialogs.answers.push_back(data());
        QTest::keyClick(ui(form).Text1, Qt::Key_Return);
        fake.fileDialogs.answers.clear();
    }
    QString data() const { return folder.filePath("rows.txt"); }

    QTemporaryDir folder;
};

TEST_F(Precision, MagnifierShowsTheNeighbourhoodPixelByPixelWithTheGuideLines) {
    startWith("MagRate=2\nSloped=0\n");
    item()->trigger();
    ASSERT_TRUE(magnifier()->isVisible());
    // It never takes the focus from the main window.
    EXPECT_EQ(QApplication::activeWindow(), form.get());

    // Past the magnifier's frame, so that it follows the next move at once: with the lines
    // where that move put them, not where they were before it.
    QTest::qWait(50);
    const QPoint p(150, 121);
    pointTo(p);
    ASSERT_EQ(box()->Line(0), QLineF(150, 0, 150, 300)); // the cross-hair followed
    ASSERT_EQ(magnifier()->Factor(), 4);
    for (const int factor : {4, 16}) {
        magnifier()->SetFactor(factor); // 16: shown anew at once
        const QImage& view = magnifier()->View();
        const auto layout = MagnifierRules::LayoutFor(view.size(), p, factor);
        SCOPED_TRACE(factor);
        int checked = 0;
        int grid = 0;
        for (int y = 0; y < view.height(); ++y) {
            for (int x = 0; x < view.width(); ++x) {
                const QPoint offset = QPoint(x, y) - layout.origin;
                const QPoint pixel =
                    layout.source.topLeft() + QPoint(offset.x() / factor, offset.y() / factor);
                // Dashed guide lines, 4 pixels drawn in 6 from the picture's edge; where the
                // two cross, the pixel is inverted twice.
                const bool onVertical = pixel.x() == p.x() && pixel.y() % 6 < 4;
                const bool onHorizontal = pixel.y() == p.y() && pixel.x() % 6 < 4;
                QRgb expected = PictureColour(pixel.x(), pixel.y());
                if (onVertical != onHorizontal) {
                    expected ^= 0x00ffffff;
                }
                const bool gridPixel = offset.x() % factor == 0 || offset.y() % factor == 0;
                if (factor >= 8 && gridPixel) {
                    grid += view.pixel(x, y) != expected;
                    continue;
                }
                ASSERT_EQ(view.pixel(x, y), expected)
                    << "at " << x << "," << y << " (pixel " << pixel.x() << "," << pixel.y() << ")";
                ++checked;
            }
        }
        EXPECT_GT(checked, view.width() * view.height() / 2);
        EXPECT_EQ(grid > 0, factor >= 8); // the grid from 8x on
    }
    EXPECT_TRUE(magnifier()->Text().startsWith("x=150 y=121")) << magnifier()->Text().toStdString();
}

// At 50, 150 and 200 % the magnifier enlarges the picture's pixels, not the screen's: every
// picture pixel fills factor x factor cells of its own colour (at 150 % some are shown by one
// box pixel, some by two), the grid lies on their borders, and the guide lines through the
// pointer mark the picture pixels the screen shows them on.
TEST_F(Precision, MagnifierEnlargesPicturePixelsAtEveryMagnification) {
    for (const int MagStep : {1, 3, 4}) {
        SCOPED_TRACE(MagStep);
        form.reset();
        startWith(QByteArray("MagRate=") + QByteArray::number(MagStep) + "\nSloped=0\n");
        item()->trigger();
        ASSERT_TRUE(magnifier()->isVisible());
        QTest::qWait(50);
        const QPoint p = MagStep == 1 ? QPoint(90, 61) : QPoint(151, 121);
        pointTo(p);
        const QPoint under(MagnifierRules::PicturePixelOf(p.x(), MagStep),
                           MagnifierRules::PicturePixelOf(p.y(), MagStep));
        for (const int factor : {4, 8}) {
            SCOPED_TRACE(factor);
            magnifier()->SetFactor(factor);
            const QImage& view = magnifier()->View();
            const auto layout = MagnifierRules::LayoutFor(view.size(), under, factor);
            int onLines = 0;
            for (int y = 0; y < view.height(); ++y) {
                for (int x = 0; x < view.width(); ++x) {
                    const QPoint offset = QPoint(x, y) - layout.origin;
                    if (factor >= 8 && (offset.x() % factor == 0 || offset.y() % factor == 0)) {
                        continue; // the grid, on the picture pixels' borders
                    }
                    const QPoint pixel =
                        layout.source.topLeft() + QPoint(offset.x() / factor, offset.y() / factor);
                    const QRgb colour = QRect(0, 0, 400, 300).contains(pixel)
                                            ? PictureColour(pixel.x(), pixel.y())
                                            : qRgb(255, 255, 255);
                    const bool onLine = pixel.x() == under.x() || pixel.y() == under.y();
                    const QRgb shown = view.pixel(x, y);
                    if (onLine && shown == (colour ^ 0x00ffffff)) {
                        ++onLines;
                        continue;
                    }
                    ASSERT_EQ(shown, colour) << "at " << x << "," << y << " (picture pixel "
                                             << pixel.x() << "," << pixel.y() << ")";
                }
            }
            EXPECT_GT(onLines, 0); // the dashed guide lines show
        }
    }
}

// At 150 % a picture pixel is shown by one or two box pixels: a key moves the pointer onto the
// first box pixel of the next picture pixel (picture pixel 67 is box pixel 100, 68 starts at
// 102, 58 at 87; 53 is box pixel 80, 54 starts at 81, 44 at 66).
TEST_F(Precision, ArrowKeysMoveThePointerByOneAndTenPicturePixelsAndTheLinesFollow) {
    startWith("MagRate=3\nSloped=0\n");
    keysToPicture();
    pointTo({100, 80});
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QPoint by;
    };
    for (const Step& s : {Step{Qt::Key_Right, {}, {2, 0}}, Step{Qt::Key_Down, {}, {0, 1}},
                          Step{Qt::Key_Left, Qt::ShiftModifier, {-15, 0}},
                          Step{Qt::Key_Up, Qt::ShiftModifier, {0, -15}}}) {
        const QPoint before = pointer();
        key(s.key, s.mods);
        EXPECT_EQ(pointer(), before + s.by) << s.key;
        EXPECT_EQ(box()->Line(0).x1(), pointer().x());
        EXPECT_EQ(box()->Line(1).y1(), pointer().y());
    }
    // At the picture's edge the pointer stops rather than leaving it.
    pointTo({box()->width() - 3, 5});
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(pointer(), QPoint(box()->width() - 1, 5));
    // Off the picture the keys are the comment box's again.
    QCursor::setPos(form->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::processEvents();
    ui(form).Text1->setFocus();
    ui(form).Text1->setText("AB");
    ui(form).Text1->setCursorPosition(2);
    key(Qt::Key_Left);
    EXPECT_EQ(ui(form).Text1->cursorPosition(), 1);
    EXPECT_EQ(QCursor::pos(), form->mapToGlobal(QPoint(2, 2)));
}

// The same segments measured with the mouse and with the keys give the same rows.
TEST_F(Precision, AKeyboardOnlyMeasurementGivesTheRowOfTheMouseOne) {
    struct Shape {
        const char* options;
        std::optional<QPoint> lock;
    };
    for (const Shape& shape : {Shape{"MagRate=2\nSloped=0\n", std::nullopt},
                               Shape{"MagRate=3\nSloped=1\n", QPoint(260, 230)},
                               Shape{"MagRate=2\nSloped=2\n", std::nullopt}}) {
        SCOPED_TRACE(shape.options);
        form.reset();
        QFile::remove(data());
        startWith(shape.options);
        const QPoint from(40, 50);
        // 33 pixels of the picture right and 9 up, where the keys put the pointer at this
        // magnification (box pixels 73, 41 at 100 %).
        const int MagStep = QByteArray(shape.options).mid(8, 1).toInt();
        const QPoint to(KeyPlacement::SteppedBoxPixel(from.x(), 33, MagStep),
                        KeyPlacement::SteppedBoxPixel(from.y(), -9, MagStep));
        const auto mouseAt = [&](QPoint p, bool twice) {
            const QPoint w = box()->mapTo(form.get(), p);
            QTest::mouseMove(form->windowHandle(), w);
            if (twice) {
                QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, w);
            } else {
                QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, w);
            }
        };
        if (shape.lock) {
            mouseAt(*shape.lock, false);
        }
        mouseAt(from, false);
        mouseAt(to, true);
        ASSERT_EQ(settings.MeasureState, MeasureState::Result);
        const QStringList byMouse = results();
        save("M");

        // The keys only, from the comment box on: Tab hands them to the picture, and Space
        // clears the result shown as a click would.
        keysToPicture();
        pointTo({5, 5});
        key(Qt::Key_Space);
        ASSERT_NE(settings.MeasureState, MeasureState::Result);
        if (shape.lock) {
            pointTo(*shape.lock);
            key(Qt::Key_Space);
        }
        pointTo(from);
        key(Qt::Key_Space);
        ASSERT_EQ(settings.MeasureState, MeasureState::EndPoint);
        for (int i = 0; i < 3; ++i) {
            key(Qt::Key_Right, Qt::ShiftModifier);
        }
        for (int i = 0; i < 3; ++i) {
            key(Qt::Key_Right);
        }
        for (int i = 0; i < 9; ++i) {
            key(Qt::Key_Up);
        }
        ASSERT_EQ(pointer(), to);
        key(Qt::Key_Space);
        key(Qt::Key_Space);
        ASSERT_EQ(settings.MeasureState, MeasureState::Result);
        EXPECT_EQ(results(), byMouse);
        // Once the result is shown the keys are the comment box's: it has the focus, its
        // caret moves and Space types a blank.
        ASSERT_EQ(QApplication::focusWidget(), ui(form).Text1);
        ui(form).Text1->setText("K");
        key(Qt::Key_Left);
        QTest::qWait(50);
        key(Qt::Key_Space);
        EXPECT_EQ(ui(form).Text1->text(), " K");
        EXPECT_EQ(pointer(), to);
        ui(form).Text1->clear();
        save("K");
        QList<QByteArray> rows = ReadBytes(data()).split('\n');
        ASSERT_EQ(rows.size(), 4); // header, two rows, and the empty rest after the last end
        EXPECT_EQ(rows[1].replace("M", ""), rows[2].replace("K", ""));
    }
}

// Keys typed into the comment box or on a focused control stay theirs, in every state of the
// measurement, with the pointer resting on the picture and the magnifier shown: the same keys
// place points only once the picture has the focus, which the ring around it shows.
TEST_F(Precision, KeysTypedIntoTheCommentBoxOrOnAButtonAreNeverTakenForPlacing) {
    startWith("MagRate=2\nSloped=0\n");
    item()->trigger();
    ASSERT_TRUE(magnifier()->isVisible());
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget* ring = form->findChild<QWidget*>("PictureFocusRing");
    ASSERT_NE(ring, nullptr);
    const auto typeInto = [&](QWidget* to, const QString& letters) {
        for (const QChar c : letters) {
            QTest::keyClick(to, c.toLatin1());
        }
    };
    const QPoint rest(120, 90);
    struct Case {
        const char* what;
        std::function<void()> reach; // brings the measurement into its state
        int16_t state;
    };
    const auto clickAt = [&](QPoint p) {
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, box()->mapTo(form.get(), p));
    };
    for (const Case& c : {Case{"before the start point", [] {}, MeasureState::StartPoint},
                          Case{"after the start point",
                               [&] {
                                   clickAt({30, 30});
                               },
                               MeasureState::EndPoint}}) {
        SCOPED_TRACE(c.what);
        ui(form).mnuRedoraw->trigger();
        c.reach();
        ASSERT_EQ(settings.MeasureState, c.state);
        QLineEdit* comment = ui(form).Text1;
        comment->setFocus();
        comment->clear();
        EXPECT_FALSE(ring->isVisible());
        pointTo(rest);
        const int factor = magnifier()->Factor();
        typeInto(comment, "AB");
        key(Qt::Key_Space);
        typeInto(comment, "C");
        key(Qt::Key_Left);
        typeInto(comment, "D");
        key(Qt::Key_End);
        key(Qt::Key_Plus, Qt::ShiftModifier);
        key(Qt::Key_Minus);
        key(Qt::Key_Equal);
        key(Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(comment->text(), "AB DC+-=");
        EXPECT_EQ(settings.MeasureState, c.state);
        EXPECT_EQ(pointer(), rest);
        EXPECT_EQ(magnifier()->Factor(), factor);
    }

    // Space on the focused "&Auto Increment" ticks it and places nothing.
    ui(form).mnuRedoraw->trigger();
    pointTo(rest);
    ui(form).chkAI->setFocus();
    const bool ticked = ui(form).chkAI->isChecked();
    key(Qt::Key_Space);
    EXPECT_NE(ui(form).chkAI->isChecked(), ticked);
    EXPECT_EQ(settings.MeasureState, MeasureState::StartPoint);

    // Tab gives the picture the keys and shows the ring; Esc gives them back.
    keysToPicture();
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(ring->geometry().contains(ui(form).named<QWidget>("PictureHost")->geometry()));
    key(Qt::Key_Space);
    EXPECT_EQ(settings.MeasureState, MeasureState::EndPoint);
    key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), ui(form).Text1);
    EXPECT_FALSE(ring->isVisible());
}

TEST_F(Precision, MagnifierKeepsItsOwnSectionAndComesBackAsLeft) {
    startWith("MagRate=2\nSloped=0\n");
    const QByteArray options = ReadBytes(settings.IniPath);
    QTest::keyClick(ui(form).Text1, Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(magnifier()->isVisible());
    EXPECT_TRUE(ui(form).named<QAction>("mnuRMagnifier")->isChecked());
    // Its item follows the menus' own items, after a separator.
    for (auto [menu, lastOwn] : {std::pair{ui(form).Edit, ui(form).mnuDOPT},
                                 std::pair{ui(form).RightClick, ui(form).mnuRoption}}) {
        const QList<QAction*> items = menu->actions();
        const qsizetype own = items.indexOf(lastOwn);
        ASSERT_GE(own, 0);
        ASSERT_GT(items.size(), own + 2);
        EXPECT_TRUE(items[own + 1]->isSeparator());
        EXPECT_EQ(items[own + 2]->text(), "&Magnifier");
    }
    // Wheel and keys (the picture's, once it has the focus) change the factor.
    keysToPicture();
    pointTo({100, 100});
    QWheelEvent up(QPointF(10, 10), magnifier()->mapToGlobal(QPointF(10, 10)), {}, {0, 120},
                   Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(magnifier(), &up);
    EXPECT_EQ(magnifier()->Factor(), 8);
    key(Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(magnifier()->Factor(), 16);
    const QRect place(magnifier()->geometry().translated(7, 9));
    magnifier()->setGeometry(QRect(place.topLeft(), QSize(300, 280)));
    QTest::keyClick(ui(form).Text1, Qt::Key_M, Qt::ControlModifier); // hidden: written now
    EXPECT_FALSE(magnifier()->isVisible());
    QByteArray ini = ReadBytes(settings.IniPath);
    EXPECT_TRUE(ini.startsWith(options)) << ini.toStdString();
    EXPECT_TRUE(ini.contains("[magnifier]\nShown=0\nFactor=16\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("Left=%1\nTop=%2\nWidth=300\nHeight=280\n")
                                 .arg(place.left())
                                 .arg(place.top())
                                 .toUtf8()))
        << ini.toStdString();

    item()->trigger();
    form->close(); // the program ends with the magnifier shown
    form.reset();
    ini = ReadBytes(settings.IniPath);
    EXPECT_TRUE(ini.startsWith(options));
    EXPECT_TRUE(ini.contains("Shown=1\n")) << ini.toStdString();
    ASSERT_TRUE(start());
    QCoreApplication::processEvents();
    ASSERT_NE(magnifier(), nullptr);
    EXPECT_TRUE(magnifier()->isVisible());
    EXPECT_EQ(magnifier()->Factor(), 16);
    EXPECT_EQ(magnifier()->size(), QSize(300, 280));
    EXPECT_TRUE(item()->isChecked());
}

} // namespace
