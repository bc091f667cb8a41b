// The window itself: its components at their places, the wiring of their
// events to the handlers, and how actions and their messages take turns.
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QHeaderView>
#include <QShortcut>
#include <QToolButton>
#include <algorithm>

#include "ActionError.h"
#include "Unit1.h"
#include "Unit1_FileDialog.h"
#include "Unit1_ComparePanel.h"
#include "Unit1_FindAll.h"
#include "Unit1_FindBar.h"
#include "Unit1_Inspector.h"
#include "Unit1_SplitHandle.h"
#include "Unit1_ProfilePanel.h"
#include "Unit1_Text.h"

namespace zebedit {
namespace {

// The designer's client size. The toolbar and status bar widths are taken from it.
constexpr int ClientWidth = 1009;
constexpr int ClientHeight = 689;
constexpr int MinimumWidth = 760, MinimumHeight = 460;

// Sets the object name and returns the same pointer, so a component is created and named in one
// expression.
template <typename Widget>
Widget *Named(Widget *Component, const char *Name) {
    Component->setObjectName(QString::fromLatin1(Name));
    return Component;
}

// Every label is placed at a fixed height of 17 pixels, inside its parent's coordinates.
QLabel *MakeLabel(QWidget *Parent, const char *Name, const QString &Text, int Left, int Top, int Width) {
    auto *label = Named(new QLabel(Text, Parent), Name);
    label->setGeometry(Left, Top, Width, 17);
    return label;
}

QGroupBox *MakeGroupBox(QWidget *Parent, const char *Name, const QString &Title, QRect Place) {
    auto *box = Named(new QGroupBox(Title, Parent), Name);
    box->setGeometry(Place);
    return box;
}

}  // namespace

// Each ActionScope holds busy_ raised while it lives. Only when the outermost scope ends does the
// count reach 0 and queued work get scheduled, so anything posted during an action waits until it
// is over. This also happens when the action threw, since the scope ends on unwinding.
ActionScope::~ActionScope() {
    if (--form_.busy_ == 0) form_.SchedulePending();
}

// The order matters. The components must exist before ConnectHandlers wires them and ArrangeWindow
// places them. The saved settings are applied last, once everything they touch exists.
TForm1::TForm1(QWidget *Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(WindowTitle());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("MS Sans Serif")));
    // The designer's size at first; any size from a small one up.
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(ClientWidth, ClientHeight);
    CreateComponents();
    ConnectHandlers();
    ArrangeWindow();
    RestoreSettings();
}

TForm1::~TForm1() {
    // Hiding ends a cell edit that is still open, and the grid writes it,
    // while the window is still whole; afterwards nothing of the dying
    // window may reach the handlers, and no waiting message is shown.
    SaveSettings();
    hide();
    // Only these two sources are cut off here. They are the ones that can still signal while the
    // window hides or is torn down.
    StringGrid1->disconnect(this);
    ListBox1->disconnect(this);
    // Dropping the queue means a RunPending call that is already queued finds nothing to run.
    pending_.clear();
}

