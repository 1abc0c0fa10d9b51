#include "mainwindow/Form1.h"

#include "acquisition/PictureDrop.h"
#include "acquisition/PictureInput.h"
#include "dialogs/aboutDialog.h"
#include "dialogs/frmImageInfo.h"
#include "dialogs/frmOPT.h"
#include "display/EventCodes.h"
#include "display/PictureBox.h"
#include "help/ContextHelp.h"
#include "mainwindow/Form1HelpTopics.h"
#include "mainwindow/MainWindowKeys.h"
#include "mainwindow/MarkCommands.h"
#include "mainwindow/MenuBarToolTips.h"
#include "mainwindow/PrecisionAids.h"
#include "mainwindow/Prompts.h"
#include "mainwindow/ResultCommands.h"
#include "mainwindow/ScaleCommands.h"
#include "mainwindow/ScreenCaptureCommand.h"
#include "mainwindow/WindowLayout.h"
#include "platform/Clipboard.h"
#include "platform/Desktop.h"
#include "platform/DesktopSession.h"
#include "platform/ImageLoader.h"
#include "platform/MessageService.h"
#include "platform/PlatformServices.h"
#include "platform/SystemInfo.h"
#include "platform/TextEditor.h"
#include "records/CommentRules.h"
#include "records/DataFileSession.h"
#include "settings/SettingsModule.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <cmath>

namespace {

// Design sizes of the window, in twips.
constexpr int kInsideWidth = 9540;
constexpr int kInsideHeight = 6540;

} // namespace

Form1::Form1(SettingsModule& settings, PlatformServices& platform, QWidget* parent)
    : QMainWindow(parent)
    , Measure(settings)
    , CommonDialog1(platform.fileDialogs)
    , CommonDialog2(platform.fileDialogs)
    , settings_(settings)
    , platform_(platform)
    , placement_(*this, platform.system)
    , capture_(std::make_unique<SourceAppCapture>(settings, platform))
    , records_(std::make_unique<DataFileSession>(settings, platform.processes)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kApplicationTitle);
    BuildControls();
    input_ =
        std::make_unique<PictureInput>(settings_, platform_.clipboard, platform_.system, *Picture2);
    BuildMenus();
    aids_ = new PrecisionAids({this, Picture2, PictureHost, Edit, RightClick, &Measure, &settings_,
                               TwipsX(), TwipsY(), platform_.system.DoubleClickTime(),
                               [this](float X, float Y) {
                                   Picture2_MouseDown(kLeftButton, 0, X, Y);
                                   Picture2_MouseUp(kLeftButton, 0, X, Y);
                               },
                               [this] { Picture2_DblClick(); },
                               [this] { Text1->setFocus(Qt::OtherFocusReason); }},
                              this);
    // The scale's items follow the magnifier's at the ends of Edit and of the pop-up.
    scales_ = new ScaleCommands(settings_, platform_, Measure, menuBar(), Edit, RightClick, this);
    input_->Shown = [this] { scales_->SetPictureResolution(input_->Resolution()); };
    // Then the capture of the screen, taken as a pasted picture that starts a new measurement.
    new ScreenCaptureCommand(settings_, platform_, Edit, RightClick, this,
                             [this](const QImage& picture) {
                                 if (!input_->FromPicture(picture)) {
                                     return false;
                                 }
                                 mnuInfo->setEnabled(true);
                                 marks_->NewPicture();
                                 mnuRedoraw_Click();
                                 return true;
                             });
    // The saved measurements drawn on the picture; its export is proposed beside the data
    // file, or else beside the picture's file.
    marks_ =
        new MarkCommands(settings_, platform_, *Picture2, File, Edit, RightClick, this, [this] {
            const bool fromFile = settings_.ImageSource == ImageSource::File;
            return MarkCommands::ExportName(records_->Path(),
                                            fromFile ? CommonDialog1.FileName : QString(),
                                            settings_.DefaultDataPath);
        });
    // The angle item right of the length item, and the copy of the result to the clipboard.
    results_ = new ResultCommands(settings_, platform_, Measure, *records_, *scales_, *Text1,
                                  menuBar(), Edit, RightClick, this);
    ConnectHandlers();
    // A dropped file opens as "&Road image file" opens one; dropped picture data is shown as a
    // pasted picture, but the user's clipboard is left as it was. Either starts a new
    // measurement, as after a capture.
    new PictureDrop(
        this,
        [this](const QString& path) {
            OpenImageFile(path);
            mnuRedoraw_Click();
        },
        [this](const QByteArray& bytes) {
            if (input_->FromData(bytes)) {
                mnuInfo->setEnabled(true);
                marks_->NewPicture();
            }
            mnuRedoraw_Click();
        });
    Help = new ContextHelp(platform_.messages, this);
    AssignHelpTopics(*this);
}

