/*
 * Builds a modal folder picker whose sizes and positions are given in twips and turned into pixels
 * with the platform's twips-per-pixel ratio. A directories-only file system model feeds a
 * one-column tree, and a combo box lists the mounted volumes. Form_Load opens the stored path, or
 * falls back to other folders, and then fills the volume list. After that, every change of the
 * tree's current folder rewrites lblPath. Picking another volume reopens the tree at that volume's
 * root. The followCurrent_ flag keeps the open folder centred while folders load, and is set by
 * SetDir1Path and cleared by any user input in the tree. "&Save" and "&OK" store Dir1Path() in the
 * settings and the options label.
 */
#include "dialogs/frmPath.h"

#include "dialogs/DialogParts.h"
#include "platform/MessageService.h"
#include "platform/PlatformServices.h"
#include "platform/SystemInfo.h"
#include "settings/SettingsModule.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

frmPath::frmPath(SettingsModule& settings, PlatformServices& platform,
                 ElidedLabel* optionsPathLabel, QWidget* parent)
    : QDialog(parent)
    , settings_(settings)
    , platform_(platform)
    , optionsPathLabel_(optionsPathLabel) {
    setObjectName(QStringLiteral("frmPath"));
    setWindowTitle(QStringLiteral("Default Path set up"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    // Twips become pixels by rounded division: at 15 twips per pixel, the tree's 2715 twips give
    // lround(181) = 181 pixels.
    const double tx = platform.system.TwipsPerPixelX();
    const double ty = platform.system.TwipsPerPixelY();
    const auto size = [tx, ty](int width, int height) {
        return QSize(int(std::lround(width / tx)), int(std::lround(height / ty)));
    };
    const auto x = [tx](int twips) { return int(std::lround(twips / tx)); };
    const auto y = [ty](int twips) { return int(std::lround(twips / ty)); };

    model_ = new QFileSystemModel(this);
    // Only directories are listed, without "." and "..", so the tree holds folders alone; being
    // read-only, the model allows no renaming or dropping in it.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setReadOnly(true);
    // Loading starts at the file system root, so any absolute folder opened later lies inside the
    // model.
    model_->setRootPath(QStringLiteral("/"));

    Dir1 = new QTreeView(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setModel(model_);
    // QFileSystemModel adds size, type and date columns; hiding every column after the first
    // leaves only the names.
    for (int column = 1; column < model_->columnCount(); ++column) {
        Dir1->hideColumn(column);
    }
    Dir1->setHeaderHidden(true);
    Dir1->setMinimumSize(size(2715, 1920));
    Dir1->setSelectionMode(QAbstractItemView::SingleSelection);

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setMinimumSize(size(2115, 315));
    Drive1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Drive1->setMinimumContentsLength(12);

    lblPath = new ElidedLabel(this);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblPath->setAlignment(Qt::AlignCenter);
    lblPath->setMinimumSize(size(4635, 435));

    const QString captions[3] = {QStringLiteral("&Save"), QStringLiteral("&OK"),
                                 QStringLiteral("&Cancel")};
    auto* buttons = new QVBoxLayout;
    // Margins and spacing are differences of design coordinates: the top margin is 540 - 60 - 315
    // = 165 twips, which is 11 pixels at 15 twips per pixel.
    buttons->setContentsMargins(x(3060 - 2760), y(540 - 60 - 315), 0, 0);
    buttons->setSpacing(y(1020 - 540 - 375));
    for (int i = 0; i < 3; ++i) {
        cmdPath[i] = new QPushButton(captions[i], this);
        cmdPath[i]->setObjectName(QStringLiteral("cmdPath%1").arg(i));
        cmdPath[i]->setMinimumSize(size(1575, 375));
        buttons->addWidget(cmdPath[i]);
        connect(cmdPath[i], &QPushButton::clicked, this, [this, i] { cmdPath_Click(i); });
    }
    buttons->addStretch(1);
    // Enter presses the focused button; anywhere else "&OK".
    cmdPath[1]->setDefault(true);

    auto* side = new QVBoxLayout;
    side->setSpacing(0);
    side->addWidget(Drive1);
    side->addLayout(buttons, 1);

    auto* layout = new QGridLayout(this);
    // The right margin is 4920 - 2760 - 2115 = 45 twips and the bottom one 2715 - 2160 - 435 = 120
    // twips.
    layout->setContentsMargins(0, y(60), x(4920 - 2760 - 2115), y(2715 - 2160 - 435));
    layout->setHorizontalSpacing(x(2760 - 2715));
    layout->setVerticalSpacing(y(2160 - 60 - 1920));
    layout->addWidget(Dir1, 0, 0);
    layout->addLayout(side, 0, 1);
    layout->addWidget(lblPath, 1, 0, 1, 2);
    // A fixed size keeps the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &frmPath::Dir1_Change);
    // The tree reads and sorts folders in the background: keep the open folder in view as they
    // come, until the user takes over.
    connect(model_, &QFileSystemModel::directoryLoaded, this, &frmPath::ScrollToCurrent);
    // These connections are queued so the scroll runs from the event loop, after the view has
    // taken in the new rows or order.
    connect(model_, &QFileSystemModel::layoutChanged, this, &frmPath::ScrollToCurrent,
            Qt::QueuedConnection);
    connect(model_, &QFileSystemModel::rowsInserted, this, &frmPath::ScrollToCurrent,
            Qt::QueuedConnection);
    // Mouse and wheel events reach the viewport while keys reach the tree itself, so both need the
    // filter.
    Dir1->viewport()->installEventFilter(this);
    Dir1->installEventFilter(this);
    // Dragging the scroll bar passes neither filtered object, so it ends the following here.
    connect(Dir1->verticalScrollBar(), &QScrollBar::sliderPressed, this,
            [this] { followCurrent_ = false; });
    // Only a pick by the user moves the tree; selecting an entry from here leaves it alone.
    connect(Drive1, &QComboBox::activated, this, &frmPath::Drive1_Change);

    // Form_Load runs after the connections so that opening the first folder already fills lblPath.
    Form_Load();

    // Shown at its own place on the screen, not centred.
    const QRect screen = platform.system.ScreenRect();
    move(screen.x() + x(2130), screen.y() + y(2100));
}

QString frmPath::NotStorableMessage() {
    return QStringLiteral("The settings file cannot keep this folder's path as it is (it "
                          "holds at most 49 bytes, without blanks at either end).\n\n"
                          "The folder is used until Linealis ends, but it is not saved.");
}

void frmPath::Form_Load() {
    // A path that names no directory (an absent entry reads as "lq.ini") opens the home
    // folder instead.
    if (!SetDir1Path(settings_.DefaultDataPath) && !SetDir1Path(QDir::homePath())) {
        SetDir1Path(QStringLiteral("/"));
    }
    // The list is filled only after the tree has a folder, so its entry can be matched to that
    // folder.
    FillDrives(MountedVolumes());
}

QString frmPath::Dir1Path() const {
    const QModelIndex current = Dir1->currentIndex();
    // The result is empty when the tree has no current item.
    return current.isValid() ? model_->filePath(current) : QString();
}

bool frmPath::SetDir1Path(const QString& path) {
    const QFileInfo info(path);
    // Empty, relative, non-directory and unenterable paths are refused before the tree is touched.
    if (path.isEmpty() || !info.isAbsolute() || !info.isDir() || !info.isExecutable()) {
        return false;
    }
    // cleanPath removes ".." and trailing separators, so "/home/u/../u/" looks up "/home/u".
    const QModelIndex index = model_->index(QDir::cleanPath(info.absoluteFilePath()));
    if (!index.isValid()) {
        return false;
    }
    // This is measured before setCurrentIndex, because afterwards the two indexes are always
    // equal.
    const bool moved = Dir1->currentIndex() != index;
    // Each folder opened from code turns following back on, so rows that load later keep it
    // centred.
    followCurrent_ = true;
    Dir1->setCurrentIndex(index);
    // Expanding makes the model read the folder's subfolders.
    Dir1->expand(index);
    ScrollToCurrent();
    if (!moved) {
        Dir1_Change(); // no change of the current index, so no signal
    }
    return true;
}

void frmPath::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A zero-delay timer runs once the show event is over and the view has its size, so centring
    // takes effect.
    QTimer::singleShot(0, this, &frmPath::ScrollToCurrent);
}

bool frmPath::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        // The event is only observed, never consumed: the tree still handles it, but scrolling now
        // belongs to the user.
        followCurrent_ = false;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmPath::ScrollToCurrent() {
    if (followCurrent_ && Dir1->currentIndex().isValid()) {
        Dir1->scrollTo(Dir1->currentIndex(), QAbstractItemView::PositionAtCenter);
    }
}

void frmPath::Dir1_Change() {
    lblPath->setText(Dir1Path());
}

void frmPath::FillDrives(const QList<Volume>& volumes) {
    // The list is kept so that combo entry i maps to volumes_[i] in Drive1_Change.
    volumes_ = volumes;
    Drive1->clear();
    for (const Volume& volume : volumes_) {
        Drive1->addItem(volume.Caption);
    }
    SelectDriveOf(Dir1Path());
}

void frmPath::SelectDriveOf(const QString& path) {
    // This records the entry now shown; setCurrentIndex does not emit activated, so it does not
    // call Drive1_Change.
    shownDrive_ = int(VolumeIndexOf(volumes_, path));
    Drive1->setCurrentIndex(shownDrive_);
}

void frmPath::Drive1_Change(int index) {
    // Only another file system moves the tree: the one already shown keeps the folder the
    // user browsed to.
    if (index < 0 || index >= volumes_.size() || index == shownDrive_) {
        return;
    }
    const QString root = volumes_[index].RootPath;
    // Only a volume whose root is ready and opens in the tree becomes the shown entry.
    if (VolumeIsReady(root) && SetDir1Path(root)) {
        shownDrive_ = index;
        return;
    }
    platform_.messages.ShowMessage(
        this, QStringLiteral("ドライブの準備ができているか確かめてください。"));
    // Back to the last directory the tree showed.
    SetDir1Path(lblPath->text());
    // This also resets shownDrive_ to the volume of the restored folder, undoing the failed pick
    // in the list.
    SelectDriveOf(lblPath->text());
}

void frmPath::cmdPath_Click(int Index) {
    if (Index == 0 || Index == 1) {
        // Both "&Save" and "&OK" take the tree's folder for this run; it is empty if the tree has
        // no current item.
        settings_.DefaultDataPath = Dir1Path();
        if (optionsPathLabel_ != nullptr) {
            optionsPathLabel_->setText(settings_.DefaultDataPath);
        }
    }
    if (Index == 0) {
        // A path lq.ini would give back shortened or changed is not written: the next start
        // would look in another folder.
        if (IniValueReadsBack(settings_.DefaultDataPath)) {
            if (!WriteIniString(settings_.IniPath, QStringLiteral("options"),
                                QStringLiteral("datapath"), settings_.DefaultDataPath)) {
                platform_.messages.ShowMessage(
                    this, QStringLiteral("The default path could not be saved to %1.\n\nIt "
                                         "applies until Linealis ends.")
                              .arg(settings_.IniPath));
            }
        } else {
            platform_.messages.ShowMessage(this, NotStorableMessage());
        }
    }
    // "&Save" closes as accepted even after a failed write, since the folder still applies.
    if (Index == 2) {
        reject();
    } else {
        accept();
    }
}