// Every place here is in the coordinates of the designer's 1009 by 689 client area. Each component
// is parented to the window or to a group box, which owns it.
void TForm1::CreateComponents() {
    ImageList1 = MakeImageList();

    ToolBar1 = Named(new QToolBar(this), "ToolBar1");
    ToolBar1->setGeometry(0, 0, ClientWidth, 33);
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    // Each button is preceded by a separator. Its enabled state is set as it is made and may be
    // changed later by other handlers.
    const auto addButton = [this](const char *Name, const QIcon &Icon, const QString &Hint, bool Enabled) {
        auto *button = Named(new QToolButton(ToolBar1), Name);
        button->setIcon(Icon);
        button->setToolTip(Hint);
        button->setAutoRaise(true);
        button->setEnabled(Enabled);
        ToolBar1->addSeparator();
        ToolBar1->addWidget(button);
        return button;
    };
    ToolButton1 = addButton("ToolButton1", ImageList1.Open, QStringLiteral("Open Any Korvex DB"), true);
    ToolButton4 = addButton("ToolButton4", ImageList1.Export, QStringLiteral("Save DB to XLS"), false);
    ToolButton9 = addButton("ToolButton9", ImageList1.Add, QStringLiteral("Add Record"), false);
    ToolButton7 = addButton("ToolButton7", ImageList1.Remove, QStringLiteral("Remove Record"), false);
    ToolButton5 = addButton("ToolButton5", ImageList1.Exit, QStringLiteral("Close/Exit"), true);
    ReadOnlyButton = addButton("ReadOnlyButton", ImageList1.ReadOnly,
                               QStringLiteral("Read-Only: show the file without changing it"), true);
    ReadOnlyButton->setCheckable(true);
    FindButton = addButton("FindButton", ImageList1.Find, QStringLiteral("Find (Ctrl+F); in all tables: Ctrl+Shift+F; replace: Ctrl+H"), true);
    InspectorButton = addButton("InspectorButton", ImageList1.Inspect, QStringLiteral("Record Inspector (F4)"), true);
    InspectorButton->setCheckable(true);
    UndoButton = addButton("UndoButton", ImageList1.Undo, QStringLiteral("Undo (Ctrl+Z)"), false);
    RedoButton = addButton("RedoButton", ImageList1.Redo, QStringLiteral("Redo (Ctrl+Y)"), false);
    ImportButton = addButton("ImportButton", ImageList1.Import,
                             QStringLiteral("Import: a CSV, TSV or workbook file into the shown table"), false);
    CompareButton = addButton("CompareButton", ImageList1.Compare,
                              QStringLiteral("Compare with another file (next difference: F7, previous: Shift+F7)"), false);
    PatchButton = addButton("PatchButton", ImageList1.Patch, QStringLiteral("Apply patch: a patch file's changes, all or nothing"), false);
    SchemaButton = addButton("SchemaButton", ImageList1.Inspect,
                             QStringLiteral("Schema: the file of labels, value names and references for this file"), false);
    SchemaButton->setText(QStringLiteral("Schema"));
    SchemaButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ProfileButton = addButton("ProfileButton", ImageList1.Inspect, QStringLiteral("Column profile (F6)"), true);
    ProfileButton->setText(QStringLiteral("Profile"));
    ProfileButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ProfileButton->setCheckable(true);

    GroupBox1 = MakeGroupBox(this, "GroupBox1", QStringLiteral("DB Info: "), {10, 48, 150, 50});
    Label2 = MakeLabel(GroupBox1, "Label2", QStringLiteral("Table Count:"), 8, 24, 138);

    GroupBox2 = MakeGroupBox(this, "GroupBox2", QStringLiteral("Table Info:"), {168, 48, 601, 50});
    Label4 = MakeLabel(GroupBox2, "Label4", QStringLiteral("Field Count:"), 8, 24, 110);
    Label6 = MakeLabel(GroupBox2, "Label6", QStringLiteral("Record Count:"), 120, 24, 126);
    Label8 = MakeLabel(GroupBox2, "Label8", QStringLiteral("Capacity:"), 248, 24, 102);
    Label1 = MakeLabel(GroupBox2, "Label1", QStringLiteral("Deleted:"), 352, 24, 102);
    ProgressBar1 = Named(new QProgressBar(GroupBox2), "ProgressBar1");
    ProgressBar1->setGeometry(456, 24, 129, 15);
    ProgressBar1->setTextVisible(false);
    // The bar counts from 0 to 1000, so one step is a tenth of a percent.
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(0);
    CancelLoadButton = Named(new QToolButton(GroupBox2), "CancelLoadButton");
    CancelLoadButton->setText(QStringLiteral("Cancel"));
    CancelLoadButton->setToolTip(QStringLiteral("Stop loading the table (Esc)"));
    // It starts hidden. ArrangeTableInfo leaves room for it beside the bar only while it is
    // visible.
    CancelLoadButton->setVisible(false);

    GroupBox3 = MakeGroupBox(this, "GroupBox3", QStringLiteral("Fieald Info:"), {776, 48, 225, 50});
    Label3 = MakeLabel(GroupBox3, "Label3", QStringLiteral("Size:"), 10, 24, 62);
    Label9 = MakeLabel(GroupBox3, "Label9", QStringLiteral("Type:"), 74, 24, 145);

    ListBox1 = Named(new QListWidget(this), "ListBox1");
    ListBox1->setGeometry(10, 112, 150, 545);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setSortingEnabled(false);

    StringGrid1 = Named(new StringGridView(this), "StringGrid1");
    StringGrid1->setGeometry(168, 112, 833, 545);
    StringGrid1->setEnabled(false);
    StringGrid1->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);

    // The panels are created once and hidden. The handlers show them when needed.
    FindBar1 = new FindBar(this);
    FindBar1->hide();
    FindAllWindow1 = new FindAllWindow(this);
    FindAllWindow1->hide();
    Inspector1 = new RecordInspector(this);
    Inspector1->hide();
    ComparePanel1 = new ComparePanel(this);
    ComparePanel1->hide();
    InspectorHandle = new SplitHandle(this);
    InspectorHandle->hide();
    ProfilePanel1 = new ProfilePanel(this);
    ProfilePanel1->hide();

    StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
    // The status bar sits on the last 22 pixels of the client height: 689 - 22 = 667.
    StatusBar1->setGeometry(0, ClientHeight - 22, ClientWidth, 22);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1Panel = Named(new QLabel(StatusBar1), "StatusBar1Panel");
    StatusBar1->addWidget(StatusBar1Panel, 1);
    RecordsPanel = Named(new QLabel(StatusBar1), "RecordsPanel");
    StatusBar1->addPermanentWidget(RecordsPanel);

    OpenDialog1 = Named(new QFileDialog(this), "OpenDialog1");
    MakeChooseOnly(*OpenDialog1);
    OpenDialog1->setNameFilter(DatabaseFilter());
}