Form1::~Form1() {
    // The key filter watches the whole application: it goes before the controls it reads.
    delete keys_;
    // The magnifier's settings are written while the menus and the settings are still here.
    aids_->SavePending();
}

double Form1::TwipsX() const {
    return platform_.system.TwipsPerPixelX();
}

double Form1::TwipsY() const {
    return platform_.system.TwipsPerPixelY();
}

void Form1::BuildControls() {
    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("Form1Client"));
    setCentralWidget(central_);

    const auto px = [this](int x, int y, int width, int height) {
        return TwipsToPixels(x, y, width, height, TwipsX(), TwipsY());
    };

    Label2 = new QLabel(QStringLiteral("Comment:"), central_);
    Text1 = new QLineEdit(central_);
    Command1 = new QPushButton(QStringLiteral("&save"), central_);
    chkAI = new QCheckBox(QStringLiteral("&Auto Increment"), central_);
    PictureHost = new QScrollArea(central_);
    PictureHost->setObjectName(QStringLiteral("PictureHost"));
    PictureHost->setFrameShape(QFrame::NoFrame);
    PictureHost->setWidgetResizable(false);
    PictureHost->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture2 = new PictureBox;
    Label2->setObjectName(QStringLiteral("Label2"));
    Text1->setObjectName(QStringLiteral("Text1"));
    Command1->setObjectName(QStringLiteral("Command1"));
    chkAI->setObjectName(QStringLiteral("chkAI"));
    Picture2->setObjectName(QStringLiteral("Picture2"));

    // The comment strip at its design places, made room for where its texts need more.
    const QList<QWidget*> strip{Label2, Text1, Command1, chkAI};
    const QList<QRect> placed = StripGeometry(
        {px(60, 120, 1095, 255), px(1260, 60, 2295, 375), px(3600, 60, 735, 375),
         px(4500, 60, 1755, 345)},
        {Label2->sizeHint(), Text1->sizeHint(), Command1->sizeHint(), chkAI->sizeHint()});
    for (qsizetype i = 0; i < strip.size(); ++i) {
        strip[i]->setGeometry(placed[i]);
    }
    const QRect pictureDesign = px(60, 480, 9435, 6015);
    PictureHost->setGeometry(pictureDesign);
    Picture2->resize(pictureDesign.size());
    PictureHost->setWidget(Picture2);
    Picture2->setCursor(Qt::BlankCursor);
    Picture2->setFocusPolicy(Qt::StrongFocus);
    Picture2->SetTwipsPerPixel(TwipsX(), TwipsY());
    using Style = PictureBox::LineStyle;
    Line1[0].Bind(Picture2, 0, Style::Dashed, TwipsX(), TwipsY());
    Line1[1].Bind(Picture2, 1, Style::Dashed, TwipsX(), TwipsY());
    Line2[0].Bind(Picture2, 2, Style::Solid, TwipsX(), TwipsY());
    Line2[1].Bind(Picture2, 3, Style::Solid, TwipsX(), TwipsY());
    Line3.Bind(Picture2, 4, Style::Dotted, TwipsX(), TwipsY());
    // The moving guide lines are never hidden; until the mouse moves they have no length.
    Line1[0].SetVisible(true);
    Line1[1].SetVisible(true);

    CommonDialog1.DialogTitle = QStringLiteral("画像ファイルを開く");
    CommonDialog1.Filter = ImageFileFilter();
    CommonDialog1.FilterIndex = 1;
    CommonDialog1.DefaultExt = QStringLiteral("bmp");

    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Picture2);
    setTabOrder(Picture2, chkAI);

    timDC = new QTimer(this);
    timDC->setObjectName(QStringLiteral("timDC"));
    timDC->setSingleShot(true);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(900);

    // Once the window manager had time to answer a fit, and again later for a slow one.
    shownSizeCheck_ = new QTimer(this);
    shownSizeCheck_->setSingleShot(true);
    connect(shownSizeCheck_, &QTimer::timeout, this, [this] {
        placement_.TakeShownSize(platform_.desktop.ShownSize(this));
        if (--shownSizeChecksLeft_ > 0) {
            shownSizeCheck_->start(2000);
        }
    });
}

