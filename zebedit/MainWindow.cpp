// The window itself: its components at their places, the wiring of their
// events to the handlers, and how actions and their messages take turns.
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <vector>

#include "ComparePanel.h"
#include "FileDialog.h"
#include "FindAllWindow.h"
#include "FindBar.h"
#include "MainWindow.h"
#include "MessageDetail.h"
#include "ProfilePanel.h"
#include "ProgramIcon.h"
#include "RecordInspector.h"
#include "TextConversion.h"
#include "core/ActionError.h"

namespace zebedit {
namespace {

// The client area below the menu bar; the constructor adds the menu bar's height when sizing the
// window.
constexpr int ClientWidth = 1009;
constexpr int ClientHeight = 689;
// The least window size. The body's minimum height subtracts both bars: 460 - 33 - 22 = 405.
constexpr int MinimumWidth = 760, MinimumHeight = 460;
// The designer's bars, and the margins of what lies between them: the
// information boxes 48 pixels from the window's top, the list and the grid
// at 112 and ending 32 pixels above its bottom, 8 pixels apart.
constexpr int ToolBarHeight = 33, StatusBarHeight = 22, BoxHeight = 50;
// These give the body layout's margins and spacing: top 48 - 33 = 15, bottom 32 - 22 = 10, and the
// gap between the boxes and the panes 112 - 48 - 50 = 14.
constexpr int BoxesTop = 48, PanesTop = 112, PanesBottomMargin = 32, LeftMargin = 10, RightMargin = 8, Gap = 8;
constexpr int ListWidth = 150, TableBoxWidth = 601, FieldBoxWidth = 225, FieldBoxGap = 7;
constexpr int GridMinimumWidth = 160, InspectorMinimumWidth = 160, SplitBarWidth = 4;

// Sets the object name and hands back the same pointer, so it can wrap a new-expression in place.
template <typename Widget>
Widget *Named(Widget *Component, const char *Name) {
    Component->setObjectName(QString::fromLatin1(Name));
    return Component;
}

// Labels are placed by absolute geometry inside their group box, with a fixed height of 17, and no
// layout manages them.
QLabel *MakeLabel(QWidget *Parent, const char *Name, const QString &Text, int Left, int Top, int Width) {
    auto *label = Named(new QLabel(Text, Parent), Name);
    label->setGeometry(Left, Top, Width, 17);
    return label;
}

// Fixed to the designer's width; tableInfoBox loosens this afterwards so it can stretch.
QGroupBox *MakeGroupBox(QWidget *Parent, const char *Name, const QString &Title, int Width) {
    auto *box = Named(new QGroupBox(Title, Parent), Name);
    box->setFixedSize(Width, BoxHeight);
    return box;
}

}  // namespace

// Order matters: components must exist before the Edit menu and the menu bar are set up, the menu
// bar's height is needed for the first size, and handlers are connected before the saved settings
// are restored.
MainWindow::MainWindow(QWidget *Parent) : QMainWindow(Parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(WindowTitle());
    setWindowIcon(ProgramIcon());
    // CustomizeWindowHint limits the frame to the buttons listed here.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("MS Sans Serif")));
    CreateComponents();
    CreateEditMenu();
    setMenuBar(mainMenu);
    // The designer's size below the menu bar at first; any size from a
    // small one up.
    resize(ClientWidth, ClientHeight + mainMenu->sizeHint().height());
    ConnectHandlers();
    RestoreSettings();
}

MainWindow::~MainWindow() {
    // Hiding ends a cell edit that is still open, and the grid writes it,
    // while the window is still whole; afterwards nothing of the dying
    // window may reach the handlers, and no waiting message is shown.
    SaveSettings();
    hide();
    gridView->disconnect(this);
    tableList->disconnect(this);
    // Dropping the queued actions also drops any message waiting in ShowMessageLater.
    actions_.Clear();
}

void MainWindow::CreateComponents() {
    toolIcons = MakeToolIcons();

    toolBar = Named(new QToolBar(this), "ToolBar1");
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, toolBar);
    toolBar->setIconSize(QSize(16, 16));
    // Each button is preceded by a separator; Enabled gives its starting state, which the window
    // changes later.
    const auto addButton = [this](const char *Name, const QIcon &Icon, const QString &Hint, bool Enabled) {
        auto *button = Named(new QToolButton(toolBar), Name);
        button->setIcon(Icon);
        button->setToolTip(Hint);
        button->setAutoRaise(true);
        button->setEnabled(Enabled);
        toolBar->addSeparator();
        toolBar->addWidget(button);
        return button;
    };
    openButton = addButton("ToolButton1", toolIcons.Open, QStringLiteral("Open Any Korvex DB"), true);
    exportButton = addButton("ToolButton4", toolIcons.Export, QStringLiteral("Save DB to XLS"), false);
    addRecordButton = addButton("ToolButton9", toolIcons.Add, QStringLiteral("Add Record"), false);
    removeRecordButton = addButton("ToolButton7", toolIcons.Remove, QStringLiteral("Remove Record"), false);
    exitButton = addButton("ToolButton5", toolIcons.Exit, QStringLiteral("Close/Exit"), true);
    readOnlyButton = addButton("ReadOnlyButton", toolIcons.ReadOnly,
                               QStringLiteral("Read-Only: show the file without changing it"), true);
    // Checkable, so its state is the read-only choice and its toggled signal carries that choice.
    readOnlyButton->setCheckable(true);
    findButton = addButton("FindButton", toolIcons.Find,
                           QStringLiteral("Find (Ctrl+F); in all tables: Ctrl+Shift+F; replace: Ctrl+H"), true);
    inspectorButton = addButton("InspectorButton", toolIcons.Inspect, QStringLiteral("Record Inspector (F4)"), true);
    inspectorButton->setCheckable(true);
    undoButton = addButton("UndoButton", toolIcons.Undo, QStringLiteral("Undo (Ctrl+Z)"), false);
    redoButton = addButton("RedoButton", toolIcons.Redo, QStringLiteral("Redo (Ctrl+Y)"), false);
    importButton = addButton("ImportButton", toolIcons.Import,
                             QStringLiteral("Import: a CSV, TSV or workbook file into the shown table"), false);
    compareButton =
        addButton("CompareButton", toolIcons.Compare,
                  QStringLiteral("Compare with another file (next difference: F7, previous: Shift+F7)"), false);
    patchButton = addButton("PatchButton", toolIcons.Patch,
                            QStringLiteral("Apply patch: a patch file's changes, all or nothing"), false);
    schemaButton =
        addButton("SchemaButton", toolIcons.Inspect,
                  QStringLiteral("Schema: the file of labels, value names and references for this file"), false);
    schemaButton->setText(QStringLiteral("Schema"));
    schemaButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    profileButton = addButton("ProfileButton", toolIcons.Inspect, QStringLiteral("Column profile (F6)"), true);
    profileButton->setText(QStringLiteral("Profile"));
    profileButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    profileButton->setCheckable(true);
    // Set last: the tool bar's own layout sets its least size as it changes.
    toolBar->setFixedHeight(ToolBarHeight);