// Each label takes its text's width and starts at least 8 pixels after the previous one ends. For
// example, if Label4 at x 8 needs 130 pixels, it ends at 138, and Label6 moves from 120 to 146.
void TForm1::ArrangeTableInfo() {
    // The designer's places, moved right where a longer text needs room.
    constexpr int Gap = 8;
    int right = 0;
    for (QLabel *label : {Label4, Label6, Label8, Label1}) {
        const int left = std::max(label->x(), right + Gap);
        label->setGeometry(left, label->y(), label->sizeHint().width(), label->height());
        right = left + label->width();
    }
    const int barLeft = std::max(456, right + Gap);
    // The bar ends where the designer's did, 16 pixels inside the box.
    constexpr int RightMargin = 16;
    // With the designer's box width of 601 this is 601 - 16 - 456 = 129, the designer's bar width.
    const int available = GroupBox2->width() - RightMargin - barLeft;
    CancelLoadButton->adjustSize();
    // While the cancel button shows, the bar gives up its width plus a 4-pixel gap. The bar never
    // gets narrower than 16 pixels.
    const int cancelWidth = CancelLoadButton->isVisible() ? CancelLoadButton->width() + 4 : 0;
    ProgressBar1->setGeometry(barLeft, ProgressBar1->y(), std::max(available - cancelWidth, 16), ProgressBar1->height());
    // The button sits 4 pixels right of the bar's end and 3 pixels higher, to centre its taller
    // face on the bar.
    CancelLoadButton->move(ProgressBar1->geometry().right() + 4, ProgressBar1->y() - 3);
}

