// This process's memory as the kernel counts it, for the benches' peak figures.
#pragma once

#include <QByteArray>
#include <QFile>
#include <cstring>

// A field of this process's /proc status in MiB (VmRSS, VmHWM).
inline double statusMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(qsizetype(std::strlen(field)))
                       .trimmed()
                       .split(' ')
                       .value(0)
                       .toDouble() /
                   1024.0;
        }
    }
    return 0;
}

// Starts a new peak (VmHWM) at what is resident now; false where the kernel does not allow it.
inline bool resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}