    // Between the tool bar and the status bar: the information boxes in a
    // row, the table list and the grid area below them; the table
    // information and the grid area take what the window gains.
    auto *body = Named(new QWidget(this), "Body");
    databaseInfoBox = MakeGroupBox(body, "GroupBox1", QStringLiteral("DB Info: "), ListWidth);
    tableCountLabel = MakeLabel(databaseInfoBox, "Label2", QStringLiteral("Table Count:"), 8, 24, 138);

    tableInfoBox = MakeGroupBox(body, "GroupBox2", QStringLiteral("Table Info:"), TableBoxWidth);
    fieldCountLabel = MakeLabel(tableInfoBox, "Label4", QStringLiteral("Field Count:"), 8, 24, 110);
    recordCountLabel = MakeLabel(tableInfoBox, "Label6", QStringLiteral("Record Count:"), 120, 24, 126);
    capacityLabel = MakeLabel(tableInfoBox, "Label8", QStringLiteral("Capacity:"), 248, 24, 102);
    deletedLabel = MakeLabel(tableInfoBox, "Label1", QStringLiteral("Deleted:"), 352, 24, 102);
    // The bar counts in thousandths of the load, so a value of 500 is half done.
    loadProgress = Named(new QProgressBar(tableInfoBox), "ProgressBar1");
    loadProgress->setGeometry(456, 24, 129, 15);
    loadProgress->setTextVisible(false);
    loadProgress->setRange(0, 1000);
    loadProgress->setValue(0);
    cancelLoadButton = Named(new QToolButton(tableInfoBox), "CancelLoadButton");
    cancelLoadButton->setText(QStringLiteral("Cancel"));
    cancelLoadButton->setToolTip(QStringLiteral("Stop loading the table (Esc)"));
    // Hidden until a load runs; ArrangeTableInfo reserves room for it only while it is visible.
    cancelLoadButton->setVisible(false);