// Most handlers are plain member slots. Those that write, or that fire inside another widget's
// signal, go through PostAction or RunAction, so they run as one action and never while another is
// running.
void TForm1::ConnectHandlers() {
    connect(ToolButton1, &QToolButton::clicked, this, &TForm1::ToolButton1Click);
    connect(ToolButton4, &QToolButton::clicked, this, &TForm1::ToolButton4Click);
    connect(ToolButton9, &QToolButton::clicked, this, &TForm1::ToolButton9Click);
    connect(ToolButton7, &QToolButton::clicked, this, &TForm1::ToolButton7Click);
    connect(ToolButton5, &QToolButton::clicked, this, &TForm1::ToolButton5Click);
    // After the button's own signal: unlocking a damaged file asks first.
    connect(ReadOnlyButton, &QToolButton::toggled, this, [this](bool Checked) { PostAction([this, Checked] { ChooseReadOnly(Checked); }); });
    connect(StringGrid1, &StringGridView::SetEditText, this, &TForm1::StringGrid1SetEditText);
    connect(StringGrid1, &StringGridView::ClickCell, this, &TForm1::StringGrid1ClickCell);
    connect(StringGrid1, &StringGridView::EditCancelled, this, [this](int ACol, int ARow) {
        // The step is named now, while the edit is still the open one; it
        // is taken back once the editor has closed.
        const std::string step = EditStepKey(ACol - 1, RecordOfGridRow(ARow));
        PostAction([this, step] { CancelCellEdit(step); });
    });
    connect(StringGrid1, &StringGridView::TypedWhileReadOnly, this, [this] {
        ShowStatus(QStringLiteral("Read-only: nothing is written. The padlock unlocks the file for editing."));
    });

    // Find, filter, replace and the inspector.
    connect(FindButton, &QToolButton::clicked, this, &TForm1::OpenFindBar);
    connect(InspectorButton, &QToolButton::clicked, this, &TForm1::ToggleInspector);
    connect(FindBar1, &FindBar::SearchChanged, this, [this] { UpdateMatches(true); });
    connect(FindBar1, &FindBar::NextRequested, this, &TForm1::FindNext);
    connect(FindBar1, &FindBar::PreviousRequested, this, &TForm1::FindPrevious);
    connect(FindBar1, &FindBar::Closed, this, &TForm1::CloseFindBar);
    connect(&StringGrid1->Filters(), &FilterHeader::FilterEdited, this, [this] { ApplyFilters(); });
    connect(StringGrid1->horizontalHeader(), &QWidget::customContextMenuRequested, this, &TForm1::ShowColumnMenu);
    connect(StringGrid1->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this] { UpdateMatches(false); });
    connect(FindAllWindow1, &FindAllWindow::SearchRequested, this, [this] { RunAction([this] { SearchAllTables(); }); });
    connect(FindAllWindow1, &FindAllWindow::HitChosen, this,
            [this](int Table, int Record, int Field) { RunAction([=, this] { ShowHit(Table, Record, Field); }); });
    // The model index counts from 0 without the header row and column, so 1 is added to each to
    // get grid coordinates. If the inspector already shows the new cell's record, it only moves to
    // the field. Otherwise a full refresh is posted to run after this signal.
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &Current) {
        if (Current.isValid()) ShowFieldInfo(Current.row() + 1, Current.column() + 1);
        if (Inspector1->isVisible()) {
            if (Current.isValid() && StringGrid1->Grid().RecordOfRow(Current.row()) == Inspector1->ShownRecord())
                Inspector1->SelectField(Current.column());
            else
                PostAction([this] { UpdateInspector(); });
        }
    });
    // Moving the grid's current cell fires currentChanged again. That handler then finds the same
    // record and only selects the field in the inspector, so the two do not loop.
    connect(Inspector1, &RecordInspector::FieldSelected, this, [this](int Field) {
        const QModelIndex current = StringGrid1->currentIndex();
        if (current.isValid()) StringGrid1->setCurrentIndex(StringGrid1->Grid().index(current.row(), Field));
    });
    connect(Inspector1->FloatButton, &QToolButton::clicked, this, [this] { SetInspectorFloating(!inspectorFloating_); });
    connect(InspectorHandle, &SplitHandle::Dragged, this, &TForm1::DragInspectorEdge);

    // Each shortcut is parented to the window, which owns it, and calls the handler directly.
    const auto shortcut = [this](const QKeySequence &Keys, void (TForm1::*Handler)()) {
        connect(new QShortcut(Keys, this), &QShortcut::activated, this, Handler);
    };
    shortcut(QKeySequence::Open, &TForm1::ToolButton1Click);
    shortcut(QKeySequence::Find, &TForm1::OpenFindBar);
    shortcut(QKeySequence(Qt::Key_F3), &TForm1::FindNext);
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), &TForm1::FindPrevious);
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), &TForm1::ShowFindAll);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_H), &TForm1::ReplaceCells);
    shortcut(QKeySequence(Qt::Key_F4), &TForm1::ToggleInspector);
    shortcut(QKeySequence::Undo, &TForm1::UndoChange);
    // Ctrl+Y and Ctrl+Shift+Z both redo.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), &TForm1::RedoChange);
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TForm1::RedoChange);
    shortcut(QKeySequence::Copy, &TForm1::CopyCells);
    shortcut(QKeySequence::Paste, &TForm1::PasteCells);
    connect(UndoButton, &QToolButton::clicked, this, &TForm1::UndoChange);
    connect(RedoButton, &QToolButton::clicked, this, &TForm1::RedoChange);
    connect(ImportButton, &QToolButton::clicked, this, &TForm1::ImportData);
    connect(CompareButton, &QToolButton::clicked, this, &TForm1::CompareWithFile);
    connect(PatchButton, &QToolButton::clicked, this, &TForm1::ApplyPatch);
    connect(SchemaButton, &QToolButton::clicked, this, &TForm1::ChooseSchemaFile);
    shortcut(QKeySequence(Qt::Key_F12), &TForm1::FollowReference);
    shortcut(QKeySequence(Qt::Key_F6), &TForm1::ToggleProfile);
    connect(ProfileButton, &QToolButton::clicked, this, &TForm1::ToggleProfile);
    // A second handler on the same signal. Qt calls connected slots in connection order, so the
    // profile updates after the field info and inspector.
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateProfile(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), &TForm1::GoBackFromReference);
    connect(StringGrid1, &StringGridView::ControlClickCell, this, [this] { FollowReference(); });
    connect(Inspector1, &RecordInspector::ReferenceChosen, this, &TForm1::ShowReferringCell);
    // A box changes inside its own signal: the write waits until that is over.
    connect(Inspector1, &RecordInspector::FlagToggled, this,
            [this](int Field, int Bit, bool On) { PostAction([this, Field, Bit, On] { ToggleFlag(Field, Bit, On); }); });
    shortcut(QKeySequence(Qt::Key_F7), &TForm1::NextDifference);
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7), &TForm1::PreviousDifference);
    connect(ComparePanel1->NextButton, &QPushButton::clicked, this, &TForm1::NextDifference);
    connect(ComparePanel1->PreviousButton, &QPushButton::clicked, this, &TForm1::PreviousDifference);
    connect(ComparePanel1->CopyValueButton, &QPushButton::clicked, this, &TForm1::CopyValueFromOther);
    connect(ComparePanel1->CopyRecordButton, &QPushButton::clicked, this, &TForm1::CopyRecordFromOther);
    connect(ComparePanel1->CloseButton, &QPushButton::clicked, this, &TForm1::CloseComparison);
    connect(ComparePanel1, &ComparePanel::CellChosen, this, &TForm1::ShowDifferenceLine);

    // A table loads when the selection changes (by mouse or keyboard) and
    // when the user clicks the table that is already selected. The load
    // runs once the selection change is over, never inside it.
    ListBox1->viewport()->installEventFilter(this);
    // A press on the list marks listPressed_. If the selection changes during that press, this
    // handler loads the table and sets the flag, so the click that follows does not load it a
    // second time. A keyboard change has no press, so only this handler loads. A click on the
    // table that is already selected changes nothing, so only the click handler loads.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        if (listPressed_) listSelectionChangedByPress_ = true;
        // The selection can also become empty, and then there is no table to load.
        if (SelectedTableIndex() >= 0) ListBox1Click();
    });
    connect(ListBox1, &QListWidget::itemClicked, this, [this] {
        // Both flags are reset on each click, so the next press starts from a clean state.
        const bool alreadyLoaded = listSelectionChangedByPress_;
        listPressed_ = listSelectionChangedByPress_ = false;
        if (!alreadyLoaded) ListBox1Click();
    });
}

