/*
 * A non-empty XDG_SESSION_TYPE decides alone, compared without case; only when it is blank or
 * unset does a named WAYLAND_DISPLAY mean Wayland.
 */
#include "platform/DesktopSession.h"

bool IsWaylandSession(const QProcessEnvironment& environment) {
    const QString type = environment.value(QStringLiteral("XDG_SESSION_TYPE")).trimmed();
    if (!type.isEmpty()) {
        return type.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
    }
    return !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

bool IsWaylandSession() {
    return IsWaylandSession(QProcessEnvironment::systemEnvironment());
}