void Form1::BuildMenus() {
    QMenuBar* bar1 = menuBar();
    // Keep the three result items in the bar itself, also on desktops with a global menu.
    bar1->setNativeMenuBar(false);

    // Each item: the member that holds it, its name, caption, shortcut and handler; a row
    // without a caption is a separator.
    struct Row {
        QAction* Form1::*item;
        const char* name;
        const char* caption = nullptr;
        const char* shortcut = nullptr;
        void (Form1::*handler)() = nullptr;
    };
    const auto fill = [this](QMenu* menu, std::initializer_list<Row> rows) {
        for (const Row& row : rows) {
            QAction* action = row.caption == nullptr
                                  ? menu->addSeparator()
                                  : menu->addAction(QString::fromUtf8(row.caption));
            action->setObjectName(QString::fromLatin1(row.name));
            if (row.shortcut != nullptr) {
                action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
            }
            if (row.handler != nullptr) {
                connect(action, &QAction::triggered, this, row.handler);
            }
            this->*row.item = action;
        }
    };
    const auto addMenu = [bar1](const char* name, const char* caption) {
        QMenu* menu = bar1->addMenu(QString::fromUtf8(caption));
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };

    File = addMenu("File", "&File");
    fill(File,
         {{&Form1::mnuOpen, "mnuOpen", "&Road image file", "Ctrl+O", &Form1::mnuOpen_Click},
          {&Form1::Reroad, "Reroad", "Reroad image", "Ctrl+R", &Form1::Reroad_Click},
          {&Form1::Topen, "Topen", "&Save data", "Ctrl+S", &Form1::Topen_Click},
          {&Form1::mnuSnP, "mnuSnP", "Save and paste from ...", "Ctrl+N", &Form1::mnuSnP_Click},
          {&Form1::bar, "bar"},
          {&Form1::End, "End", "Exit", nullptr, &Form1::End_Click}});
    Edit = addMenu("Edit", "&Edit");
    fill(Edit,
         {{&Form1::Undo, "Undo", "&Undo (delete a line of data)", "Ctrl+Z", &Form1::Undo_Click},
          {&Form1::mnuRedoraw, "mnuRedoraw", "Redraw image", "Ctrl+E", &Form1::mnuRedoraw_Click},
          {&Form1::paste, "paste", "&Paste Image", "Ctrl+V", &Form1::paste_Click},
          {&Form1::mnuFromSA, "mnuFromSA", "Paste image from Source &APP.", "Ctrl+A",
           &Form1::mnuFromSA_Click},
          {&Form1::bar7, "bar7"},
          {&Form1::mnuNOTEPAD, "mnuNOTEPAD", "Edit &data file", "Ctrl+D", &Form1::mnuNOTEPAD_Click},
          {&Form1::mnuDOPT, "mnuDOPT", "&Options", nullptr, &Form1::mnuDOPT_Click}});
    connect(Edit, &QMenu::aboutToShow, this, &Form1::Edit_Click);

    // The pop-up menu of the picture: never part of the menu bar.
    RightClick = new QMenu(QStringLiteral("Right"), this);
    RightClick->setObjectName(QStringLiteral("RightClick"));
    fill(RightClick,
         {{&Form1::mnuRsource, "mnuRsource", "From source app.", nullptr, &Form1::mnuRsource_Click},
          {&Form1::rsave, "rsave", "Save data", nullptr, &Form1::rsave_Click},
          {&Form1::mnurSnP, "mnurSnP", "Save data and paste from ...", nullptr,
           &Form1::mnurSnP_Click},
          {&Form1::Rpaste, "Rpaste", "Paste image", nullptr, &Form1::Rpaste_Click},
          {&Form1::rreroad, "rreroad", "Reroad image", nullptr, &Form1::rreroad_Click},
          {&Form1::Ropen, "Ropen", "Road image", nullptr, &Form1::Ropen_Click},
          {&Form1::bar5, "bar5"},
          {&Form1::mnuRreset, "mnuRreset", "Redraw image", nullptr, &Form1::mnuRreset_Click},
          {&Form1::bar6, "bar6"},
          {&Form1::mnuRoption, "mnuRoption", "Option", nullptr, &Form1::mnuRoption_Click}});

    about = addMenu("about", "&About");
    fill(
        about,
        {{&Form1::mnuHelp, "mnuHelp", "Help", nullptr, &Form1::mnuHelp_Click},
         {&Form1::bar4, "bar4"},
         {&Form1::mnuInfo, "mnuInfo", "Infomation of image", nullptr, &Form1::mnuInfo_Click},
         {&Form1::bar3, "bar3"},
         {&Form1::mnuaboutLQ, "mnuaboutLQ", "&About Linealis", nullptr, &Form1::mnuaboutLQ_Click}});

    // Shown only in one mode, or only while something can be done.
    for (QAction* item : {mnuSnP, mnuFromSA, mnuRsource, mnurSnP}) {
        item->setVisible(false);
    }
    for (QAction* item : {Reroad, Topen, mnuSnP, Undo, mnuNOTEPAD, rsave, mnurSnP, rreroad}) {
        item->setEnabled(false);
    }

    // The last result, shown in three items of the bar that have no command.
    for (auto [item, name] :
         {std::pair{&mnuDist, "Dist."}, std::pair{&mnudX, "dX"}, std::pair{&mnudY, "dY"}}) {
        *item = bar1->addAction(QString::fromLatin1(name));
    }
    mnuDist->setObjectName(QStringLiteral("mnuDist"));
    mnudX->setObjectName(QStringLiteral("mnudX"));
    mnudY->setObjectName(QStringLiteral("mnudY"));
    new MenuBarToolTips(bar1);

    // The design size of the window's inside, below the menu bar.
    resize(int(std::lround(kInsideWidth / TwipsX())),
           int(std::lround(kInsideHeight / TwipsY())) + bar1->sizeHint().height());
}