    // Narrower than the designer's, but wide enough for the table
    // information with every count at its widest.
    tableInfoBox->setMinimumWidth(TableInfoMinimumWidth());
    // Undoes the maximum set by setFixedSize, so the stretch factor in the boxes row can widen
    // this box.
    tableInfoBox->setMaximumWidth(QWIDGETSIZE_MAX);

    fieldInfoBox = MakeGroupBox(body, "GroupBox3", QStringLiteral("Fieald Info:"), FieldBoxWidth);
    fieldSizeLabel = MakeLabel(fieldInfoBox, "Label3", QStringLiteral("Size:"), 10, 24, 62);
    fieldTypeLabel = MakeLabel(fieldInfoBox, "Label9", QStringLiteral("Type:"), 74, 24, 145);

    tableList = Named(new QListWidget(body), "ListBox1");
    tableList->setFixedWidth(ListWidth);
    tableList->setSelectionMode(QAbstractItemView::SingleSelection);
    tableList->setSortingEnabled(false);

    gridSplitter = Named(new QSplitter(Qt::Horizontal, body), "GridSplitter");
    gridSplitter->setChildrenCollapsible(false);
    gridSplitter->setHandleWidth(SplitBarWidth);
    gridSplitter->setOpaqueResize(true);  // the grid follows the bar as it is dragged
    // The grid column puts the find bar above the grid. The grid gets stretch 1, so the bar keeps
    // its own height.
    auto *gridColumn = new QWidget(gridSplitter);
    gridColumn->setMinimumWidth(GridMinimumWidth);
    gridView = Named(new GridView(gridColumn), "StringGrid1");
    gridView->setEnabled(false);

