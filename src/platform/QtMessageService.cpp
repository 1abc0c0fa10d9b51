/*
 * Shows a modal Qt message box with one OK button, and sounds the platform beep through
 * QApplication.
 */
#include "platform/QtMessageService.h"

#include <QApplication>
#include <QMessageBox>

void QtMessageService::ShowMessage(QWidget* parent, const QString& text, const QString& title,
                                   MessageIcon icon) {
    // Only Exclamation maps to the warning icon; every other kind shows no icon.
    const QMessageBox::Icon shown =
        icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon;
    QMessageBox box(shown, title, text, QMessageBox::Ok, parent);
    box.exec();
}

void QtMessageService::Beep() {
    QApplication::beep();
}
