// Whether the picture box's fast paint path, which writes the picture and the lines straight
// into the memory of the image the painter draws on (found through the paint engine's
// device and constBits()), really runs on a platform, and shows what the painter's path
// shows. Checked with Qt 6.4.2 on the xcb and offscreen platforms; a Qt or platform whose
// backing store is not a plain 32-bit image falls back to the painter, which this check
// then reports.
#pragma once

#include "display/PictureBox.h"
#include "display/ScaledImage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

inline void ExpectPictureBoxPaintsInPlace() {
    QImage picture(240, 160, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb((x * 7) & 0xff, (y * 5) & 0xff, (x + y) & 0xff));
        }
    }
    PictureBox box;
    box.SetImage(picture, ScaledImage(picture, 2));
    box.SetLineStyle(0, PictureBox::LineStyle::Solid);
    box.SetLine(0, QLineF(10, 20, 200, 130));
    box.SetLineVisible(0, true);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.repaint();
    EXPECT_TRUE(box.LastPaintInPlace()) << "the window was painted through the painter on "
                                        << QGuiApplication::platformName().toStdString();

    // What reached the screen is what the painter's path makes of the same box.
    const QImage shown =
        box.screen()->grabWindow(box.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    QImage painted(box.size(), QImage::Format_RGB888); // not 32-bit: through the painter
    box.render(&painted);
    EXPECT_FALSE(box.LastPaintInPlace());
    painted = painted.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), painted.size());
    EXPECT_TRUE(shown == painted);
}
