// MainWindow: the editor's main window. The window opens a database file,
// lists its tables, shows the chosen table's records in gridView and
// offers the commands that change them. It holds only window code: reading
// cells, checking typed text and writing it, adding and removing records and
// writing workbooks are the front-end layer's (zebtable), which reaches the
// data through the library's calls and keeps no database open between
// actions.
//
// No action starts inside another. Message boxes wait until the action that
// raised them has closed its database; a table load, which lets the window
// repaint, holds back every key and click but its own cancel key and button.
#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ActionQueue.h"
#include "ColumnLayout.h"
#include "GridView.h"
#include "ToolIcons.h"
#include "cells/CellBatch.h"
#include "changes/FileCompare.h"
#include "core/DatabaseCheck.h"
#include "history/UndoHistory.h"
#include "schema/IncomingReferences.h"
#include "schema/SchemaFile.h"

class QFileDialog;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QProgressBar;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace zebtable {
struct FieldInfo;
struct CheckReport;
enum class DataFormat;
class Session;
class TableCells;
class ValueLabels;
class IncomingReferences;
struct SchemaFile;
}  // namespace zebtable

namespace zebedit {

class ComparePanel;
class ProfilePanel;
class FindAllWindow;
class FindBar;
class RecordInspector;

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget *Parent = nullptr);
    ~MainWindow() override;

    // The window's widgets; each one's object name is its designer's name.
    // The menu bar above the tool bar, and its Edit menu of the edit
    // commands (the same handlers as their keys and buttons).
    QMenuBar *mainMenu;
    QMenu *editMenu;
    QAction *undoAction, *redoAction, *copyAction, *pasteAction, *fillAction, *setValuesAction, *findAction,
        *findNextAction, *findPreviousAction, *findAllAction, *replaceAction;
    QToolBar *toolBar;
    QToolButton *openButton, *exportButton, *addRecordButton, *removeRecordButton, *exitButton;
    QGroupBox *databaseInfoBox, *tableInfoBox, *fieldInfoBox;
    QLabel *deletedLabel, *tableCountLabel, *fieldSizeLabel, *fieldCountLabel, *recordCountLabel, *capacityLabel,
        *fieldTypeLabel;
    QProgressBar *loadProgress;
    QListWidget *tableList;
    GridView *gridView;
    QStatusBar *statusBar;
    QLabel *statusPanel;  // the status bar's one panel
    QFileDialog *openDialog;
    ToolIcons toolIcons;
    // Components beyond the designer's: the read-only switch, find and the
    // record inspector on the tool bar; the button that cancels a long
    // table load; the find bar above the grid, the window of find in all
    // tables, the inspector beside the grid; the count of shown records.
    QToolButton *readOnlyButton, *findButton, *inspectorButton, *undoButton, *redoButton, *importButton,
        *cancelLoadButton;
    // Comparing with another file and its panel; applying a patch file.
    QToolButton *compareButton, *patchButton;
    // Choosing the schema file of the shown file (docs/schema.md); the
    // profile of the focused column in a window of its own.
    QToolButton *schemaButton, *profileButton;
    ProfilePanel *profilePanel;
    ComparePanel *comparePanel;
    FindBar *findBar;
    FindAllWindow *findAllWindow;
    RecordInspector *recordInspector;
    // The grid (under the find bar) and the docked inspector, with the bar
    // between them that shares the width.
    QSplitter *gridSplitter;
    QLabel *shownRecordsPanel;
    // The check's warnings about the file's layout (fields that reach onto
    // the records' deleted bit): those of the shown table, else the file's;
    // hidden when there are none.
    QLabel *layoutWarningPanel;

    // Full path of the file that the window shows; every action opens it.
    QString DatabaseFileName;

    // Shows a modal dialog (the open dialog, a confirmation or a message box)
    // and returns its result: QDialog::Accepted or a QMessageBox button.
    // Tests replace it to answer the dialogs.
    std::function<int(QDialog &)> RunDialog = [this](QDialog &Dialog) {
        const int answer = Dialog.exec();
        // The keys go back to the window, also where no window manager
        // hands the focus back when the dialog closes.
        activateWindow();
        return answer;
    };

    // How long a table load runs before it shows its progress and its cancel
    // button and lets the window repaint.
    int LoadFeedbackAfterMs = 300;

    // True when no action runs and none waits: no database is open and no
    // message is waiting to be shown.
    bool IsIdle() const { return actions_.IsIdle() && !loadPending_; }
    // How many actions run now, one inside the other: a dialog is shown by
    // the one action that asks, never inside another.
    int ActionDepth() const { return actions_.Depth(); }
    // True when edits, adds and removes are off: the file may not be
    // written, or the user chose to only read it.
    bool IsReadOnly() const { return readOnly_; }

  public slots:
    void OpenButtonClick();  // open a database file
    // Opens the file named on the command line (or dropped on the program).
    void OpenFileArgument(const QString &Path);
    void TableListClick();  // load the selected table into the grid
    // The grid's reports, by record and field (GridView).
    void GridCellTextEdited(int Record, int Field, const QString &Text);
    void GridCellClicked(int Record, int Field);
    void AddRecordButtonClick();     // add a record
    void RemoveRecordButtonClick();  // remove the current record
    void ExportButtonClick();        // export the grid to a workbook
    void ExitButtonClick();          // close the window

    void OpenFindBar();          // Ctrl+F
    void FindNext();             // F3, Enter in the find bar
    void FindPrevious();         // Shift+F3, Shift+Enter in the find bar
    void ShowFindAll();          // Ctrl+Shift+F
    void ReplaceCells();         // Ctrl+H
    void ToggleInspector();      // F4
    void UndoChange();           // Ctrl+Z
    void RedoChange();           // Ctrl+Y, Ctrl+Shift+Z
    void CopyCells();            // Ctrl+C
    void PasteCells();           // Ctrl+V
    void FillSelection();        // Ctrl+Enter: the focused cell's text into every selected cell
    void SetValues();            // the cell and column menus' "Set Values..."
    void ImportData();           // the Import button
    void CompareWithFile();      // the Compare button: choose the other file
    void NextDifference();       // F7
    void PreviousDifference();   // Shift+F7
    void CopyValueFromOther();   // the focused cell's value from the other file
    void CopyRecordFromOther();  // the focused record from the other file
    void CloseComparison();
    void ApplyPatch();           // the Apply patch button
    void ChooseSchemaFile();     // the Schema button
    void FollowReference();      // F12, a click with Ctrl: the record the focused cell refers to
    void GoBackFromReference();  // Alt+Left: where the last reference was followed from
    void ToggleProfile();        // F6, the Profile button

  protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

  private:
    void CreateComponents();
    void CreateEditMenu();
    // Adds a command to the Edit menu and registers its keys, the first of
    // which the menu shows.
    QAction *AddEditCommand(const QString &Text, std::initializer_list<QKeySequence> Keys,
                            void (MainWindow::*Handler)());
    // The Edit menu's items enabled as the commands they run are.
    void UpdateEditMenu();
    void ConnectHandlers();
    // Places the table information labels one after another, so that no
    // count runs into the next label whatever its width.
    void ArrangeTableInfo();
    // The width the table information needs packed, counts at their widest.
    int TableInfoMinimumWidth() const;

    void OpenDatabaseFile();
    void OpenDatabasePath(const QString &path);
    // Loads the selected table; a reload of the shown table keeps the sort
    // order and focuses FocusRecord (the focused record when none is given).
    void LoadSelectedTable(std::optional<int> FocusRecord = std::nullopt, std::optional<int> FocusField = std::nullopt);
    // Reads a table's cells, showing progress and taking Esc or the cancel
    // button once it has run a moment; none when cancelled.
    std::optional<zebtable::TableCells> ReadCellsWithFeedback(const zebtable::Session &Database, int TableIndex);
    // Gives the docked inspector its width; the grid takes the rest.
    void ArrangeGridArea();
    // The window's size and place and the inspector's, from the last run.
    void RestoreSettings();
    void SaveSettings();
    // A table's column layout (ColumnLayout): kept when the table is left,
    // for this run and in the settings under the file's full path and the
    // table's name; shown again when the table is shown again. A table
    // without one gets widths that fit its texts.
    void RememberLayout();
    // Shows the shown table's kept layout, if any, and returns it.
    const ColumnLayout *ShowColumnLayout();
    void ResetColumnLayout();
    QString LayoutKey(const std::string &Table) const;
    void ShowRecordCount();
    // Writes Value typed into the cell of Record and Field. The keys of one
    // open edit share an undo step; an action of its own (a flag's box)
    // passes OwnStep, and is a step by itself.
    void WriteEditedCell(int Record, int Field, const QString &Value, bool OwnStep = false);
    // The field of a cell, with Record -1 for the row of field names.
    void ShowFieldInfo(int Record, int Field);
    // The layout warnings in the status bar, for the file and the shown table.
    void ShowLayoutWarnings();
    void ClearFieldInfo();
    // Esc in a cell: the edit's open undo step taken back, the cell as before.
    void CancelCellEdit(const std::string &Step);
    // The undo step that the keys of the open edit of a cell share.
    std::string EditStepKey(int Field, int Record) const;
    // The status bar: the file's path and state, and what the last action
    // did (none: the file alone).
    void ShowStatus(const QString &Note = {});
    void AddRecord();
    void RemoveCurrentRecord();
    void ExportGrid();
    // Asks for the data file of an import; empty when none was chosen.
    // Format is the format the chosen file filter names, if it names one.
    QString ChooseImportFile(std::optional<zebtable::DataFormat> &Format);
    void SetReadOnly(bool ReadOnly);
    // Asks whether a file whose check found problems is to be edited anyway.
    // Shows the check's problems; with MayEdit, asks whether to edit the
    // file anyway (true: yes), else only says it opens read-only.
    bool ConfirmEditingDamagedFile(const zebtable::CheckReport &Check, bool MayEdit);
    // The padlock's choice, confirmed for a damaged file.
    void ChooseReadOnly(bool ReadOnly);
    void UpdateCommandStates();

    // Find and filter.
    void ApplyFilters();
    void UpdateMatches(bool MoveToFirst);
    void ShowMatch(int Index);
    void CloseFindBar();
    void SearchAllTables();
    void ShowHit(int Table, int Record, int Field);
    // Searches all tables again once the running action is over, when the
    // find-in-all-tables window shows results of an earlier search.
    void RefreshFindAllLater();
    // The menu of a field's name (Field -1: right of the last one) at the
    // screen point Global.
    void ShowColumnMenu(int Field, const QPoint &Global);

    // Undo: every change to the file is a step of the history, taken around
    // the action that makes it.
    void BeforeChange(const std::string &MergeKey = {});
    void AfterChange(const QString &Name, const std::string &MergeKey = {});
    void UpdateHistoryButtons();
    // An undo or a redo, and the table reloaded, whether it was made or refused.
    void StepThroughHistory(const std::function<void()> &Step);
    // Brings the undo and redo buttons up to date when it goes out of scope.
    struct AtExitUpdate {
        MainWindow *Form;
        ~AtExitUpdate();
    };

    // Comparing with another file: the comparison made anew (after every
    // change), the shown table's differing cells shaded, the focus moved to
    // a difference, a copy, a line of the list shown.
    void RefreshComparison();
    // The same once the running action is over, when a comparison is shown.
    void RefreshComparisonLater();
    const zebtable::TableComparison *ShownComparison() const;
    void MarkDifferences();
    void StepToDifference(bool Forward);
    void CopyFromOtherFile(bool WholeRecord);
    void ShowDifferenceLine(int Line);

    // The schema: the one of a file just opened (chosen for it before, or
    // beside it), one put to use (what it finds said once), and the labels
    // and header tooltips of a table being loaded.
    void UseSchemaOfFile();
    void UseSchema(zebtable::SchemaFile Schema, const QString &Path);
    void AnnotateTable(const zebtable::Session &Database, const zebtable::TableCells &Cells,
                       std::shared_ptr<const zebtable::ValueLabels> &Labels, std::vector<QString> &Tips,
                       std::shared_ptr<const zebtable::IncomingReferences> &Incoming) const;
    // "Referenced by" of the focused record; a line of it shown.
    void ShowReferringCells(int Record);
    // The flag fields' boxes of the focused record; a box ticked or cleared.
    void ShowFlagsOfRecord(int Record);
    // The profile of the focused column, when its window is shown.
    void UpdateProfile();
    void ToggleFlag(int Field, int Bit, bool On);
    void ShowReferringCell(int Line);

    // The record inspector.
    void UpdateInspector();
    void SetInspectorFloating(bool Floating);

    // The shown table's name (8-bit) and list position; none while no table
    // is shown.
    std::optional<std::string> ShownTableName() const;
    int SelectedTableIndex() const;
    // Selects the shown table in the list again, quietly.
    void SelectShownTable();
    const zebtable::FieldInfo *ShownField(int Field) const;
    std::string FileArgument() const;

    // Runs a command as one action: errors it raises are shown once it has
    // ended. Nothing happens while another action runs.
    void RunAction(const std::function<void()> &Work);
    // Runs Work as an action once the window is idle.
    void PostAction(std::function<void()> Work);

    bool Confirm(const QString &Text);
    // Shows a message box once no action runs; the same message waiting
    // twice is shown once.
    void ShowMessageLater(const QString &Text, const QString &Caption, QMessageBox::Icon Icon,
                          const QString &Detail = {});
    // The refused cells of a batch, one line each ("record 150, ATK:
    // \"-5000\": out of range ..."), the first few of them.
    // Set Values inside an action; the grid's menu of cells.
    void SetValuesNow();
    void ShowCellMenu(const QPoint &Global);
    // Text into every selected cell, checked whole, one step; inside an
    // action.
    void FillSelectionWith(const std::string &Text);
    // Writes Changes as one save and one undo step (Step, with the count),
    // or none of them: "Nothing was <Done>" lists the refused cells.
    void WriteCellBatch(const std::string &Table, const std::vector<zebtable::CellChange> &Changes, const QString &Done,
                        const QString &Step);
    QString RefusedCellLines(const std::vector<zebtable::CellChange> &Changes,
                             const zebtable::BatchResult &Result) const;
    void ShowError(const QString &Text);

    // The actions, one at a time, and what waits for its turn.
    ActionQueue actions_;
    bool loadPending_ = false;
    std::deque<std::pair<QString, QString>> waitingMessages_;  // text and caption, for coalescing
    bool readOnly_ = false;
    bool findAllRefreshPosted_ = false;
    bool compareRefreshPosted_ = false;
    // What the check found when the shown file was opened.
    zebtable::CheckReport damage_;
    int shownTableIndex_ = -1;
    std::vector<std::pair<int, int>> matches_;  // field and record of each match, in view order
    int matchIndex_ = -1;
    bool inspectorFloating_ = false;
    int inspectorWidth_ = 480;
    std::map<std::string, ColumnLayout> tableLayouts_;  // by table name, for the file shown
    zebtable::UndoHistory history_;
    QString importFolder_;  // where the last import's data file was
    QString compareFile_;   // the other file of the comparison; empty when none
    std::vector<zebtable::TableComparison> comparison_;
    std::vector<std::pair<int, int>> compareLines_;       // per line of the list: table, and cell or -1
    std::shared_ptr<const zebtable::SchemaFile> schema_;  // none: the file is shown without one
    QString schemaFile_;
    // The records of other tables that point at the shown table's, and the
    // lines of "Referenced by" for the shown record.
    std::shared_ptr<const zebtable::IncomingReferences> incoming_;
    std::vector<zebtable::ReferringCell> referringCells_;
    struct Place {
        int Table, Record, Field;
    };
    std::vector<Place> jumpBack_;  // where each followed reference was followed from

    // tableList reloads on a click on the selected table too; these tell a
    // click that changed the selection (already loaded) from one that did not.
    bool listPressed_ = false;
    bool listSelectionChangedByPress_ = false;
};

}  // namespace zebedit