    findBar = new FindBar(gridColumn);
    findBar->hide();
    auto *column = new QVBoxLayout(gridColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(findBar);
    column->addWidget(gridView, 1);
    findAllWindow = new FindAllWindow(this);
    findAllWindow->hide();
    recordInspector = new RecordInspector(gridSplitter);
    recordInspector->setMinimumWidth(InspectorMinimumWidth);
    recordInspector->hide();
    gridSplitter->addWidget(gridColumn);
    gridSplitter->addWidget(recordInspector);
    // The grid takes what the window gains; the inspector keeps its width.
    gridSplitter->setStretchFactor(0, 1);
    gridSplitter->setStretchFactor(1, 0);
    comparePanel = new ComparePanel(this);
    comparePanel->hide();
    profilePanel = new ProfilePanel(this);
    profilePanel->hide();

    statusBar = Named(new QStatusBar(this), "StatusBar1");
    statusBar->setFixedHeight(StatusBarHeight);
    statusBar->setSizeGripEnabled(false);
    statusPanel = Named(new QLabel(statusBar), "StatusBar1Panel");
    statusBar->addWidget(statusPanel, 1);
    layoutWarningPanel = Named(new QLabel(statusBar), "LayoutWarningPanel");
    layoutWarningPanel->hide();
    // Permanent widgets sit at the right end of the status bar; the message panel takes the
    // remaining width.
    statusBar->addPermanentWidget(layoutWarningPanel);
    shownRecordsPanel = Named(new QLabel(statusBar), "RecordsPanel");
    statusBar->addPermanentWidget(shownRecordsPanel);

    auto *boxes = new QHBoxLayout;
    boxes->setSpacing(0);
    boxes->addWidget(databaseInfoBox);
    boxes->addSpacing(Gap);
    boxes->addWidget(tableInfoBox, 1);
    boxes->addSpacing(FieldBoxGap);
    boxes->addWidget(fieldInfoBox);
    auto *panes = new QHBoxLayout;
    panes->setSpacing(0);
    panes->addWidget(tableList);
    panes->addSpacing(Gap);
    panes->addWidget(gridSplitter, 1);
    auto *rows = new QVBoxLayout(body);
    // The bars already take their own height, so only the rest of each designer margin is set
    // here.
    rows->setContentsMargins(LeftMargin, BoxesTop - ToolBarHeight, RightMargin, PanesBottomMargin - StatusBarHeight);
    rows->setSpacing(PanesTop - BoxesTop - BoxHeight);
    rows->addLayout(boxes);
    rows->addLayout(panes, 1);
    body->setMinimumSize(MinimumWidth, MinimumHeight - ToolBarHeight - StatusBarHeight);
    setCentralWidget(body);
    setStatusBar(statusBar);

    // The open dialog is created once and reused, restricted to choosing an existing file of the
    // database types.
    openDialog = Named(new QFileDialog(this), "OpenDialog1");
    MakeChooseOnly(*openDialog);
    openDialog->setNameFilter(DatabaseFilter());
}

namespace {

// The table information's designer places: the four labels and the bar.
constexpr int TableLabelLefts[] = {8, 120, 248, 352};
constexpr int TableBarLeft = 456, TableInfoGap = 8, TableBarMinimum = 16;
// The bar ends where the designer's did, 16 pixels inside the box.
constexpr int TableInfoRightMargin = 16;

}  // namespace

// Measures each label with its widest count at the labels' font, then adds the left margin, an
// 8-pixel gap after each label, the bar's least width and the right margin. Four labels of 100
// pixels each give 8 + 4 × 108 + 16 + 16 = 472.
int MainWindow::TableInfoMinimumWidth() const {
    // A table's counts are 16-bit words: at most five digits.
    int width = TableLabelLefts[0];
    for (const char *text : {"Field Count: 65535", "Record Count: 65535", "Capacity: 65535", "Deleted: 65535"}) {
        QLabel probe(QString::fromLatin1(text));
        // The probe takes the real label's font, so its measured width matches what the label
        // needs.
        probe.setFont(fieldCountLabel->font());
        width += probe.sizeHint().width() + TableInfoGap;
    }
    return width + TableBarMinimum + TableInfoRightMargin;
}

// The first pass keeps each designer left unless the previous label's right edge plus the gap lies
// further right; with "Record Count" ending at 260, Capacity moves from 248 to 268. If the bar
// then gets under 16 pixels, a packed pass lays everything end to end.
void MainWindow::ArrangeTableInfo() {
    // The designer's places, moved right where a longer text needs room;
    // where the box is too narrow for those, one after another from the left.
    QLabel *const labels[] = {fieldCountLabel, recordCountLabel, capacityLabel, deletedLabel};
    cancelLoadButton->adjustSize();
    // The 4 pixels match the gap the button is placed at after the bar.
    const int cancelWidth = cancelLoadButton->isVisible() ? cancelLoadButton->width() + 4 : 0;
    const auto place = [&](bool Packed) {
        std::vector<QRect> places;
        int right = 0;
        for (size_t i = 0; i < std::size(labels); ++i) {
            const int left = Packed ? (i == 0 ? TableLabelLefts[0] : right + TableInfoGap)
                                    : std::max(TableLabelLefts[i], right + TableInfoGap);
            places.emplace_back(left, labels[i]->y(), labels[i]->sizeHint().width(), labels[i]->height());
            // QRect::right is left + width - 1, so the next free pixel is one past it.
            right = places.back().right() + 1;
        }
        const int barLeft = Packed ? right + TableInfoGap : std::max(TableBarLeft, right + TableInfoGap);
        places.emplace_back(barLeft, loadProgress->y(),
                            tableInfoBox->width() - TableInfoRightMargin - barLeft - cancelWidth,
                            loadProgress->height());
        return places;
    };
    std::vector<QRect> places = place(false);
    // The packed pass is tried only when the designer places leave the bar too narrow.
    if (places.back().width() < TableBarMinimum) places = place(true);
    for (size_t i = 0; i < std::size(labels); ++i) labels[i]->setGeometry(places[i]);
    QRect bar = places.back();
    // The bar is clamped to at least 16 pixels even when packing still leaves less.
    bar.setWidth(std::max(bar.width(), TableBarMinimum));
    loadProgress->setGeometry(bar);
    cancelLoadButton->move(loadProgress->geometry().right() + 4, loadProgress->y() - 3);
}

// Wires every component's signals to the handlers. Handlers that change data while a widget is
// still inside its own signal are queued through PostAction rather than run at once.
void MainWindow::ConnectHandlers() {
    connect(openButton, &QToolButton::clicked, this, &MainWindow::OpenButtonClick);
    connect(exportButton, &QToolButton::clicked, this, &MainWindow::ExportButtonClick);
    connect(addRecordButton, &QToolButton::clicked, this, &MainWindow::AddRecordButtonClick);
    connect(removeRecordButton, &QToolButton::clicked, this, &MainWindow::RemoveRecordButtonClick);
    connect(exitButton, &QToolButton::clicked, this, &MainWindow::ExitButtonClick);
    // After the button's own signal: unlocking a damaged file asks first.
    connect(readOnlyButton, &QToolButton::toggled, this,
            [this](bool Checked) { PostAction([this, Checked] { ChooseReadOnly(Checked); }); });
    connect(gridView, &GridView::CellTextEdited, this, &MainWindow::GridCellTextEdited);
    connect(gridView, &GridView::CellClicked, this, &MainWindow::GridCellClicked);
    connect(gridView, &GridView::CellEditCancelled, this, [this](int Record, int Field) {
        // The step is named now, while the edit is still the open one; it
        // is taken back once the editor has closed.
        const std::string step = EditStepKey(Field, Record);
        PostAction([this, step] { CancelCellEdit(step); });
    });
    connect(gridView, &GridView::TypedWhileReadOnly, this, [this] {
        ShowStatus(QStringLiteral("Read-only: nothing is written. The padlock unlocks the file for editing."));
    });

    // Find, filter, replace and the inspector.
    connect(findButton, &QToolButton::clicked, this, &MainWindow::OpenFindBar);
    connect(inspectorButton, &QToolButton::clicked, this, &MainWindow::ToggleInspector);
    connect(findBar, &FindBar::SearchChanged, this, [this] { UpdateMatches(true); });
    connect(findBar, &FindBar::NextRequested, this, &MainWindow::FindNext);
    connect(findBar, &FindBar::PreviousRequested, this, &MainWindow::FindPrevious);
    connect(findBar, &FindBar::Closed, this, &MainWindow::CloseFindBar);
    connect(&gridView->Filters(), &FilterHeader::FilterEdited, this, [this] { ApplyFilters(); });
    connect(gridView, &GridView::ColumnMenuRequested, this, &MainWindow::ShowColumnMenu);
    // A custom menu policy makes the viewport emit customContextMenuRequested instead of showing a
    // default menu.
    gridView->viewport()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridView->viewport(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) { ShowCellMenu(gridView->viewport()->mapToGlobal(At)); });
    connect(gridView->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] { UpdateMatches(false); });
    connect(findAllWindow, &FindAllWindow::SearchRequested, this, [this] { RunAction([this] { SearchAllTables(); }); });
    connect(findAllWindow, &FindAllWindow::HitChosen, this,
            [this](int Table, int Record, int Field) { RunAction([=, this] { ShowHit(Table, Record, Field); }); });
    connect(gridView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &Current) {
        if (Current.isValid()) ShowFieldInfo(gridView->Grid().RecordOfRow(Current.row()), Current.column());
        if (recordInspector->isVisible()) {
            // Within the same record, the inspector only moves its selection. Any other record is
            // reloaded later through PostAction, outside the selection change.
            if (Current.isValid() && gridView->Grid().RecordOfRow(Current.row()) == recordInspector->ShownRecord())
                recordInspector->SelectField(Current.column());
            else PostAction([this] { UpdateInspector(); });
        }
    });
    connect(recordInspector, &RecordInspector::FieldSelected, this, [this](int Field) {
        const QModelIndex current = gridView->currentIndex();
        if (current.isValid()) gridView->setCurrentIndex(gridView->Grid().index(current.row(), Field));
    });
    connect(recordInspector->FloatButton, &QToolButton::clicked, this,
            [this] { SetInspectorFloating(!inspectorFloating_); });
    connect(gridSplitter, &QSplitter::splitterMoved, this,
            [this] { inspectorWidth_ = gridSplitter->sizes().value(1, inspectorWidth_); });
    // The table information's labels are placed for the box's width.
    tableInfoBox->installEventFilter(this);

    const auto shortcut = [this](const QKeySequence &Keys, void (MainWindow::*Handler)()) {
        // Each shortcut is parented to the window, so it lives as long as the window and fires
        // anywhere inside it.
        connect(new QShortcut(Keys, this), &QShortcut::activated, this, Handler);
    };
    shortcut(QKeySequence::Open, &MainWindow::OpenButtonClick);
    // The edit commands' keys are the Edit menu's (CreateEditMenu).
    shortcut(QKeySequence(Qt::Key_F4), &MainWindow::ToggleInspector);
    // From a cell's editor: once its key event is over, as the editor closes.
    connect(gridView, &GridView::FillRequested, this, [this](const QString &Text) {
        PostAction([this, text = Text.toStdString()] { FillSelectionWith(text); });
    });
    connect(undoButton, &QToolButton::clicked, this, &MainWindow::UndoChange);
    connect(redoButton, &QToolButton::clicked, this, &MainWindow::RedoChange);
    connect(importButton, &QToolButton::clicked, this, &MainWindow::ImportData);
    connect(compareButton, &QToolButton::clicked, this, &MainWindow::CompareWithFile);
    connect(patchButton, &QToolButton::clicked, this, &MainWindow::ApplyPatch);
    connect(schemaButton, &QToolButton::clicked, this, &MainWindow::ChooseSchemaFile);
    shortcut(QKeySequence(Qt::Key_F12), &MainWindow::FollowReference);
    shortcut(QKeySequence(Qt::Key_F6), &MainWindow::ToggleProfile);
    connect(profileButton, &QToolButton::clicked, this, &MainWindow::ToggleProfile);
    // This second connection to currentChanged runs alongside the earlier one, so the profile
    // follows the current cell too.
    connect(gridView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateProfile(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), &MainWindow::GoBackFromReference);
    connect(gridView, &GridView::ControlClickCell, this, [this] { FollowReference(); });
    connect(recordInspector, &RecordInspector::ReferenceChosen, this, &MainWindow::ShowReferringCell);
    // A box changes inside its own signal: the write waits until that is over.
    connect(recordInspector, &RecordInspector::FlagToggled, this, [this](int Field, int Bit, bool On) {
        PostAction([this, Field, Bit, On] { ToggleFlag(Field, Bit, On); });
    });
    shortcut(QKeySequence(Qt::Key_F7), &MainWindow::NextDifference);
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7), &MainWindow::PreviousDifference);
    connect(comparePanel->NextButton, &QPushButton::clicked, this, &MainWindow::NextDifference);
    connect(comparePanel->PreviousButton, &QPushButton::clicked, this, &MainWindow::PreviousDifference);
    connect(comparePanel->CopyValueButton, &QPushButton::clicked, this, &MainWindow::CopyValueFromOther);
    connect(comparePanel->CopyRecordButton, &QPushButton::clicked, this, &MainWindow::CopyRecordFromOther);
    connect(comparePanel->CloseButton, &QPushButton::clicked, this, &MainWindow::CloseComparison);
    connect(comparePanel, &ComparePanel::CellChosen, this, &MainWindow::ShowDifferenceLine);

    // A table loads when the selection changes (by mouse or keyboard) and
    // when the user clicks the table that is already selected. The load
    // runs once the selection change is over, never inside it.
    tableList->viewport()->installEventFilter(this);
    // A mouse press that changes the selection loads here and marks the change, so the click that
    // follows does not load again. A keyboard change has no press flag and loads here alone.
    connect(tableList, &QListWidget::itemSelectionChanged, this, [this] {
        if (listPressed_) listSelectionChangedByPress_ = true;
        // A selection that becomes empty loads nothing.
        if (SelectedTableIndex() >= 0) TableListClick();
    });
    connect(tableList, &QListWidget::itemClicked, this, [this] {
        const bool alreadyLoaded = listSelectionChangedByPress_;
        listPressed_ = listSelectionChangedByPress_ = false;
        // A click on the already selected table changes no selection, so it loads here. For
        // example, pressing the selected row leaves the flag false, and the click reloads the
        // table.
        if (!alreadyLoaded) TableListClick();
    });
}

