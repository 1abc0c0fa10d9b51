// The precision aids in the main window: the magnifier's content pixel by pixel with the
// guide lines in it, its menu items and lq.ini section, and the keys that move the pointer
// and click, down to a measurement made with the keyboard alone.
#include "display/Magnifier.h"
#include "display/MagnifierRules.h"
#include "display/PictureBox.h"
#include "support/Files.h"
#include "support/Form1Fixture.h"

#include <QCursor>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWheelEvent>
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
    QStringList results() const {
        return {ui(form).mnudX->text(), ui(form).mnudY->text(), ui(form).mnuDist->text()};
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

TEST_F(Precision, ArrowKeysMoveThePointerByOneAndTenScreenPixelsAndTheLinesFollow) {
    startWith("MagRate=3\nSloped=0\n");
    pointTo({100, 80});
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QPoint by;
    };
    for (const Step& s : {Step{Qt::Key_Right, {}, {1, 0}}, Step{Qt::Key_Down, {}, {0, 1}},
                          Step{Qt::Key_Left, Qt::ShiftModifier, {-10, 0}},
                          Step{Qt::Key_Up, Qt::ShiftModifier, {0, -10}}}) {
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
        const QPoint to(73, 41); // 33 right, 9 up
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

        // Clear the result, then the keys only.
        Form1TestAccess::Picture2_MouseDown(*form, kLeftButton, 0, 0, 0);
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
    // Wheel and keys change the factor.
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
