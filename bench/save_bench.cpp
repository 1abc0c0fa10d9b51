// The cost of one save to a large data file: consecutive saves (each appends a row, the row
// before going to the backup) against saves that find the file touched by another program and
// so read, hash and copy it whole for the backup, and against copying the same file with `cp`,
// all measured in the same run on the same disk. Not a test: it prints and exits 0.
//
//   save_bench [FOLDER]   (the data files go into a private folder made in FOLDER, by default
//                          the system's temporary folder; choose one on the disk to measure)
#include "platform/ProcessService.h"
#include "records/DataFile.h"
#include "records/DataFileFormat.h"
#include "records/DataFileSession.h"
#include "settings/SettingsModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class NoProcesses : public IProcessService {
public:
    int32_t Launch(const QString&, const QStringList&, QString*) override { return 0; }
    bool IsRunning(int32_t) override { return false; }
};

double nowMs() {
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    return double(at.tv_sec) * 1e3 + double(at.tv_nsec) / 1e6;
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread spreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? Spread{}
                          : Spread{values.front(), values[values.size() / 2], values.back()};
}

void printSpread(const char* what, const Spread& s) {
    std::printf("  %-40s %8.2f / %8.2f / %8.2f ms\n", what, s.min, s.median, s.max);
}

// A data file of `rows` rows in the tab layout, written at once as many saves would have.
bool writeRows(const QString& path, int rows) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    QByteArray block;
    QString DataLine;
    for (int n = 1; n <= rows; ++n) {
        const auto value = int16_t(n % 30000);
        block += EncodedLine(RowLine(0, value, value, int16_t(n % 100),
                                     QStringLiteral("A%1").arg(n % 1000), DataLine));
        if (block.size() > (1 << 20) || n == rows) {
            if (file.write(block) != block.size()) {
                return false;
            }
            block.clear();
        }
    }
    return file.flush();
}

void touch(const QString& path) {
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0);
}

void measure(const QString& folder, int rows, int saves) {
    const QString data = folder + QStringLiteral("/rows %1.txt").arg(rows);
    SettingsModule shared;
    NoProcesses processes;
    DataFileSession session(shared, processes, folder + QStringLiteral("/state"),
                            QStringLiteral("BENCH"));
    if (!session.Create(data, 0).Done || !writeRows(data, rows)) {
        std::printf("%d rows: the data file could not be made\n", rows);
        return;
    }
    const auto save = [&session](int n) {
        // What the step before left unwritten goes to the disk first: on a journalling file
        // system the fsync of a save would otherwise carry it too.
        ::sync();
        const double start = nowMs();
        const DataFileOutcome saved =
            session.Save(int16_t(n), int16_t(n), 0, QStringLiteral("x"), 0);
        const double ms = nowMs() - start;
        return saved.Done && saved.Message.isEmpty() ? ms : -1.0;
    };
    save(0); // the first save of the run reads the file whole
    std::vector<double> quick, whole, copy;
    bool allQuick = true;
    bool noneQuick = true;
    const QString copied = folder + QStringLiteral("/copy.txt");
    // Taking turns, so that the disk's and the machine's moods fall on all three alike.
    for (int i = 1; i <= saves; ++i) {
        quick.push_back(save(i));
        allQuick = allQuick && session.LastSaveWasQuick();
        touch(data); // another program touched it: the next save reads and copies it whole
        whole.push_back(save(i));
        noneQuick = noneQuick && !session.LastSaveWasQuick();
        save(i); // known again for the next quick one

        ::sync();
        const double start = nowMs();
        QProcess cp;
        cp.start(QStringLiteral("cp"), {data, copied});
        cp.waitForFinished(60000);
        copy.push_back(cp.exitCode() == 0 ? nowMs() - start : -1.0);
    }
    QFile::remove(copied);
    const bool failed = std::any_of(quick.begin(), quick.end(), [](double v) { return v < 0; }) ||
                        std::any_of(whole.begin(), whole.end(), [](double v) { return v < 0; });
    const Spread q = spreadOf(quick), w = spreadOf(whole), c = spreadOf(copy);
    std::printf("Saves to a data file of %d rows (%.1f MiB), %d of each, min / median / max\n",
                rows, double(QFileInfo(data).size()) / (1 << 20), saves);
    if (failed || !allQuick || !noneQuick) {
        std::printf("  (a save failed or took the other path: figures not comparable)\n");
    }
    printSpread("save, file as the last save left it", q);
    printSpread("save, file touched since (read whole)", w);
    printSpread("cp of the same file", c);
    std::printf("  %-40s %8.2f\n", "quick save / cp (medians)", q.median / c.median);
    std::printf("  %-40s %8.2f\n", "whole-file save / quick save (medians)", w.median / q.median);
    QFile::remove(data);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString base = arguments.size() > 1 ? arguments.at(1) : QDir::tempPath();
    QTemporaryDir dir(base + QStringLiteral("/save-bench-XXXXXX")); // private to this user
    if (!dir.isValid()) {
        std::printf("no folder can be made in %s\n", qPrintable(base));
        return 0;
    }
    std::printf("Data files in %s\n", qPrintable(base));
    measure(dir.path(), 100000, 15);
    measure(dir.path(), 1000000, 9);
    return 0;
}
