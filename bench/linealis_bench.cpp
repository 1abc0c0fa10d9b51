// Performance figures of Linealis, each a ratio of two costs measured in the same run, so
// that the figures hold on a slow or busy machine too. Not a test: it prints and exits 0.
//
//   linealis_bench [--quick]
//
// The picture box sits in a scroll area as the main window holds it, at the size the window
// gives it on a 1920 x 1200 screen (1900 x 1110). Mouse moves are mouse events sent through
// the application's event dispatch; each is timed until its repaint has been flushed to the
// window system (on xcb until the X server has answered a round trip). Costs are CPU time of
// this process (the X server's own work is not counted) and, beside them, the time until the
// pixels are on the screen.
#include "BenchWindow.h"
#include "ProcessMemory.h"
#include "display/LineControl.h"
#include "display/PictureBox.h"
#include "display/ScaledImage.h"
#include "mainwindow/Measurement.h"
#include "platform/ImageLoader.h"
#include "settings/SettingsModule.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

namespace {

using bench::flushToScreen;
using bench::kShownArea;
using bench::nowMs;

// CPU time of this process and time on the clock of one piece of work, in milliseconds.
struct Cost {
    double cpu = 0;
    double wall = 0;
};

Cost measure(const std::function<void()>& work) {
    const double cpu0 = nowMs(CLOCK_PROCESS_CPUTIME_ID);
    const double wall0 = nowMs(CLOCK_MONOTONIC);
    work();
    return {nowMs(CLOCK_PROCESS_CPUTIME_ID) - cpu0, nowMs(CLOCK_MONOTONIC) - wall0};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median CPU and wall times of `runs` runs of `work` (`step` gets the run's number).
Cost medianCost(int runs, const std::function<void(int)>& work) {
    std::vector<double> cpu;
    std::vector<double> wall;
    for (int i = 0; i < runs; ++i) {
        const Cost cost = measure([&] { work(i); });
        cpu.push_back(cost.cpu);
        wall.push_back(cost.wall);
    }
    return {median(cpu), median(wall)};
}

QImage patterned(QSize size, QImage::Format format) {
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (qsizetype x = 0; x < image.bytesPerLine(); ++x) {
            line[x] = uchar(x * 7 + y * 3);
        }
    }
    return image;
}

// The picture box as the main window holds it: in a scroll area without a frame, its lines
// bound and moved as the window moves them.
class Stage {
public:
    Stage() {
        host_ = new QScrollArea(&window_);
        host_->setFrameShape(QFrame::NoFrame);
        host_->setWidgetResizable(false);
        host_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        box_ = new PictureBox;
        box_->setCursor(Qt::BlankCursor);
        host_->setWidget(box_);
        using Style = PictureBox::LineStyle;
        guide_[0].Bind(box_, 0, Style::Dashed, 15, 15);
        guide_[1].Bind(box_, 1, Style::Dashed, 15, 15);
        frozen_[0].Bind(box_, 2, Style::Solid, 15, 15);
        frozen_[1].Bind(box_, 3, Style::Solid, 15, 15);
        band_.Bind(box_, 4, Style::Dotted, 15, 15);
        QObject::connect(box_, &PictureBox::MouseMove, [this](int, int, float X, float Y) {
            if (measure_) {
                apply(measure_->MouseMove(X, Y, float(box_->width() * 15),
                                          float(box_->height() * 15)));
            }
        });
        QObject::connect(box_, &PictureBox::MouseDown, [this](int Button, int, float X, float Y) {
            if (measure_) {
                apply(measure_->MouseDown(Button, X, Y));
            }
        });
    }

    PictureBox& box() { return *box_; }
    QScrollArea& host() { return *host_; }

    // Shows `drawing`; the scroll area takes the picture's size within the shown area.
    void show(const QImage& picture, const ScaledImage& drawing, QSize area = kShownArea) {
        box_->SetImage(picture, drawing);
        const QSize size = drawing.isNull() ? QSize(320, 240) : drawing.size().boundedTo(area);
        const Qt::ScrollBarPolicy bars = drawing.isNull() || drawing.size() == size
                                             ? Qt::ScrollBarAlwaysOff
                                             : Qt::ScrollBarAsNeeded;
        host_->setHorizontalScrollBarPolicy(bars);
        host_->setVerticalScrollBarPolicy(bars);
        host_->setGeometry(QRect(QPoint(0, 0), size));
        const bool newWindow = !window_.isVisible() || window_.size() != size;
        window_.resize(size);
        if (!window_.isVisible()) {
            window_.show();
        }
        if (newWindow) {
            bench::settle(window_);
        }
        flushToScreen();
    }

    // A new measurement with the cross-hair in `shape`.
    void startMeasuring(int16_t shape) {
        settings_.CursorShape = shape;
        settings_.MagStep = 2;
        settings_.SlopeLocked = 0;
        settings_.MeasureState =
            shape == CursorShape::FreeAngle ? MeasureState::LockSlope : MeasureState::StartPoint;
        measure_.emplace(settings_);
        guide_[0].SetVisible(true);
        guide_[1].SetVisible(true);
        flushToScreen();
    }

    // The mouse at `at` (pixels of the box), as the window system delivers it.
    void move(QPoint at) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(box_->mapTo(&window_, at)),
                          QPointF(box_->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(box_, &event);
    }
    void click(QPoint at) {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), QPointF(box_->mapTo(&window_, at)),
                              QPointF(box_->mapToGlobal(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(box_, &event);
        }
        flushToScreen();
    }

    // A point of the shown part of the box for move number `step`, off the centre lines.
    QPoint pathPoint(int step) const {
        const QRect seen = box_->visibleRegion().boundingRect();
        return seen.topLeft() + QPoint((137 + 53 * step) % std::max(seen.width() - 1, 1),
                                       (91 + 41 * step) % std::max(seen.height() - 1, 1));
    }

    // The median cost of one move of the cross-hair, until it is on the screen.
    Cost moveCost(int moves) {
        // A first move puts the cross on the screen.
        move(pathPoint(moves));
        flushToScreen();
        return medianCost(moves, [&](int step) {
            move(pathPoint(step));
            flushToScreen();
        });
    }

    void hideLines() {
        for (LineControl* line : {&guide_[0], &guide_[1], &frozen_[0], &frozen_[1], &band_}) {
            line->SetVisible(false);
        }
        measure_.reset();
        flushToScreen();
    }

private:
    // What the main window does with a measurement's changes, for the lines.
    void apply(const MeasureUpdate& update) {
        const auto place = [](LineControl& line, const std::optional<LineEnds>& ends) {
            if (ends) {
                line.SetEnds(ends->X1, ends->Y1, ends->X2, ends->Y2);
            }
        };
        place(guide_[0], update.GuideLines[0]);
        place(guide_[1], update.GuideLines[1]);
        place(band_, update.RubberBand);
        place(frozen_[0], update.FrozenLines[0]);
        place(frozen_[1], update.FrozenLines[1]);
        if (update.FrozenLinesVisible) {
            frozen_[0].SetVisible(*update.FrozenLinesVisible);
            frozen_[1].SetVisible(*update.FrozenLinesVisible);
        }
        if (update.RubberBandVisible) {
            band_.SetVisible(*update.RubberBandVisible);
        }
    }

    QWidget window_;
    QScrollArea* host_ = nullptr;
    PictureBox* box_ = nullptr;
    SettingsModule settings_;
    std::optional<MeasureLogic> measure_;
    LineControl guide_[2];
    LineControl frozen_[2];
    LineControl band_;
};

// One page down (or back up at the bottom): the whole viewport painted anew.
Cost pageCost(Stage& stage, int runs) {
    QScrollBar* bar = stage.host().verticalScrollBar();
    return medianCost(runs, [&](int step) {
        bar->setValue(step % 2 == 0 ? bar->pageStep() : 0);
        flushToScreen();
    });
}

void printCost(const char* what, Cost cost) {
    std::printf("  %-34s %8.3f ms CPU %8.3f ms to the screen\n", what, cost.cpu, cost.wall);
}

void crossHairFigures(int runs) {
    const int moves = 40 * runs;
    Stage stage;
    {
        const QImage picture = patterned(QSize(8000, 6000), QImage::Format_RGB32);
        stage.show(picture, ScaledImage(picture, 2));
    }
    stage.box().SetLineWidth(1);
    const Cost page = pageCost(stage, runs * 3);

    struct Shape {
        const char* name;
        int16_t code;
        bool rubberBand;
        int width;
    };
    const Shape shapes[] = {
        {"vertical/horizontal cross", CursorShape::LargeCross, false, 1},
        {"vertical/horizontal cross, width 4", CursorShape::LargeCross, false, 4},
        {"small cross", CursorShape::SmallCross, false, 1},
        {"small cross with rubber band", CursorShape::SmallCross, true, 1},
        {"free-angle cross", CursorShape::FreeAngle, false, 1},
        {"free-angle cross, width 4", CursorShape::FreeAngle, false, 4},
    };
    std::printf("Cross-hair over an 8000 x 6000 picture at 100 %%, shown %d x %d\n",
                kShownArea.width(), kShownArea.height());
    printCost("page down (whole viewport)", page);
    double worst = 0;
    double axis = 0;
    double freeAngle = 0;
    for (const Shape& shape : shapes) {
        stage.box().SetLineWidth(shape.width);
        stage.startMeasuring(shape.code);
        if (shape.rubberBand) {
            stage.click(stage.pathPoint(7)); // the start point: the band follows the mouse
        }
        const Cost move = stage.moveCost(moves);
        stage.hideLines();
        printCost(shape.name, move);
        std::printf("    page down / move  %6.1f CPU %6.1f to the screen (bar: at least 10, aim "
                    "20)\n",
                    page.cpu / move.cpu, page.wall / move.wall);
        worst = std::max(worst, move.cpu);
        if (shape.width == 1 && shape.code == CursorShape::LargeCross) {
            axis = move.cpu;
        }
        if (shape.width == 1 && shape.code == CursorShape::FreeAngle) {
            freeAngle = move.cpu;
        }
    }
    stage.box().SetLineWidth(1);
    std::printf("  page down / slowest move          %8.1f   (bar: at least 10, aim 20)\n",
                page.cpu / worst);
    std::printf("  free angle / axis-parallel move   %8.2f   (bar: at most 1.3)\n",
                freeAngle / axis);

    // The free-angle cross spans the whole picture; only the part on the screen should cost.
    // The large picture is measured twice: in a window of the small picture's size, where only
    // the picture differs, and in the full-size window, where more of the line is shown.
    const QSize smallSize(1000, 750);
    Stage small;
    {
        const QImage picture = patterned(smallSize, QImage::Format_RGB32);
        small.show(picture, ScaledImage(picture, 2));
    }
    Stage largeInSmall;
    {
        const QImage picture = patterned(QSize(8000, 6000), QImage::Format_RGB32);
        largeInSmall.show(picture, ScaledImage(picture, 2), smallSize);
    }
    small.startMeasuring(CursorShape::FreeAngle);
    const Cost smallMove = small.moveCost(moves);
    largeInSmall.startMeasuring(CursorShape::FreeAngle);
    const Cost largeInSmallMove = largeInSmall.moveCost(moves);
    stage.startMeasuring(CursorShape::FreeAngle);
    const Cost largeMove = stage.moveCost(moves);
    printCost("free-angle move, 1000 x 750", smallMove);
    printCost("free-angle move, 8000 x 6000 in it", largeInSmallMove);
    printCost("free-angle move, 8000 x 6000", largeMove);
    std::printf("  free angle 8000 x 6000 / 1000 x 750, same window %6.2f   (bar: at most 1.1)\n",
                largeInSmallMove.cpu / smallMove.cpu);
    std::printf("  free angle 8000 x 6000 / 1000 x 750, each window its size %6.2f   (longer "
                "lines shown; no bar)\n",
                largeMove.cpu / smallMove.cpu);
}

// Every part of an 8000 x 6000 picture viewed at 200 %, page by page, twice: memory stays
// bounded, and a region seen before is shown again about as fast as the first time.
void pagingFigures() {
    Stage stage;
    stage.show(QImage(), ScaledImage());
    const bool reset = resetPeak();
    const double baseline = statusMiB("VmRSS:");
    double sampledPeak = baseline;
    const QImage picture = patterned(QSize(8000, 6000), QImage::Format_RGB32);
    const ScaledImage drawing(picture, 4);
    stage.show(picture, drawing);
    QScrollBar* across = stage.host().horizontalScrollBar();
    QScrollBar* down = stage.host().verticalScrollBar();
    const auto pass = [&] {
        std::vector<double> cpu;
        std::vector<double> wall;
        for (int y = 0;; y = std::min(y + down->pageStep(), down->maximum())) {
            for (int x = 0;; x = std::min(x + across->pageStep(), across->maximum())) {
                const Cost cost = measure([&] {
                    down->setValue(y);
                    across->setValue(x);
                    flushToScreen();
                });
                cpu.push_back(cost.cpu);
                wall.push_back(cost.wall);
                sampledPeak = std::max(sampledPeak, statusMiB("VmRSS:"));
                if (x == across->maximum()) {
                    break;
                }
            }
            if (y == down->maximum()) {
                break;
            }
        }
        double cpuSum = 0;
        double wallSum = 0;
        for (size_t i = 0; i < cpu.size(); ++i) {
            cpuSum += cpu[i];
            wallSum += wall[i];
        }
        return std::pair(Cost{cpuSum / double(cpu.size()), wallSum / double(cpu.size())},
                         int(cpu.size()));
    };
    const auto [first, pages] = pass();
    const auto [again, pagesAgain] = pass();
    Q_UNUSED(pagesAgain);
    const double peak = (reset ? statusMiB("VmHWM:") : sampledPeak) - baseline;
    const double decodedMiB = double(picture.sizeInBytes()) / (1 << 20);
    const double screensMiB = 2.0 * 1920 * 1200 * 4 / (1 << 20);
    std::printf("Paging over all of an 8000 x 6000 picture at 200 %% (%d pages), twice\n", pages);
    printCost("first view of a page", first);
    printCost("a page seen before", again);
    std::printf("  seen before / first view          %8.2f   (bar: at most 2)\n",
                again.cpu / first.cpu);
    std::printf("  peak memory above set-up          %8.0f MiB (bar: decoded %.0f + two screens "
                "%.0f + 64 = %.0f MiB)%s\n",
                peak, decodedMiB, screensMiB, decodedMiB + screensMiB + 64,
                reset ? "" : " [peak sampled after each page]");
    std::printf("  scaled tiles kept                 %8.0f MiB (budget %.0f MiB)\n",
                double(stage.box().Drawing().TileBytes()) / (1 << 20),
                double(stage.box().Drawing().TileBudget()) / (1 << 20));
}

void imageFigures(int runs) {
    QTemporaryDir dir;
    const QString path = dir.filePath("scan.bmp");
    patterned(QSize(6000, 4000), QImage::Format_RGB888).save(path, "BMP");
    const Cost decode = medianCost(runs, [&](int) { LoadImageFile(path); });
    Stage stage;
    stage.show(LoadImageFile(path), ScaledImage(LoadImageFile(path), 3)); // the window in place
    const Cost openAndShow = medianCost(runs, [&](int) {
        const QImage picture = LoadImageFile(path); // kept in its own format, as the program does
        stage.show(picture, ScaledImage(picture, 3));
    });
    std::printf("Image, 6000 x 4000 24-bit BMP opened and shown at 150 %%\n");
    printCost("decode alone", decode);
    printCost("open and show", openAndShow);
    std::printf("  open and show / decode            %8.2f   (bar: at most 1.5)\n",
                openAndShow.wall / decode.wall);
}

// A large grey scan, a PNG of a few hundred kilobytes that decodes to 250 MiB, shown at 100 %:
// it is kept in 8 bits and only what is shown is converted.
void greyImageFigures() {
    constexpr int kSide = 16000;
    QTemporaryDir dir;
    const QString path = dir.filePath("grey.png");
    {
        QImage grey(kSide, kSide, QImage::Format_Grayscale8);
        for (int y = 0; y < kSide; ++y) {
            std::memset(grey.scanLine(y), (y / 500) % 2 ? 0x40 : 0xc0, kSide);
        }
        grey.save(path, "PNG");
    }
    Stage stage;
    stage.show(QImage(), ScaledImage());
    const bool reset = resetPeak();
    const double before = statusMiB("VmRSS:");
    double sampled = before;
    {
        const QImage picture = LoadImageFile(path);
        sampled = std::max(sampled, statusMiB("VmRSS:"));
        stage.show(picture, ScaledImage(picture, 2));
        sampled = std::max(sampled, statusMiB("VmRSS:"));
    }
    const double peak = (reset ? statusMiB("VmHWM:") : sampled) - before;
    const double decodedMiB = double(kSide) * kSide / (1 << 20);
    const double shownMiB = double(kShownArea.width()) * kShownArea.height() * 4 / (1 << 20);
    std::printf("Image, %d x %d grey PNG (%lld KiB) shown at 100 %%\n", kSide, kSide,
                QFileInfo(path).size() / 1024);
    std::printf("  peak memory above set-up          %8.0f MiB (bar: decoded %.0f + shown %.0f + "
                "64 = %.0f MiB)\n",
                peak, decodedMiB, shownMiB, decodedMiB + shownMiB + 64);
}

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessTold();
    QApplication app(argc, argv);
    const bool quick = QCoreApplication::arguments().contains(QStringLiteral("--quick"));
    const int runs = quick ? 3 : 7;
    std::printf("Platform: %s\n", qPrintable(QGuiApplication::platformName()));
    // Memory first, before the other figures' pictures have raised the heap.
    pagingFigures();
    crossHairFigures(runs);
    imageFigures(runs);
    greyImageFigures();
    return 0;
}
