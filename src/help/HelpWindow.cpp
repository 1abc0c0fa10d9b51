#include "help/HelpWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

HelpWindow::HelpWindow()
    : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Linealis Help"));
    // Closing hides it for the next request. Left open, it does not keep the program running
    // once the main window has closed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);

    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    // Only the pages themselves: nothing is fetched from elsewhere or handed to other programs.
    Browser->setOpenExternalLinks(false);
    Browser->setOpenLinks(true);
    ContentsButton = new QPushButton(QStringLiteral("&Contents"), this);
    ContentsButton->setObjectName(QStringLiteral("ContentsButton"));
    BackButton = new QPushButton(QStringLiteral("&Back"), this);
    BackButton->setObjectName(QStringLiteral("BackButton"));
    ForwardButton = new QPushButton(QStringLiteral("&Forward"), this);
    ForwardButton->setObjectName(QStringLiteral("ForwardButton"));
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ContentsButton);
    buttons->addWidget(BackButton);
    buttons->addWidget(ForwardButton);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Browser, 1);

    connect(ContentsButton, &QPushButton::clicked, this, [this] { Browser->setSource(contents_); });
    connect(BackButton, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QPushButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QPushButton::setEnabled);

    resize(640, 600);
    Browser->setFocus(); // the keys scroll the page
}

void HelpWindow::ShowPage(const QString& path, const QString& contentsPath) {
    contents_ = QUrl::fromLocalFile(contentsPath);
    Browser->setSource(QUrl::fromLocalFile(path));
}

QUrl HelpWindow::Page() const {
    return Browser->source();
}

void HelpWindow::StayUsable() {
    winId(); // the window exists from here on, shown or not
    QWindow* own = windowHandle();
    QWindow* modal = QGuiApplication::modalWindow();
    if (own == nullptr || modal == own || modal == followed_) {
        return;
    }
    disconnect(followedHidden_);
    followed_ = modal;
    own->setTransientParent(modal);
    if (modal != nullptr) {
        // When that dialog closes, the next one down (or none) is followed.
        followedHidden_ = connect(modal, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible) {
                QMetaObject::invokeMethod(this, &HelpWindow::StayUsable, Qt::QueuedConnection);
            }
        });
    }
}

bool HelpWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked) {
        // A dialog opened over the program while the help is up: follow it once it is shown.
        QMetaObject::invokeMethod(this, &HelpWindow::StayUsable, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}
