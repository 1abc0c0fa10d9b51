// The program's own help window: a browser over the HTML help pages with buttons for the
// contents and for going back and forward. It lives on its own beside the program's windows:
// it outlives the window it was opened from, and a dialog that holds the program does not
// keep the user from reading it.
#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;
class QWindow;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // A top-level window without an owner; whoever makes it deletes it.
    HelpWindow();

    // Shows the page at `path`; `contentsPath` is where the contents button leads.
    void ShowPage(const QString& path, const QString& contentsPath);
    QUrl Page() const;

    // A dialog that holds the program blocks every window but its own: the help window goes
    // with the topmost such dialog (as a window that stays above it, not as its child, so it
    // outlives it), or with none when no dialog is up.
    void StayUsable();

protected:
    bool event(QEvent* event) override;

private:
    QTextBrowser* Browser = nullptr;
    QPushButton* ContentsButton = nullptr;
    QPushButton* BackButton = nullptr;
    QPushButton* ForwardButton = nullptr;

    QUrl contents_;
    QPointer<QWindow> followed_;
    QMetaObject::Connection followedHidden_;
};