void Form1::ConnectHandlers() {
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    keys_ = new MainWindowKeys({this,
                                Text1,
                                chkAI,
                                {File, Edit},
                                [this] { Text1_GotFocus(); },
                                [this](int KeyCode, int Shift) { Text1_KeyDown(KeyCode, Shift); },
                                [this](const QKeyEvent& key) { return aids_->KeyPress(key); }},
                               this);
    Text1->installEventFilter(keys_);
    // Alt+A belongs to both the "&About" menu and "&Auto Increment"; it ticks the box.
    qApp->installEventFilter(keys_);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);

    connect(Picture2, &PictureBox::MouseUp, this,
            [this](int Button, int Shift, float X, float Y, QPoint globalPos) {
                popupAt_ = globalPos;
                Picture2_MouseUp(Button, Shift, X, Y);
            });
    connect(Picture2, &PictureBox::resized, this, &Form1::Picture2_Resize);
    connect(Picture2, &PictureBox::MouseMove, this, &Form1::Picture2_MouseMove);
    connect(Picture2, &PictureBox::MouseDown, this, &Form1::Picture2_MouseDown);
    connect(Picture2, &PictureBox::DblClick, this, &Form1::Picture2_DblClick);
    connect(timDC, &QTimer::timeout, this, &Form1::timDC_Timer);
}

