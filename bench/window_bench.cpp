// What a pointer move costs the real program: the main window as the program builds it (fake
// services only where a real one would wait for a person), an 8000 x 6000 picture opened at
// 100 %, and pointer motion sent through the X server by XTest from a process of its own,
// one move every 8 ms as a 125 Hz mouse sends them. The CPU time of this process (every
// thread, the X input path included) is counted over blocks of moves and divided by the
// moves; a bare Qt widget with mouse tracking on, doing nothing, takes the same motions in
// the same run, in turns with the window: the floor of any Qt program on this X server.
// Moves over twenty saved measurements drawn on the picture are timed in turns with moves
// over none, with the magnifier hidden and shown.
// Not a test: it prints the figures as ratios and exits 0.
//
//   window_bench [--quick]      (xcb only: run it under an X server with a window manager)
#include "BenchWindow.h"
#include "PointerInjector.h"
#include "dialogs/frmOPT.h"
#include "display/PictureBox.h"
#include "mainwindow/Form1.h"
#include "settings/SettingsModule.h"
// GCC's optimiser takes a copy of an optional inside the fakes for maybe uninitialised (a
// false positive); the bench uses none of the file dialogs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "support/FakePlatform.h"
#pragma GCC diagnostic pop
#include "support/FindControl.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double cpuMs() {
    return bench::nowMs(CLOCK_PROCESS_CPUTIME_ID);
}

class Injector {
public:
    Injector(int commands, int answers, pid_t pid)
        : commands_(commands)
        , answers_(answers)
        , pid_(pid) {}
    ~Injector() {
        bench::InjectorCommand quit;
        bench::writeAll(commands_, &quit, sizeof quit);
        ::close(commands_);
        ::close(answers_);
        waitpid(pid_, nullptr, 0);
    }
    bool ready() {
        char byte = 0;
        return bench::readAll(answers_, &byte, 1) && byte == 1;
    }

    // Runs `c` while this process handles its events, then `settleMs` more; the CPU time of
    // all of it in milliseconds.
    double run(const bench::InjectorCommand& c, int settleMs = 60) {
        QEventLoop loop;
        QSocketNotifier done(answers_, QSocketNotifier::Read);
        QObject::connect(&done, &QSocketNotifier::activated, &loop, [&] {
            char byte = 0;
            bench::readAll(answers_, &byte, 1);
            done.setEnabled(false);
            QTimer::singleShot(settleMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        });
        const double cpu0 = cpuMs();
        if (!bench::writeAll(commands_, &c, sizeof c)) {
            return 0;
        }
        loop.exec();
        return cpuMs() - cpu0;
    }

private:
    int commands_;
    int answers_;
    pid_t pid_;
};

// Runs `act` on the options dialog as soon as it is shown.
void whenOptions(std::function<void(frmOPT*)> act, int attempts = 500) {
    QTimer::singleShot(10, [act, attempts] {
        auto* dialog = qobject_cast<frmOPT*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (attempts > 0) {
                whenOptions(act, attempts - 1);
            }
            return;
        }
        act(dialog);
    });
}

// Answers the options dialog with the cross-hair's shape and width, at 100 %.
void answerOptions(int16_t shape, int width) {
    whenOptions([shape, width](frmOPT* dialog) {
        FindControl<QRadioButton>(*dialog, QStringLiteral("optCursor"), shape)->setChecked(true);
        FindControl<QRadioButton>(*dialog, QStringLiteral("optPenWidth"), width - 1)
            ->setChecked(true);
        FindControl<QScrollBar>(*dialog, QStringLiteral("hsbMagRate"))->setValue(2);
        FindControl<QPushButton>(*dialog, QStringLiteral("cmdButton"), 1)->click(); // "&OK"
    });
}

QImage patterned(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            line[x] = qRgb((x * 7 + y * 3) & 0xff, (x * 3 + y * 5) & 0xff, (x ^ y) & 0xff);
        }
    }
    return image;
}

double mean(const std::vector<double>& values) {
    double sum = 0;
    for (const double v : values) {
        sum += v;
    }
    return values.empty() ? 0 : sum / double(values.size());
}