// The press flags are set before the list handles the press, so the selection change that follows
// can see them.
bool MainWindow::eventFilter(QObject *Watched, QEvent *Event) {
    if (Watched == tableList->viewport() && Event->type() == QEvent::MouseButtonPress) {
        listPressed_ = true;
        listSelectionChangedByPress_ = false;
    }
    if (Watched == tableInfoBox && Event->type() == QEvent::Resize) ArrangeTableInfo();
    // The event is always passed on; this filter only watches and never consumes an event.
    return QMainWindow::eventFilter(Watched, Event);
}

// Actions and messages ---------------------------------------------------------

void MainWindow::RunAction(const std::function<void()> &Work) {
    // An ActionError is shown as a user-facing error. Any other exception is shown as a critical
    // message under the window's title. Both are queued rather than shown inside the action.
    actions_.RunNow([this, &Work] {
        try {
            Work();
        } catch (const zebtable::ActionError &Error) {
            ShowError(QString::fromUtf8(Error.what()));
        } catch (const std::exception &Error) {
            // Anything else is a fault of the program, reported as such.
            ShowMessageLater(QString::fromLocal8Bit(Error.what()), windowTitle(), QMessageBox::Critical);
        }
    });
}

void MainWindow::PostAction(std::function<void()> Work) {
    // The queued work runs later through RunAction, so posted actions catch errors exactly as
    // immediate ones do.
    actions_.Post([this, work = std::move(Work)] { RunAction(work); });
}