bool Form1::Form_Load() {
    LoadSettings(settings_);
    scales_->Load();
    marks_->Load();
    Timer1->setInterval(settings_.NoWaitDelay);
    UpdateSourceAppInfo(settings_);
    placement_.FitToScreen();
    settings_.StartupDone = 0;
    settings_.DataFileReady = 0;
    settings_.ImageSource = ImageSource::None;
    records_->CommentField = QString(10, QLatin1Char(' '));
    settings_.SlopeLocked = 0;
    timDC->setInterval(platform_.system.DoubleClickTime());
    Command1->setEnabled(false);
    for (QAction* item : {Reroad, Topen, Undo, rreroad, rsave, mnuInfo}) {
        item->setEnabled(false);
    }

    ShowOptionsDialog();
    settings_.StartupDone = 1;
    if (settings_.OptionsCancelled == 1) {
        return false;
    }
    if (settings_.SourceAppEnabled == 1 && SourceAppPathIsCutShort(settings_)) {
        // Never the program a cut path happens to name: the user is told and works without.
        platform_.messages.ShowMessage(this,
                                       SourceAppCapture::CutShortMessage(settings_.SourceAppPath));
        settings_.SourceAppEnabled = 0;
    }

    if (settings_.SourceAppEnabled == 1) {
        for (QAction* item : {paste, Rpaste, Reroad, rreroad, Ropen, mnuOpen}) {
            item->setVisible(false);
        }
        for (QAction* item : {mnuRsource, mnuFromSA, mnuSnP, mnurSnP}) {
            item->setVisible(true);
        }
    }
    setWindowTitle(settings_.CursorShape == CursorShape::FreeAngle ? Prompts::FixSlope
                                                                   : Prompts::StartPoint);
    if (settings_.SourceAppEnabled == 1) {
        LaunchSourceApp();
    }
    return true;
}

void Form1::Form_Resize() {
    if (isMinimized() ||
        (settings_.SourceAppEnabled == 1 && settings_.ImageSource == ImageSource::Clipboard)) {
        return;
    }
    placement_.PlaceTopRight();
}

void Form1::Picture2_Resize() {
    if (settings_.SourceAppEnabled == 1 && settings_.ImageSource == ImageSource::Clipboard) {
        UpdatePictureHost();
        return;
    }
    const QSize outer = OuterSizeFor(
        {Picture2->size(), placement_.FrameMargins(), PictureHost->pos(), chkAI->geometry().right(),
         menuBar()->height(), platform_.system.ScreenRect(), TwipsX(), TwipsY()});
    placement_.Fitted(outer);
    placement_.SetOuterSize(outer);
    UpdatePictureHost();
    shownSizeChecksLeft_ = 2;
    shownSizeCheck_->start(1000);
}

void Form1::UpdatePictureHost() {
    // As large as the picture, within the window.
    const QPoint at = PictureHost->pos();
    const QSize room(std::max(0, central_->width() - at.x()),
                     std::max(0, central_->height() - at.y()));
    const QSize picture = Picture2->size();
    const bool fits = picture.width() <= room.width() && picture.height() <= room.height();
    const Qt::ScrollBarPolicy bars = fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    PictureHost->setHorizontalScrollBarPolicy(bars);
    PictureHost->setVerticalScrollBarPolicy(bars);
    PictureHost->resize(picture.boundedTo(room));
}

bool Form1::FollowFrame() {
    if (!placement_.FollowFrame()) {
        return false;
    }
    // A picture opened before the window manager framed the window (one named on the command
    // line) was fitted without the frame, and the window manager may have answered that
    // resize with the size it mapped: fitted again now, it gets the window that opening it
    // later gives.
    if (settings_.ImageSource != ImageSource::None) {
        Picture2_Resize();
    }
    return true;
}

void Form1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    UpdatePictureHost();
    if (!FollowFrame() && !placement_.KeepFitWhileSettling()) {
        Form_Resize();
    }
}

void Form1::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FollowFrame();
}

void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) { // shown by the program, not brought back from an icon
        placement_.Shown();
    }
    // The window manager frames the window some time after it is mapped and tells no one;
    // look again a few times until the frame is known.
    for (int delayMs : {0, 50, 200, 500, 1000, 2000}) {
        QTimer::singleShot(delayMs, this, [this] {
            if (!FollowFrame() && !placement_.KeepFitWhileSettling()) {
                Form_Resize();
            }
        });
    }
}

void Form1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (IsWaylandSession()) {
            // The desktop offers its clipboard only to the program with the focus: what it
            // holds is known again now.
            Edit_Click();
        }
        Form_Activate();
    } else if (event->type() == QEvent::WindowStateChange && !isMinimized()) {
        Form_Resize();
    }
}

