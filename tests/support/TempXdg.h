// Points XDG_CONFIG_HOME and XDG_STATE_HOME at a fresh temporary folder for one test and
// puts the old values back afterwards.
#pragma once

#include "support/ScopedEnv.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

class TempXdg {
public:
    TempXdg() = default;
    TempXdg(const TempXdg&) = delete;
    TempXdg& operator=(const TempXdg&) = delete;

    QString root() const { return dir_.path(); }
    QString configHome() const { return dir_.path() + "/config"; }
    QString stateHome() const { return dir_.path() + "/state"; }
    QString iniPath() const { return configHome() + "/linealis/lq.ini"; }

private:
    // Makes the two folders inside `dir` and gives the path of one of them.
    static QByteArray made(const QTemporaryDir& dir, const char* name) {
        QDir(dir.path()).mkpath(name);
        return QDir(dir.path()).filePath(name).toLocal8Bit();
    }

    QTemporaryDir dir_; // first: the variables below point into it
    ScopedEnv config_{"XDG_CONFIG_HOME", made(dir_, "config")};
    ScopedEnv state_{"XDG_STATE_HOME", made(dir_, "state")};
};