struct Config {
    const char* name;
    int16_t shape;
    int width;
    bool rubberBand;
};

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    // The injector first, while this process has one thread.
    int toInjector[2];
    int fromInjector[2];
    if (pipe(toInjector) != 0 || pipe(fromInjector) != 0) {
        std::perror("pipe");
        return 1;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        ::close(toInjector[1]);
        ::close(fromInjector[0]);
        bench::runInjector(toInjector[0], fromInjector[1]);
    }
    ::close(toInjector[0]);
    ::close(fromInjector[1]);
    Injector injector(toInjector[1], fromInjector[0], child);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("config/linealis"));
    QDir(home.path()).mkpath(QStringLiteral("state"));
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", QDir(home.path()).filePath(QStringLiteral("state")).toLocal8Bit());

    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !injector.ready()) {
        std::printf("window_bench: needs the xcb platform and an X server with XTest\n");
        return 0;
    }
    const bool quick = QCoreApplication::arguments().contains(QStringLiteral("--quick"));
    const int blocks = quick ? 2 : 4;
    const int moves = quick ? 40 : 75;

    const QString picturePath = QDir(home.path()).filePath(QStringLiteral("scan.bmp"));
    patterned(QSize(8000, 6000)).save(picturePath, "BMP");

    FakePlatform fake;
    fake.system.screen = QGuiApplication::primaryScreen()->availableGeometry();
    SettingsModule settings;
    settings.IniPath = QDir(home.path()).filePath(QStringLiteral("config/linealis/lq.ini"));
    Form1 form(settings, fake.services);
    answerOptions(CursorShape::LargeCross, 1);
    if (!form.Form_Load()) {
        std::printf("window_bench: the main window did not start\n");
        return 0;
    }
    form.show();
    bench::settle(form);
    form.activateWindow();
    if (!form.OpenImageFile(picturePath)) {
        std::printf("window_bench: the picture did not open\n");
        return 0;
    }
    bench::settle(form);
    auto* host = form.findChild<QScrollArea*>(QStringLiteral("PictureHost"));
    auto* box = form.findChild<PictureBox*>(QStringLiteral("Picture2"));
    auto* optionsItem = form.findChild<QAction*>(QStringLiteral("mnuDOPT"));
    if (host == nullptr || box == nullptr || optionsItem == nullptr) {
        std::printf("window_bench: the main window's controls were not found\n");
        return 0;
    }
    const QRect viewport(host->viewport()->mapToGlobal(QPoint(0, 0)), host->viewport()->size());

    // The magnifier's window, once shown, takes the pointer where it lies over the picture:
    // every block moves within the part of the picture left of it.
    QAction* magnifierItem = form.findChild<QAction*>(QStringLiteral("mnuMagnifier"));
    QRect area = viewport.adjusted(8, 8, -8, -8);
    if (magnifierItem != nullptr) {
        magnifierItem->trigger();
        bench::settle(form);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("Magnifier") && top->isVisible()) {
                const QRect over = top->frameGeometry().adjusted(-8, -8, 8, 8);
                if (over.intersects(area)) {
                    area.setRight(std::max(area.left() + 100, over.left() - 1));
                }
            }
        }
        magnifierItem->trigger();
        bench::settle(form);
    }

    // The floor: a bare widget with mouse tracking on over the same part of the screen.
    QWidget bare(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    bare.setMouseTracking(true);
    bare.setGeometry(viewport);

    int phase = 0;
    // A block of moves over whatever is on top there: CPU per move in microseconds.
    // `count` moves along the path over the area, going on where the last ones ended.
    const auto movesOver = [&](int count) {
        bench::InjectorCommand c{bench::InjectorCommand::Moves,
                                 count,
                                 8000,
                                 area.x(),
                                 area.y(),
                                 area.width(),
                                 area.height(),
                                 phase};
        phase += count;
        return injector.run(c);
    };
    const auto moveBlock = [&] {
        movesOver(6); // warm-up, not counted
        return movesOver(moves) * 1000.0 / moves;
    };
    const auto bareBlock = [&] {
        bare.show();
        bare.raise();
        bench::settle(bare);
        const double cost = moveBlock();
        bare.hide();
        bench::settle(form);
        return cost;
    };
    const auto setShape = [&](const Config& config) {
        answerOptions(config.shape, config.width);
        optionsItem->trigger();
        bench::settle(form);
        if (config.rubberBand) {
            // The start point: the band follows the pointer from there.
            bench::InjectorCommand click{bench::InjectorCommand::Click,
                                         1,
                                         8000,
                                         area.center().x(),
                                         area.center().y(),
                                         0,
                                         0,
                                         0};
            injector.run(click, 300);
        }
    };

    const Config configs[] = {
        {"vertical/horizontal cross", CursorShape::LargeCross, 1, false},
        {"vertical/horizontal cross, width 2", CursorShape::LargeCross, 2, false},
        {"vertical/horizontal cross, width 3", CursorShape::LargeCross, 3, false},
        {"vertical/horizontal cross, width 4", CursorShape::LargeCross, 4, false},
        {"free-angle cross", CursorShape::FreeAngle, 1, false},
        {"free-angle cross, width 2", CursorShape::FreeAngle, 2, false},
        {"free-angle cross, width 3", CursorShape::FreeAngle, 3, false},
        {"free-angle cross, width 4", CursorShape::FreeAngle, 4, false},
        {"small cross", CursorShape::SmallCross, 1, false},
        {"small cross, width 4", CursorShape::SmallCross, 4, false},
        {"small cross with rubber band", CursorShape::SmallCross, 1, true},
        {"small cross with rubber band, width 4", CursorShape::SmallCross, 4, true},
    };
    constexpr size_t kConfigs = std::size(configs);
    std::vector<double> bareCost;
    std::vector<double> pageCost;
    std::vector<std::vector<double>> moveCost(kConfigs);
    std::vector<double> hiddenCost;
    std::vector<double> shownCost;
    // Twenty saved measurements over the part of the picture the moves cross, each with its
    // label, drawn on the picture as saved ones are.
    std::vector<PictureMark> twenty;
    const QPoint shownOrigin = box->mapFromGlobal(area.topLeft());
    for (int i = 0; i < 20; ++i) {
        const double x = shownOrigin.x() + 20 + (i % 5) * area.width() / 5.0;
        const double y = shownOrigin.y() + 20 + (i / 5) * area.height() / 4.0;
        twenty.push_back({{x, y},
                          {x + area.width() / 6.0, y + area.height() / 6.0},
                          {},
                          {},
                          QStringLiteral("M%1").arg(i + 1)});
    }
    std::vector<double> noMarksCost;
    std::vector<double> marksCost;
    std::vector<double> magnifierNoMarksCost;
    std::vector<double> magnifierMarksCost;
    const auto withMarks = [&](bool on) {
        box->SetMarks(on ? twenty : std::vector<PictureMark>());
        bench::settle(form);
    };
    const int pages = quick ? 8 : 16;
    for (int b = 0; b < blocks; ++b) {
        bareCost.push_back(bareBlock());
        for (size_t i = 0; i < kConfigs; ++i) {
            setShape(configs[i]);
            moveCost[i].push_back(moveBlock());
        }
        // Page down and up again with the keys, the cross-hair shown: the whole viewport
        // painted anew each time.
        setShape(configs[0]);
        moveBlock();
        box->setFocus(Qt::OtherFocusReason);
        bench::InjectorCommand keys{bench::InjectorCommand::Keys, pages, 150000, 0, 0, 0, 0, 0};
        pageCost.push_back(injector.run(keys, 150) * 1000.0 / pages);
        // The magnifier at its default factor, hidden and shown in turn.
        if (magnifierItem != nullptr) {
            hiddenCost.push_back(moveBlock());
            magnifierItem->trigger();
            bench::settle(form);
            shownCost.push_back(moveBlock());
            // The magnifier draws the marks under the pointer with the picture.
            withMarks(true);
            magnifierMarksCost.push_back(moveBlock());
            withMarks(false);
            magnifierNoMarksCost.push_back(moveBlock());
            magnifierItem->trigger();
            bench::settle(form);
        }
        // Twenty saved measurements shown and none, in turns.
        noMarksCost.push_back(moveBlock());
        withMarks(true);
        marksCost.push_back(moveBlock());
        withMarks(false);
        bareCost.push_back(bareBlock());
    }

    const double bareMove = mean(bareCost);
    const double page = mean(pageCost);
    std::printf("Real main window on xcb, 8000 x 6000 picture at 100 %%, viewport %d x %d; "
                "XTest pointer motion every 8 ms, %d blocks of %d moves; CPU of this process "
                "per move, mean over blocks\n",
                viewport.width(), viewport.height(), blocks, moves);
    std::printf("  bare Qt widget, same motions           %8.3f ms CPU per move\n",
                bareMove / 1000.0);
    std::printf("  page down / up (whole viewport)        %8.3f ms CPU per key\n", page / 1000.0);
    double worstBare = 0;
    double worstPage = 1e9;
    for (size_t i = 0; i < kConfigs; ++i) {
        const double move = mean(moveCost[i]);
        std::printf("  %-38s %8.3f ms CPU per move\n", configs[i].name, move / 1000.0);
        std::printf("    move / bare widget          %6.2f   (bar: at most 1.5)\n",
                    move / bareMove);
        std::printf("    page down / move            %6.2f   (bar: at least 10, aim 20)\n",
                    page / move);
        worstBare = std::max(worstBare, move / bareMove);
        worstPage = std::min(worstPage, page / move);
    }
    std::printf("  slowest move / bare widget              %6.2f   (bar: at most 1.5)\n",
                worstBare);
    std::printf("  page down / slowest move                %6.2f   (bar: at least 10, aim "
                "20)\n",
                worstPage);
    if (!shownCost.empty()) {
        std::printf("  move, magnifier hidden                 %8.3f ms CPU per move\n",
                    mean(hiddenCost) / 1000.0);
        std::printf("  move, magnifier shown                  %8.3f ms CPU per move\n",
                    mean(shownCost) / 1000.0);
        std::printf("  magnifier shown / hidden                %6.2f   (bar: at most 1.3)\n",
                    mean(shownCost) / mean(hiddenCost));
    }
    std::printf("  move, no saved measurements            %8.3f ms CPU per move\n",
                mean(noMarksCost) / 1000.0);
    std::printf("  move, twenty saved measurements shown  %8.3f ms CPU per move\n",
                mean(marksCost) / 1000.0);
    std::printf("  twenty saved measurements / none        %6.2f   (the same: about 1)\n",
                mean(marksCost) / mean(noMarksCost));
    if (!magnifierMarksCost.empty()) {
        std::printf("  magnifier shown, twenty / none          %6.2f   (the same: about 1)\n",
                    mean(magnifierMarksCost) / mean(magnifierNoMarksCost));
    }
    std::fflush(stdout);
    return 0;
}