void Form1::Form_Activate() {
    if (settings_.MagChanged != 1) {
        return;
    }
    // Cleared first: the message about a failed reload activates this window again.
    settings_.MagChanged = 0;
    if (settings_.ImageSource == ImageSource::File) {
        QString error;
        if (!LoadImage(&error)) {
            // The measurements divide by the new magnification, so the picture must be
            // shown at it: the one kept in memory is shown again before the user is told.
            input_->ShowKeptAgain();
            ReportReloadFailure(error, true);
        }
    } else if (settings_.ImageSource == ImageSource::Clipboard && !input_->KeptOnly()) {
        // A picture whose owner has left the clipboard cannot be pasted again.
        if (!PasteImage()) {
            input_->ShowKeptAgain();
        }
    } else {
        input_->ShowKeptAgain(); // a dropped picture (none at all shows nothing)
    }
}

void Form1::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
    Form_Terminate();
}

void Form1::Form_Unload() {
    if (settings_.SourceAppEnabled == 1) {
        platform_.messages.ShowMessage(this, QStringLiteral("Please close the source app."));
        // The source application may be gone already; closing goes on regardless.
        platform_.desktop.ActivateTask(settings_.SourceAppTaskId);
    }
}

void Form1::Form_Terminate() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != this && widget->isVisible()) {
            widget->close();
        }
    }
}

void Form1::End_Click() {
    close();
}

void Form1::Edit_Click() {
    paste->setEnabled(platform_.clipboard.HasBitmap());
}

void Form1::mnuDOPT_Click() {
    Redraw();
    ShowOptionsDialog();
    ShowStatus();
}

void Form1::ShowOptionsDialog() {
    frmOPT dialog(settings_, platform_, this);
    dialog.exec();
    // "&Save" and "&OK" give all five line shapes the chosen width; "&Cancel" leaves it.
    Picture2->SetLineWidth(settings_.LineWidth);
    // A moved magnification bar shows the picture again now, not only when the window
    // manager happens to activate this window.
    Form_Activate();
}

void Form1::Picture2_MouseUp(int Button, int Shift, float X, float Y) {
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    if (Button == kLeftButton) {
        return;
    }
    Rpaste->setEnabled(platform_.clipboard.HasBitmap() ||
                       platform_.clipboard.HasDeviceIndependentBitmap());
    RightClick->exec(popupAt_);
    // Every use of the pop-up menu resets the measurement in progress.
    mnuRedoraw_Click();
}

void Form1::Timer1_Timer() {
    Timer1->stop();
    platform_.desktop.FocusOwnWindow(this);
    paste_Click();
    mnuRedoraw_Click();
}

void Form1::Redraw() {
    ApplyMeasure(Measure.Redraw());
}

void Form1::mnuRedoraw_Click() {
    ApplyMeasure(Measure.RedrawImage());
}

void Form1::ShowStatus() {
    if (const auto prompt = Measure.ShowStatus()) {
        ApplyPrompt(*prompt);
    }
}

void Form1::ApplyPrompt(const StatusPrompt& prompt) {
    setWindowTitle(prompt.Caption);
    if (prompt.TransparentCursor) {
        Picture2->setCursor(Qt::BlankCursor);
    }
}

void Form1::Picture2_MouseMove(int Button, int Shift, float X, float Y) {
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    ApplyMeasure(Measure.MouseMove(X, Y, float(Picture2->width() * TwipsX()),
                                   float(Picture2->height() * TwipsY())));
}

void Form1::Picture2_MouseDown(int Button, int Shift, float X, float Y) {
    Q_UNUSED(Shift);
    ApplyMeasure(Measure.MouseDown(Button, X, Y));
}

void Form1::Picture2_DblClick() {
    ApplyMeasure(Measure.DblClick());
}

void Form1::timDC_Timer() {
    ApplyMeasure(Measure.DoubleClickTimeout());
}