// The filter only notes that a press began. It returns the base result, so the press still reaches
// the list.
bool TForm1::eventFilter(QObject *Watched, QEvent *Event) {
    if (Watched == ListBox1->viewport() && Event->type() == QEvent::MouseButtonPress) {
        listPressed_ = true;
        listSelectionChangedByPress_ = false;
    }
    return QWidget::eventFilter(Watched, Event);
}

// Actions and messages ---------------------------------------------------------

void TForm1::RunAction(const std::function<void()> &Work) {
    // A signal fired while an action runs is dropped, not queued. Work that must run later uses
    // PostAction instead.
    if (busy_) return;  // input reaches the window only between actions
    // The scope raises busy_ for the whole of Work and schedules queued work when it ends, even if
    // Work throws.
    ActionScope action(*this);
    try {
        Work();
    } catch (const zebtable::ActionError &Error) {
        // An ActionError carries a message meant for the user. It is queued under the error
        // caption rather than shown inside the action.
        ShowError(QString::fromUtf8(Error.what()));
    } catch (const std::exception &Error) {
        // Anything else is a fault of the program, reported as such.
        ShowMessageLater(QString::fromLocal8Bit(Error.what()), windowTitle(), QMessageBox::Critical);
    }
}

// The work is wrapped in RunAction, so it gets its own scope and error handling when its turn
// comes.
void TForm1::PostAction(std::function<void()> Work) {
    pending_.push_back([this, work = std::move(Work)] { RunAction(work); });
    SchedulePending();
}

