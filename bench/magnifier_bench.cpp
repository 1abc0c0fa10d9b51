// What the magnifier costs the cross-hair: the CPU time of one mouse move with the magnifier
// shown at 8x over the same move with it hidden, measured in one run, for the axis-parallel
// and the free-angle cross. Not a test: it prints and exits 0.
//
//   magnifier_bench [--quick]
//
// The picture box sits in a scroll area at the size the main window gives it on a 1920 x 1200
// screen; the magnifier is its own tool window, as in the program. Moves are mouse events sent
// through the application's event dispatch, paced like a 125 Hz mouse (one every 8 ms), each
// flushed to the window system (on xcb until the X server has answered a round trip). The cost
// of a move is the CPU time from its event until its flush, the magnifier's repaints that fell
// due since the move before included.
#include "BenchWindow.h"
#include "display/LineControl.h"
#include "display/Magnifier.h"
#include "display/MagnifierRules.h"
#include "display/PictureBox.h"
#include "display/ScaledImage.h"
#include "mainwindow/Measurement.h"
#include "settings/SettingsModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <thread>

namespace {

using bench::flushToScreen;
using bench::idle;
using bench::kShownArea;
using bench::settle;

constexpr int kMoveEveryMs = 8;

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

// How the magnifier takes a move: not at all (as when hidden), as the program does (it follows, at
// most 30 times a second), or rendered and repainted after every move (the most it could cost).
enum class Mode { Hidden, Follow, EveryMove };

// The picture box in its scroll area, its guide lines moved by the measurement as the main
// window moves them, and the magnifier told of each move as the program tells it.
class Stage {
public:
    explicit Stage(const QImage& picture) {
        host_ = new QScrollArea(&window_);
        host_->setFrameShape(QFrame::NoFrame);
        host_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        box_ = new PictureBox;
        box_->setCursor(Qt::BlankCursor);
        host_->setWidget(box_);
        box_->SetImage(picture, ScaledImage(picture, 2));
        const QSize size = box_->size().boundedTo(kShownArea);
        host_->setGeometry(QRect(QPoint(0, 0), size));
        window_.resize(size);
        for (int i = 0; i < 2; ++i) {
            guide_[i].Bind(box_, i, PictureBox::LineStyle::Dashed, 15, 15);
        }
        magnifier_.emplace(
            *box_,
            [this] {
                // The read-out the program shows: the pointer's position in picture pixels.
                return MagnifierScene{pointer_, std::nullopt,
                                      pointer_ ? MagnifierRules::PositionText(*pointer_, 2)
                                               : QString()};
            },
            &window_);
        magnifier_->SetFactor(8);
        QObject::connect(box_, &PictureBox::MouseMove, [this](int, int, float X, float Y) {
            const MeasureUpdate update =
                measure_->MouseMove(X, Y, float(box_->width() * 15), float(box_->height() * 15));
            for (int i = 0; i < 2; ++i) {
                if (update.GuideLines[i]) {
                    const LineEnds& e = *update.GuideLines[i];
                    guide_[i].SetEnds(e.X1, e.Y1, e.X2, e.Y2);
                }
            }
            if (mode_ == Mode::Follow) {
                magnifier_->Follow();
            } else if (mode_ == Mode::EveryMove) {
                magnifier_->Refresh();
            }
        });
        window_.show();
        settle(window_);
        magnifier_->move(window_.geometry().topRight() + QPoint(10, 0));
        // The window stays on the screen throughout: showing and hiding it between blocks of
        // moves would repaint the main window too. Not told of the moves, it costs what a
        // hidden one costs, which ignores them.
        magnifier_->show();
        settle(*magnifier_);
    }

    // The CPU time of one move, over `moves` paced moves of the cross in `shape`.
    double moveMs(int shape, int moves, Mode mode) {
        mode_ = mode;
        settings_.CursorShape = int16_t(shape);
        settings_.MagStep = 2;
        settings_.MeasureState =
            shape == CursorShape::FreeAngle ? MeasureState::LockSlope : MeasureState::StartPoint;
        measure_.emplace(settings_);
        for (LineControl& line : guide_) {
            line.SetVisible(true);
        }
        moveTo(0);
        flushToScreen();
        idle(2 * kMoveEveryMs);
        QElapsedTimer clock;
        clock.start();
        double cpu = 0;
        for (int step = 1; step <= moves; ++step) {
            // The time between two moves passes asleep, costing nothing; what fell due
            // meanwhile (the magnifier's repaint at the end of its frame) is handled with the
            // next move, as the program's event loop handles it.
            const qint64 wait = qint64(step) * kMoveEveryMs - clock.elapsed();
            if (wait > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(wait));
            }
            const double cpu0 = bench::nowMs(CLOCK_PROCESS_CPUTIME_ID);
            moveTo(step);
            flushToScreen();
            cpu += bench::nowMs(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        }
        const double perMove = cpu / moves;
        for (LineControl& line : guide_) {
            line.SetVisible(false);
        }
        flushToScreen();
        return perMove;
    }

    QSize magnifierView() const { return magnifier_->View().size(); }

private:
    // The mouse at a point of the shown part for move number `step`.
    void moveTo(int step) {
        const QRect seen = box_->visibleRegion().boundingRect();
        const QPoint at = seen.topLeft() + QPoint((137 + 53 * step) % (seen.width() - 1),
                                                  (91 + 41 * step) % (seen.height() - 1));
        pointer_ = at;
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(box_->mapTo(&window_, at)),
                          QPointF(box_->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(box_, &event);
    }

    QWidget window_;
    QScrollArea* host_ = nullptr;
    PictureBox* box_ = nullptr;
    LineControl guide_[2];
    std::optional<Magnifier> magnifier_;
    std::optional<QPoint> pointer_;
    SettingsModule settings_;
    std::optional<MeasureLogic> measure_;
    Mode mode_ = Mode::Hidden;
};

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessTold();
    QApplication app(argc, argv);
    const bool quick = QCoreApplication::arguments().contains(QStringLiteral("--quick"));
    // Blocks of 25 moves, each way in turn, so that a slow phase of the machine weighs on all.
    const int rounds = quick ? 3 : 10;
    constexpr int kMovesPerBlock = 25;

    // A picture that fills a large screen, shown at 100 %.
    Stage stage(patterned(QSize(1920, 1080)));
    std::printf("Platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("One cross-hair move over a 1920 x 1080 picture, a move every %d ms, magnifier "
                "at 8x\n",
                kMoveEveryMs);
    for (const int shape : {CursorShape::LargeCross, CursorShape::FreeAngle}) {
        double hidden = 0;
        double follow = 0;
        double every = 0;
        for (int round = 0; round < rounds; ++round) {
            hidden += stage.moveMs(shape, kMovesPerBlock, Mode::Hidden);
            follow += stage.moveMs(shape, kMovesPerBlock, Mode::Follow);
            every += stage.moveMs(shape, kMovesPerBlock, Mode::EveryMove);
        }
        const char* name = shape == CursorShape::LargeCross ? "axis-parallel" : "free-angle";
        std::printf("  %s cross, hidden %.3f ms CPU, shown %.3f ms CPU\n", name, hidden / rounds,
                    follow / rounds);
        std::printf("  %s cross, shown / hidden   %5.2f   (bar: at most 1.5)\n", name,
                    follow / hidden);
        std::printf("  %s cross, repainted after every move / hidden   %5.2f   (no bar; it "
                    "repaints at most 30 times a second)\n",
                    name, every / hidden);
    }
    std::printf("  magnifier view %d x %d\n", stage.magnifierView().width(),
                stage.magnifierView().height());
    return 0;
}
