// Finds a control of any window by its object name, as a user finds it by its caption: the
// windows keep their controls to themselves. Free of the test framework, so that the bench
// can use it too.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// The control of `window` named `name`; null when there is none.
template <typename T> T* FindControl(const QObject& window, const QString& name) {
    return window.findChild<T*>(name);
}

// Control `index` of a control array of `window`: named `name` followed by the index
// ("optCursor2"), or named `name` with an "Index" property of `index`.
template <typename T> T* FindControl(const QObject& window, const QString& name, int index) {
    if (T* numbered = window.findChild<T*>(name + QString::number(index))) {
        return numbered;
    }
    for (T* member : window.findChildren<T*>(name)) {
        if (member->property("Index") == QVariant(index)) {
            return member;
        }
    }
    return nullptr;
}