// At most one queued RunPending call exists at a time. The queued connection makes it run from the
// event loop after the current handler returns.
void TForm1::SchedulePending() {
    if (pendingScheduled_ || pending_.empty()) return;
    pendingScheduled_ = true;
    QMetaObject::invokeMethod(this, &TForm1::RunPending, Qt::QueuedConnection);
}

void TForm1::RunPending() {
    // The flag is cleared first, so work run below can schedule another pass.
    pendingScheduled_ = false;
    // One at a time, each only when nothing else runs: a message box's own
    // event loop may call here again, and then waits for its turn.
    while (busy_ == 0 && !pending_.empty()) {
        // The entry is moved out and popped before it runs, so work that adds to pending_ does not
        // disturb it.
        auto next = std::move(pending_.front());
        pending_.pop_front();
        next();
    }
}

// A message with the same text and caption as one still waiting is dropped, even if its Detail
// differs. The key leaves the waiting list just before the box shows, so the same message can be
// queued again after that.
void TForm1::ShowMessageLater(const QString &Text, const QString &Caption, QMessageBox::Icon Icon, const QString &Detail) {
    const std::pair<QString, QString> key(Text, Caption);
    if (std::find(waitingMessages_.begin(), waitingMessages_.end(), key) != waitingMessages_.end()) return;
    waitingMessages_.push_back(key);
    pending_.push_back([this, key, Icon, Detail] {
        waitingMessages_.erase(std::find(waitingMessages_.begin(), waitingMessages_.end(), key));
        // The scope keeps busy_ raised while the box is open. Any RunPending reached from the
        // box's own event loop stops at once, and input through RunAction is ignored until the box
        // closes.
        ActionScope showing(*this);
        QMessageBox box(Icon, key.second, key.first, QMessageBox::Ok, this);
        if (!Detail.isEmpty()) box.setInformativeText(Detail);
        RunDialog(box);
    });
    SchedulePending();
}

void TForm1::ShowError(const QString &Text) {
    ShowMessageLater(Text, Caption(zebtable::messages::ErrorCaption), QMessageBox::Critical);
}

// Unlike the queued messages, this question is asked at once and waits for the answer. Only Yes
// gives true.
bool TForm1::Confirm(const QString &Text) {
    QMessageBox box(QMessageBox::Question, Caption(zebtable::messages::ConfirmCaption), Text, QMessageBox::Yes | QMessageBox::No, this);
    return RunDialog(box) == QMessageBox::Yes;
}

// Closing the window runs the usual close handling. Destroying it then saves the settings and cuts
// off the handlers.
void TForm1::ToolButton5Click() { close(); }

}  // namespace zebedit
