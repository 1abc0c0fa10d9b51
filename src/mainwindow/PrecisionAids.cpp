#include "mainwindow/PrecisionAids.h"

#include "display/Magnifier.h"
#include "display/MagnifierRules.h"
#include "display/PictureBox.h"
#include "mainwindow/KeyPlacementRules.h"
#include "mainwindow/Measurement.h"
#include "mainwindow/SegmentAngle.h"
#include "settings/SettingsModule.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Moves and resizes of the magnifier are written once they have settled.
constexpr int kSaveDelayMs = 500;
// The ring that shows that the picture has the keys lies in the margin around the picture,
// never on it.
constexpr int kFocusRingWidth = 2;

} // namespace

PrecisionAids::PrecisionAids(PrecisionAidTargets targets, QObject* parent)
    : QObject(parent)
    , targets_(std::move(targets))
    , saveTimer_(new QTimer(this)) {
    magnifier_ = new Magnifier(
        *targets_.picture,
        [this] {
            MagnifierScene scene;
            scene.pointer = pointer_;
            scene.MagStep = targets_.settings->MagStep;
            if (!pointer_) {
                scene.text = QStringLiteral("(pointer off the picture)");
                return scene;
            }
            const SettingsModule& settings = *targets_.settings;
            const MeasureLogic& measure = *targets_.measure;
            scene.text = MagnifierRules::PositionText(*pointer_, settings.MagStep);
            if (settings.MeasureState == MeasureState::EndPoint ||
                settings.MeasureState == MeasureState::Result) {
                scene.start =
                    QPointF(measure.StartX / targets_.twipsX, measure.StartY / targets_.twipsY);
                const bool done = settings.MeasureState == MeasureState::Result;
                // Twips of the pointer's pixel, as a click there would give them.
                const float X = done ? measure.EndX : float(pointer_->x() * targets_.twipsX);
                const float Y = done ? measure.EndY : float(pointer_->y() * targets_.twipsY);
                // Each on a line of its own, so that the default width shows all of it.
                scene.text += QStringLiteral("\n") +
                              MagnifierRules::ResultText(measure.ResultAt(X, Y)) +
                              QStringLiteral("\n") + ShownAngle(measure.SegmentAt(X, Y));
            }
            return scene;
        },
        targets_.window);

    // At the end of each menu, after a separator: the items before keep their places.
    const auto addItem = [this](QMenu* menu, const char* separatorName, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(separatorName));
        QAction* item = menu->addAction(QStringLiteral("&Magnifier"));
        item->setObjectName(QString::fromLatin1(name));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, &PrecisionAids::SetMagnifierShown);
        return item;
    };
    editItem_ = addItem(targets_.editMenu, "barMagnifier", "mnuMagnifier");
    editItem_->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    popupItem_ = addItem(targets_.popupMenu, "barRMagnifier", "mnuRMagnifier");

    saveTimer_->setSingleShot(true);
    saveTimer_->setInterval(kSaveDelayMs);
    connect(saveTimer_, &QTimer::timeout, this, &PrecisionAids::SaveNow);
    connect(magnifier_, &Magnifier::FactorChanged, this, &PrecisionAids::SaveSoon);
    connect(magnifier_, &Magnifier::GeometryChanged, this, [this] {
        if (magnifier_->isVisible()) {
            SaveSoon();
        }
    });
    connect(magnifier_, &Magnifier::Closed, this, [this] {
        if (!ending_) {
            SetMagnifierShown(false);
        }
    });
    // Connected before the main window's own handler: the pointer's place is known here when
    // the measurement then tells of its change.
    connect(targets_.picture, &PictureBox::MouseMove, this,
            [this](int, int, float X, float Y) { PointerMoved(X, Y); });
    targets_.picture->installEventFilter(this);
    targets_.window->installEventFilter(this);

    // Behind the picture's scroll area, so that only the part around it shows.
    QWidget* host = targets_.pictureHost;
    focusRing_ = new QFrame(host->parentWidget());
    focusRing_->setObjectName(QStringLiteral("PictureFocusRing"));
    focusRing_->setFrameStyle(QFrame::Box | QFrame::Plain);
    focusRing_->setLineWidth(kFocusRingWidth);
    focusRing_->setAttribute(Qt::WA_TransparentForMouseEvents);
    focusRing_->setFocusPolicy(Qt::NoFocus);
    QPalette ring = focusRing_->palette();
    ring.setColor(QPalette::WindowText, ring.color(QPalette::Highlight));
    focusRing_->setPalette(ring);
    focusRing_->lower();
    focusRing_->hide();
    host->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &PrecisionAids::FollowFocus);
}

void PrecisionAids::FollowFocus() {
    const QWidget* host = targets_.pictureHost;
    focusRing_->setGeometry(host->geometry().adjusted(-kFocusRingWidth, -kFocusRingWidth,
                                                      kFocusRingWidth, kFocusRingWidth));
    focusRing_->setVisible(QApplication::focusWidget() == targets_.picture);
}

void PrecisionAids::SavePending() {
    if (saveTimer_->isActive()) {
        SaveNow();
    }
}

bool PrecisionAids::eventFilter(QObject* watched, QEvent* event) {
    if (watched == targets_.pictureHost &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        FollowFocus();
    } else if (watched == targets_.picture && event->type() == QEvent::Leave) {
        pointer_.reset();
        magnifier_->Follow();
    } else if (watched == targets_.window && event->type() == QEvent::Show && !restored_) {
        restored_ = true;
        // Once the main window is on the screen, so that the magnifier stays above it.
        QTimer::singleShot(0, this, &PrecisionAids::Restore);
    } else if (watched == targets_.window && event->type() == QEvent::Close) {
        // The program ends: the magnifier is closed with the other windows, and is to be
        // shown again at the next start when it is shown now.
        ending_ = true;
        SavePending();
    }
    return QObject::eventFilter(watched, event);
}