void MainWindow::ShowMessageLater(const QString &Text, const QString &Caption, QMessageBox::Icon Icon,
                                  const QString &Detail) {
    const std::pair<QString, QString> key(Text, Caption);
    // A message with the same text and caption already waiting is not queued twice, so a burst of
    // equal errors shows one box.
    if (std::find(waitingMessages_.begin(), waitingMessages_.end(), key) != waitingMessages_.end()) return;
    waitingMessages_.push_back(key);
    actions_.Post([this, key, Icon, Detail] {
        // The key is removed before the box opens, so an equal message raised while this box is
        // open queues again.
        waitingMessages_.erase(std::find(waitingMessages_.begin(), waitingMessages_.end(), key));
        const ActionQueue::Scope showing(actions_);
        QMessageBox box(Icon, key.second, key.first, QMessageBox::Ok, this);
        SetMessageDetail(box, Detail);
        RunDialog(box);
    });
}

void MainWindow::ShowError(const QString &Text) {
    ShowMessageLater(Text, Caption(zebtable::messages::ErrorCaption), QMessageBox::Critical);
}

bool MainWindow::Confirm(const QString &Text) {
    QMessageBox box(QMessageBox::Question, Caption(zebtable::messages::ConfirmCaption), Text,
                    QMessageBox::Yes | QMessageBox::No, this);
    // The answer is yes only when the dialog returns the Yes button; any other result counts as
    // no.
    return RunDialog(box) == QMessageBox::Yes;
}

void MainWindow::ExitButtonClick() { close(); }

}  // namespace zebedit
