// What the magnifier costs the cross-hair: one mouse move with the magnifier shown at 8x over
// the same move with it hidden, measured in one run, for the axis-parallel and the free-angle
// cross. Not a test: it prints and exits 0.
//
//   magnifier_bench [--quick]
#include "display/LineControl.h"
#include "display/Magnifier.h"
#include "display/PictureBox.h"
#include "display/ScaledImage.h"
#include "mainwindow/Measurement.h"
#include "settings/SettingsModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <cmath>
#include <cstdio>

namespace {

QImage patterned(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            line[x] = qRgb(x * 7, y * 3, x ^ y);
        }
    }
    return image;
}

// How the magnifier takes a move: not at all (hidden), as the program does (it follows, at
// most once a frame), or rendered and repainted after every move (the most it could cost).
enum class Mode { Hidden, Follow, EveryMove };

// Milliseconds per move, the mean of `moves` moves of the cross-hair in `shape` along a path
// across the picture, one after the other as fast as they come: the lines worked out, the
// box's changed pixels repainted and the magnifier as `mode` says.
double moveMs(PictureBox& box, int shape, int moves, Magnifier& magnifier, Mode mode,
              QPoint& pointer) {
    SettingsModule settings;
    settings.CursorShape = int16_t(shape);
    settings.MagStep = 2;
    settings.MeasureState =
        shape == CursorShape::FreeAngle ? MeasureState::LockSlope : MeasureState::StartPoint;
    MeasureLogic measure(settings);
    LineControl lines[2];
    for (int i = 0; i < 2; ++i) {
        lines[i].Bind(&box, i, PictureBox::LineStyle::Dashed, 15, 15);
        lines[i].SetVisible(true);
    }
    const float W = float(box.width() * 15);
    const float H = float(box.height() * 15);
    QElapsedTimer timer;
    timer.start();
    for (int step = 0; step < moves; ++step) {
        pointer = QPoint((137 + 53 * step) % box.width(), (91 + 41 * step) % box.height());
        const MeasureUpdate update =
            measure.MouseMove(float(pointer.x() * 15 + 7), float(pointer.y() * 15 + 7), W, H);
        for (int i = 0; i < 2; ++i) {
            if (update.GuideLines[i]) {
                const LineEnds& e = *update.GuideLines[i];
                lines[i].SetEnds(e.X1, e.Y1, e.X2, e.Y2);
            }
        }
        if (mode == Mode::Follow) {
            magnifier.Follow();
        } else if (mode == Mode::EveryMove) {
            magnifier.Refresh();
        }
        QCoreApplication::processEvents(); // the repaints of what changed
    }
    const double ms = timer.nsecsElapsed() / 1e6 / moves;
    for (LineControl& line : lines) {
        line.SetVisible(false);
    }
    QCoreApplication::processEvents();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const bool quick = QCoreApplication::arguments().contains(QStringLiteral("--quick"));
    const int moves = quick ? 100 : 400;

    // A picture that fills a large screen, shown at 100 %.
    const QImage picture = patterned(QSize(1920, 1080));
    PictureBox box;
    box.SetImage(picture, ScaledImage(picture, 2));
    box.show();
    QPoint pointer;
    Magnifier magnifier(
        box,
        [&pointer] {
            return MagnifierScene{pointer, QPointF(400.5, 300.5), QString()};
        },
        nullptr);
    magnifier.SetFactor(8);
    QCoreApplication::processEvents();

    std::printf("One cross-hair move over a 1920 x 1080 picture, magnifier at 8x (%d x %d)\n",
                magnifier.View().width(), magnifier.View().height());
    for (const int shape : {CursorShape::LargeCross, CursorShape::FreeAngle}) {
        // Each way in turn, twice, so that a slow phase of the machine weighs on all.
        double hidden = 0;
        double follow = 0;
        double every = 0;
        for (int round = 0; round < 2; ++round) {
            magnifier.hide();
            hidden += moveMs(box, shape, moves, magnifier, Mode::Hidden, pointer);
            magnifier.show();
            QCoreApplication::processEvents();
            follow += moveMs(box, shape, moves, magnifier, Mode::Follow, pointer);
            every += moveMs(box, shape, moves, magnifier, Mode::EveryMove, pointer);
        }
        std::printf("  %s\n",
                    shape == CursorShape::LargeCross ? "axis-parallel cross" : "free-angle cross");
        std::printf("    hidden %.3f ms, shown %.3f ms: shown / hidden %5.2f   (bar: at most "
                    "1.5)\n",
                    hidden / 2, follow / 2, follow / hidden);
        std::printf("    repainted after every move %.3f ms: / hidden %5.2f   (no bar; the "
                    "magnifier never repaints more than once a frame)\n",
                    every / 2, every / hidden);
    }
    return 0;
}