void PrecisionAids::PointerMoved(float X, float Y) {
    // Only where the pointer is: the main window moves the lines next and then tells of the
    // change, and the magnifier follows once, with the lines where they now lie.
    pointer_ = QPoint(int(std::floor(X / targets_.twipsX)), int(std::floor(Y / targets_.twipsY)));
}

void PrecisionAids::MeasureChanged() {
    magnifier_->Follow();
}

void PrecisionAids::Restore() {
    stored_ = LoadMagnifierSettings(targets_.settings->IniPath);
    magnifier_->SetFactor(stored_.Factor);
    if (stored_.Shown) {
        SetMagnifierShown(true);
    }
}

void PrecisionAids::SetMagnifierShown(bool shown) {
    editItem_->setChecked(shown);
    popupItem_->setChecked(shown);
    if (shown == magnifier_->isVisible()) {
        return;
    }
    if (shown) {
        const QScreen* screen = targets_.window->screen();
        // The window's own area, with room above it for a title bar as high as the main
        // window's, so that the whole frame stays on the screen.
        const QWidget& main = *targets_.window;
        const int titleHeight = std::max(0, main.geometry().top() - main.frameGeometry().top());
        const QRect available = screen != nullptr
                                    ? screen->availableGeometry().adjusted(0, titleHeight, 0, 0)
                                    : QRect();
        magnifier_->setGeometry(stored_.Geometry.isEmpty()
                                    ? MagnifierRules::PlacedBeside(magnifier_->size(),
                                                                   targets_.window->frameGeometry(),
                                                                   available)
                                    : MagnifierRules::KeptOnScreen(stored_.Geometry, available));
        magnifier_->show();
        magnifier_->Refresh();
    } else {
        stored_.Geometry = magnifier_->geometry();
        magnifier_->hide();
    }
    SaveNow();
}

void PrecisionAids::SaveSoon() {
    saveTimer_->start();
}

void PrecisionAids::SaveNow() {
    saveTimer_->stop();
    stored_.Shown = editItem_->isChecked();
    stored_.Factor = magnifier_->Factor();
    if (magnifier_->isVisible()) {
        stored_.Geometry = magnifier_->geometry();
    }
    // A settings file that cannot be written keeps the magnifier as it is for this run.
    SaveMagnifierSettings(targets_.settings->IniPath, stored_);
}

bool PrecisionAids::PointerOverPicture() const {
    return QApplication::widgetAt(QCursor::pos()) == targets_.picture &&
           QApplication::activePopupWidget() == nullptr;
}

bool PrecisionAids::KeyPress(const QKeyEvent& key) {
    if (!KeyPlacement::Concerns(key.key()) || QApplication::focusWidget() != targets_.picture) {
        return false; // typing in the comment box costs no question to the window system
    }
    const QPoint at = QCursor::pos();
    KeyPlacement::Situation now;
    now.MeasureState = targets_.settings->MeasureState;
    now.pictureHasFocus = true;
    now.pointerOverPicture = PointerOverPicture();
    now.magnifierShown = magnifier_->isVisible();
    now.sinceLastKeyClickMs = sinceKeyClick_.isValid() ? sinceKeyClick_.elapsed() : -1;
    now.samePlaceAsLastKeyClick = at == keyClickAt_;
    now.doubleClickMs = targets_.doubleClickMs;
    const KeyPlacement::Decision decision =
        KeyPlacement::Decide(key.key(), key.modifiers(), key.isAutoRepeat(), now);
    PictureBox& box = *targets_.picture;
    switch (decision.action) {
    case KeyPlacement::Action::None:
        return false;
    case KeyPlacement::Action::Move: {
        // The part of the picture shown; the pointer never leaves it.
        const QRect shown = box.visibleRegion().boundingRect();
        // From the pixel under the hot spot, as the window system has it now (at a display
        // scale the program's own logical position of the pointer is rounded).
        const std::optional<QPoint> from = box.PointerPixel();
        if (!from) {
            return true;
        }
        // By pixels of the picture: at 150 % one of them takes one or two of the box's.
        const int MagStep = targets_.settings->MagStep;
        const QPoint to(KeyPlacement::SteppedBoxPixel(from->x(), decision.step.x(), MagStep),
                        KeyPlacement::SteppedBoxPixel(from->y(), decision.step.y(), MagStep));
        // The window system reports the move as any pointer move, and the lines follow.
        box.MovePointerTo(KeyPlacement::Moved(*from, to - *from, shown));
        return true;
    }
    case KeyPlacement::Action::Click: {
        const std::optional<QPoint> p = box.PointerPixel();
        if (!p) {
            return true;
        }
        sinceKeyClick_.start();
        keyClickAt_ = at;
        targets_.click(float(p->x() * targets_.twipsX), float(p->y() * targets_.twipsY));
        return true;
    }
    case KeyPlacement::Action::DoubleClick:
        // A third press starts over with a single click, as with the mouse.
        sinceKeyClick_.invalidate();
        targets_.doubleClick();
        return true;
    case KeyPlacement::Action::FactorUp:
        magnifier_->StepFactor(1);
        return true;
    case KeyPlacement::Action::FactorDown:
        magnifier_->StepFactor(-1);
        return true;
    case KeyPlacement::Action::ReturnKeys:
        targets_.returnKeys();
        return true;
    }
    return false;
}