void Form1::ApplyMeasure(const MeasureUpdate& update) {
    const auto place = [](LineControl& line, const std::optional<LineEnds>& ends) {
        if (ends) {
            line.SetEnds(ends->X1, ends->Y1, ends->X2, ends->Y2);
        }
    };
    place(Line1[0], update.GuideLines[0]);
    place(Line1[1], update.GuideLines[1]);
    place(Line3, update.RubberBand);
    place(Line2[0], update.FrozenLines[0]);
    place(Line2[1], update.FrozenLines[1]);
    if (update.FrozenLinesVisible) {
        Line2[0].SetVisible(*update.FrozenLinesVisible);
        Line2[1].SetVisible(*update.FrozenLinesVisible);
    }
    if (update.RubberBandVisible) {
        Line3.SetVisible(*update.RubberBandVisible);
    }
    if (update.DoubleClickTimer == TimerChange::Start) {
        timDC->start();
    } else if (update.DoubleClickTimer == TimerChange::Stop) {
        timDC->stop();
    }
    if (update.ArrowPointer) {
        Picture2->setCursor(Qt::ArrowCursor);
    }
    if (const auto& result = update.Result) {
        mnudX->setText(result->dX);
        mnudY->setText(result->dY);
        mnuDist->setText(result->Dist);
        scales_->ShowResult();
        results_->ShowResult();
    }
    if (update.ResultTooLong) {
        platform_.messages.ShowMessage(this, MeasureLogic::TooLongMessage());
    }
    if (update.SaveGroupEnabled) {
        SetSaveGroupEnabled(*update.SaveGroupEnabled);
    }
    if (update.FocusComment) {
        Text1->setFocus(Qt::OtherFocusReason);
    }
    if (update.Status) {
        ApplyPrompt(*update.Status);
    }
    aids_->MeasureChanged();
}

void Form1::LaunchSourceApp() {
    capture_->Launch(this); // a program that cannot start is reported; this one goes on
}

void Form1::mnuOpen_Click() {
    CommonDialog1.Flags = CommonDialog::ReadOnlyChecked + CommonDialog::HideReadOnly;
    if (!CommonDialog1.ShowOpen(this)) {
        return;
    }
    // A file that cannot be shown keeps the previous image, without a message.
    QString error;
    if (LoadImage(&error)) {
        marks_->NewPicture();
    }
}

void Form1::Reroad_Click() {
    QString error;
    if (!LoadImage(&error)) {
        ReportReloadFailure(error, false);
    }
}

void Form1::ReportReloadFailure(const QString& error, bool rescaled) {
    if (error == PictureInput::CancelledText()) {
        return; // the user gave up waiting: the picture shown stays, nothing to tell
    }
    platform_.messages.ShowMessage(
        this, PictureInput::ReloadFailureText(CommonDialog1.FileName, error, rescaled));
}

bool Form1::LoadImage(QString* error) {
    if (!input_->FromFile(CommonDialog1.FileName, error)) {
        return false;
    }
    for (QAction* item : {Reroad, rreroad, mnuInfo}) {
        item->setEnabled(true);
    }
    return true;
}

void Form1::paste_Click() {
    if (PasteImage()) {
        marks_->NewPicture();
    }
}

bool Form1::PasteImage() {
    if (!input_->FromClipboard()) {
        return false;
    }
    mnuInfo->setEnabled(true);
    return true;
}

void Form1::Command1_Click() {
    // Whether the data file exists is the session's to say.
    if (!records_->Ready()) {
        SetUpDataFile();
    }
    FileIO();
}

void Form1::SetUpDataFile() {
    PrepareDataFileDialog(CommonDialog2, settings_.DefaultDataPath);
    // A cancel is a cancel, also after an earlier choice whose file could not be made.
    if (!CommonDialog2.ShowSave(this) || CommonDialog2.FileName.isEmpty()) {
        return;
    }
    const DataFileOutcome made = records_->Create(CommonDialog2.FileName, settings_.DataFormat);
    ShowOutcome(made);
    if (made.Done) {
        mnuNOTEPAD->setEnabled(true);
    }
}

