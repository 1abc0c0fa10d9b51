// Sets or removes an environment variable for one scope and puts back what was there,
// removing it again when it was not set before.
#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

class ScopedEnv {
public:
    // `value` empty: the variable is removed for the scope.
    ScopedEnv(const char* name, std::optional<QByteArray> value)
        : name_(name)
        , old_(qgetenv(name))
        , had_(qEnvironmentVariableIsSet(name)) {
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};