void Form1::FileIO() {
    // The editor started on the data file has its own copy of the text: no row goes in
    // while it runs.
    if (const std::optional<int32_t> editor = records_->EditorStillOpen()) {
        platform_.messages.ShowMessage(
            this, QStringLiteral("データファイルがまだ編集中です。メモ帳を終了してください。"),
            kApplicationTitle, MessageIcon::Exclamation);
        platform_.desktop.ActivateTask(*editor);
        return;
    }
    // Without a data file (the dialog was cancelled or the file could not be made) the
    // record stays pending; what was said about it has been said.
    if (!records_->Ready()) {
        return;
    }
    const DataFileOutcome saved =
        records_->Save(Measure.LastDist, Measure.LastDX, Measure.LastDY, Text1->text(),
                       settings_.DataFormat, scales_->Current());
    ShowOutcome(saved);
    if (!saved.Done) {
        return;
    }
    Undo->setEnabled(records_->UndoAvailable());
    if (const std::optional<MeasuredSegment>& segment = Measure.LastSegment()) {
        marks_->RowSaved(*segment, TwipsX(), TwipsY(), Text1->text());
    }
    results_->RowSaved(Text1->text());
    SetSaveGroupEnabled(false);
    if (chkAI->isChecked()) {
        // The row keeps the comment it was saved with; the next one gets the next number.
        const int caret = Text1->cursorPosition();
        Text1->setText(AutoI(Text1->text()));
        Text1->setCursorPosition(caret);
    }
}

QString Form1::AutoI(const QString& Comment) {
    return ::AutoI(Comment);
}

void Form1::ShowOutcome(const DataFileOutcome& outcome) {
    if (!outcome.Message.isEmpty()) {
        platform_.messages.ShowMessage(this, outcome.Message);
    }
}

void Form1::SetSaveGroupEnabled(bool enabled) {
    for (QAction* item : {rsave, Topen, mnurSnP, mnuSnP}) {
        item->setEnabled(enabled);
    }
    Command1->setEnabled(enabled);
}

void Form1::Text1_Change() {
    // Typed, pasted or dropped: a line break or tab never gets into the comment.
    const QString clean = WithoutControlCharacters(Text1->text());
    if (clean != Text1->text()) {
        const int caret = Text1->cursorPosition();
        Text1->setText(clean); // calls this handler again, for the length rule
        Text1->setCursorPosition(std::min(caret, int(Text1->text().size())));
        return;
    }
    if (CharacterCount(Text1->text()) > kCommentLength) {
        platform_.messages.Beep();
        Text1->setText(FirstCharacters(Text1->text(), kCommentLength));
        Text1->setCursorPosition(int(Text1->text().size()));
    }
}

void Form1::Text1_GotFocus() {
    Text1->setSelection(0, int(Text1->text().size()));
}

void Form1::Text1_KeyDown(int KeyCode, int Shift) {
    Q_UNUSED(Shift);
    if (KeyCode == kEnterKey && Command1->isEnabled()) {
        Command1_Click();
    }
}

void Form1::mnuSnP_Click() {
    Command1_Click();
    mnuRsource_Click(); // the next picture comes whatever the save did
}

void Form1::Undo_Click() {
    const DataFileOutcome undone = records_->Undo();
    if (undone.Done) {
        marks_->RowUndone();
    }
    ShowOutcome(undone);
    Undo->setEnabled(records_->UndoAvailable());
}

void Form1::mnuNOTEPAD_Click() {
    ShowOutcome(records_->OpenInEditor(SystemTextEditor()));
}

void Form1::mnuRsource_Click() {
    ApplyCapture(capture_->Capture(this));
}

void Form1::RestartSourceApp() {
    ApplyCapture(capture_->Restart(this));
}

void Form1::ApplyCapture(CaptureStep next) {
    switch (next) {
    case CaptureStep::PasteNow:
        paste_Click();
        mnuRedoraw_Click();
        break;
    case CaptureStep::PasteLater:
        // One timer: a capture while a paste is pending moves that one paste later.
        Timer1->start(settings_.NoWaitDelay);
        break;
    case CaptureStep::Restart:
        RestartSourceApp();
        break;
    case CaptureStep::EndProgram:
        close();
        break;
    case CaptureStep::Nothing:
        break;
    }
}

void Form1::mnuHelp_Click() {
    Help->ShowContents(this);
}

void Form1::mnuInfo_Click() {
    frmImageInfo dialog(settings_, CommonDialog1.FileTitle, platform_.system, this,
                        input_->Resolution());
    dialog.exec();
}

void Form1::mnuaboutLQ_Click() {
    aboutDialog dialog(platform_.system, this);
    dialog.exec();
}
