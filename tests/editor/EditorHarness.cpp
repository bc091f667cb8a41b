/*
 * Implements the harness. The constructor builds an empty probe database and points QSettings at a
 * private folder before the window exists, then sends every dialog the window shows through
 * RunDialog. Each driving step sends synthetic Qt input and then calls Settle, which pumps events
 * until the window reports idle. RunDialog first checks that no action holds a database open, then
 * answers the dialog: a file dialog gets a chosen path, and a message box is recorded and
 * answered. The free functions at the end each open a file through the library's C interface for a
 * single read and close it again.
 */
#include "EditorHarness.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <bit>
#include <stdexcept>

#include "FileStamp.h"
#include "zebcore.h"

namespace zebedittest {

namespace {

// Points the window's settings at Folder before any window reads them.
std::string UseSettingsFolder(const zebtest::TempDir &Folder) {
    // An ini file there on every system (the system's own format on Windows
    // is the registry, which no folder redirects).
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // Only the user-scope ini path is redirected. This call must come before MainWindow is
    // constructed, because the window may read its settings in its constructor.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(Folder.Path()));
    return Folder.Path();
}

}  // namespace

// Members are built in their declared order: dir_, probeDir_, settingsDir_, probe_ and then form_.
// So settingsDir_ already exists when the comma expression in form_'s initializer calls
// UseSettingsFolder, and the settings path is in place before the window's constructor runs. The
// folder path it returns is discarded.
EditorHarness::EditorHarness()
    : probe_(probeDir_.Write("probe.db", zebtest::BuildImage(zebtest::DatabaseSpec{}))),
      form_((UseSettingsFolder(settingsDir_), std::make_unique<zebedit::MainWindow>())) {
    // The window calls this hook in place of running the dialog itself. It takes the returned int
    // as the dialog's result code.
    form_->RunDialog = [this](QDialog &Dialog) { return RunDialog(Dialog); };
    form_->show();
    // Clicks are sent at widget coordinates, so the window must be mapped before any step. If it
    // is not exposed within QTest's timeout, the harness throws rather than letting later clicks
    // go nowhere.
    if (!QTest::qWaitForWindowExposed(form_.get())) throw std::runtime_error("the window was not shown");
}

// The window goes first: closing it ends an open cell edit, which may still
// show a message through this harness.
EditorHarness::~EditorHarness() { form_.reset(); }

// Runs at most 10000 rounds and stops after the first round that leaves the window idle. A window
// that never goes idle ends the loop silently after the last round.
void EditorHarness::Settle() {
    for (int round = 0; round < 10000; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (form_->IsIdle()) break;
    }
    // Keys a table load held back are posted when it ends.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The checks abort the whole test process with qFatal, so a misplaced dialog fails loudly even
// inside a nested event loop.
int EditorHarness::RunDialog(QDialog &Dialog) {
    // A dialog's event loop would deliver the next key or click: no action may
    // hold a database open while one shows.
    if (!NoDatabaseOpen(probe_)) qFatal("a dialog was shown while a database was open");
    // Depth 1 is the action that shows this dialog, so any greater depth means the dialog comes
    // from a nested action.
    if (form_->ActionDepth() > 1) qFatal("a dialog was shown inside another action");
    // Counts RunDialog calls that are in progress. It is static, so it is shared by every harness.
    // The Leave guard decrements it on every return path, including after exec returns.
    static int depth = 0;
    if (depth > 0) qFatal("a dialog was shown inside another");
    ++depth;
    struct Leave {
        ~Leave() { --depth; }
    } leave;
    // Runs before any answer is chosen, so a test can fill in fields of the dialog that the code
    // below then accepts.
    if (OnDialog) OnDialog(Dialog);
    if (auto *files = qobject_cast<QFileDialog *>(&Dialog)) {
        // The window's own open dialog is answered with the path OpenFile stored. Any other file
        // dialog, such as an import, is answered with DataFileToChoose. An empty choice rejects
        // the dialog.
        const QString &choice = files == form_->openDialog ? fileToChoose_ : DataFileToChoose;
        if (choice.isEmpty()) return QDialog::Rejected;
        files->selectFile(choice);
        return QDialog::Accepted;
    }
    auto *box = qobject_cast<QMessageBox *>(&Dialog);
    if (!box) return OtherDialogAnswer;
    // Recorded before any answer is chosen, so TakeShown sees every box whether it is answered
    // from Answers or run for real.
    shown_.push_back({box->windowTitle(), box->text(), box->informativeText(), box->icon(), box->standardButtons(),
                      box->detailedText()});
    if (RunDialogsForReal) {
        // A box with a Yes button is closed with No, and any other box with Ok. The timer has the
        // box as its context, so it is dropped if the box goes away first. exec spins the box's
        // own loop until the timer fires about 20 ms later.
        const QMessageBox::StandardButton answer =
            box->standardButtons() & QMessageBox::Yes ? QMessageBox::No : QMessageBox::Ok;
        QTimer::singleShot(20, box, [box, answer] { box->done(answer); });
        return box->exec();
    }
    // A box without Yes is treated as a notice and gets Ok without taking an entry from Answers.
    if (!(box->standardButtons() & QMessageBox::Yes)) return QMessageBox::Ok;
    if (Answers.empty()) return QMessageBox::No;
    const QMessageBox::StandardButton answer = Answers.front();
    Answers.pop_front();
    return answer;
}

QString EditorHarness::WriteDatabase(const std::string &Name, const zebtest::DatabaseSpec &Spec) const {
    return QString::fromStdString(dir_.Write(Name, zebtest::BuildImage(Spec)));
}

// The path stays set after the call, so a later click on Open without OpenFile would be answered
// with it again.
void EditorHarness::OpenFile(const QString &Path) {
    fileToChoose_ = Path;
    QTest::mouseClick(form_->openButton, Qt::LeftButton);
    Settle();
}

// Scrolling first keeps visualItemRect inside the viewport, so the click lands on the item. An
// index outside the list throws instead.
void EditorHarness::ClickTable(int Index) {
    QListWidget *list = form_->tableList;
    QListWidgetItem *item = list->item(Index);
    if (!item) throw std::logic_error("no such table in the list");
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    Settle();
}

// Grid coordinates are one more than model coordinates, because row 0 and column 0 are the
// headers. For example, ClickCell(3, 2) clicks model index (2, 1). The corner (0, 0) does nothing
// and does not settle.
void EditorHarness::ClickCell(int ARow, int ACol) {
    zebedit::GridView *grid = form_->gridView;
    if (ARow == 0 && ACol == 0) return;
    if (ARow == 0) {
        QHeaderView *header = grid->horizontalHeader();
        grid->scrollTo(grid->model()->index(0, ACol - 1));
        // The point is the middle of the section along the header and half the header's height
        // across it. The header was scrolled to the section first, so the point lies inside its
        // viewport.
        const QPoint at(header->sectionViewportPosition(ACol - 1) + header->sectionSize(ACol - 1) / 2,
                        header->viewport()->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    } else if (ACol == 0) {
        QHeaderView *header = grid->verticalHeader();
        grid->scrollTo(grid->model()->index(ARow - 1, 0));
        const QPoint at(header->width() / 2,
                        header->sectionViewportPosition(ARow - 1) + header->sectionSize(ARow - 1) / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    } else {
        const QModelIndex index = grid->model()->index(ARow - 1, ACol - 1);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }
    Settle();
}

void EditorHarness::Click(QAbstractButton *Button) {
    QTest::mouseClick(Button, Qt::LeftButton);
    Settle();
}

// Returns null when no editor is open or when the open editor is not a QLineEdit.
QLineEdit *EditorHarness::Editor() { return qobject_cast<QLineEdit *>(form_->gridView->OpenEditor()); }

// Making the cell current does not open an editor, so the first key goes to the grid, which opens
// the editor. Each later key goes to the editor that key opened. Keys are sent as Latin-1
// characters, and Settle after each key lets the editor appear before the next one.
void EditorHarness::TypeIntoCell(int ARow, int ACol, const QString &Keys, const std::function<void(int)> &AfterKey) {
    zebedit::GridView *grid = form_->gridView;
    const QModelIndex index = grid->model()->index(ARow - 1, ACol - 1);
    grid->scrollTo(index);
    grid->setCurrentIndex(index);
    for (int i = 0; i < Keys.size(); ++i) {
        QWidget *target = Editor();
        const char key = Keys[i].toLatin1();
        QTest::keyClick(target ? target : grid, key);
        Settle();
        if (AfterKey) AfterKey(i + 1);
    }
}

void EditorHarness::KeyIntoEditor(Qt::Key Key, Qt::KeyboardModifiers Modifiers) {
    QLineEdit *editor = Editor();
    if (!editor) throw std::logic_error("no cell is being edited");
    QTest::keyClick(editor, Key, Modifiers);
    Settle();
}

// Walks every grid column, including column 0 with the record numbers.
QStringList EditorHarness::GridRow(int ARow) const {
    QStringList row;
    for (int column = 0; column < form_->gridView->Grid().GridColumnCount(); ++column) row << Cell(column, ARow);
    return row;
}

// Hands back the recorded boxes and leaves the list empty for the next check.
std::vector<ShownMessage> EditorHarness::TakeShown() { return std::exchange(shown_, {}); }

namespace {

// One read of the file through the library, opened and closed around it.
template <typename Read>
auto WithDatabase(const QString &Path, Read &&read) {
    // A negative handle means the library refused the file. The result is copied out before the
    // handle is closed.
    const int32_t handle = ZEBOpen(Path.toLocal8Bit().constData());
    if (handle < 0) throw std::runtime_error("the test could not open " + Path.toStdString());
    auto result = read(handle);
    ZEBClose(handle);
    return result;
}

}  // namespace

int32_t ReadInteger(const QString &Path, const char *Table, const char *Field, int Record) {
    return WithDatabase(Path, [&](int32_t H) { return ZEBFieldGetValueAsInteger(H, Table, Field, Record); });
}

float ReadFloat(const QString &Path, const char *Table, const char *Field, int Record) {
    return WithDatabase(Path, [&](int32_t H) { return ZEBFieldGetValueAsFloat(H, Table, Field, Record); });
}

std::string ReadString(const QString &Path, const char *Table, const char *Field, int Record) {
    return WithDatabase(Path, [&](int32_t H) {
        // The library is given the address of a pointer into a 70000-byte zeroed buffer. The
        // result is read from wherever text points after the call, up to its first zero byte.
        std::string buffer(70000, '\0');
        char *text = buffer.data();
        ZEBFieldGetValueAsString(H, Table, Field, Record, &text);
        return std::string(text);
    });
}

Counts ReadCounts(const QString &Path, int TableIndex) {
    return WithDatabase(Path, [&](int32_t H) {
        // Zero-initialised, so any count the library does not fill reads as 0.
        TableProperties properties{nullptr, 0, 0, 0, 0, 0};
        ZEBTableGetProperties(H, TableIndex, &properties);
        return Counts{properties.RecordCount, properties.Capacity, properties.DeletedCount};
    });
}

// Opens the probe file and closes it straight away. A handle of 0 shows that no other database
// held the lowest handle.
bool NoDatabaseOpen(const std::string &ProbePath) {
    const int32_t handle = ZEBOpen(ProbePath.c_str());
    ZEBClose(handle);
    return handle == 0;
}

// Through zebfile's stamp, which knows each system's file identity.
uint64_t FileIdentity(const QString &Path) {
    // Returns 0 for a file that does not exist. Otherwise the sub-second part of the modification
    // time is shifted left by 20 bits and XORed into the id. For example, ModifiedNs 5234567890
    // gives 234567890 << 20.
    const zebfile::FileStamp stamp = zebfile::StampOf(Path.toStdString());
    if (!stamp.Exists) return 0;
    return stamp.Id ^ (static_cast<uint64_t>(stamp.ModifiedNs % 1000000000) << 20);
}

// Writes exactly ByteCount bytes, cutting longer text and padding shorter text with zeros. For
// example, "Hi" in 4 bytes gives 'H', 'i', 0, 0. at() throws std::out_of_range when the record is
// too short.
void PutText(zebtest::Bytes &Record, uint32_t ByteOffset, uint32_t ByteCount, const std::string &Text) {
    for (uint32_t i = 0; i < ByteCount; ++i)
        Record.at(ByteOffset + i) = i < Text.size() ? static_cast<uint8_t>(Text[i]) : 0;
}

// The float's raw 32 bits, for storing float fields with SetBits or for comparing them.
uint32_t FloatBits(float Value) { return std::bit_cast<uint32_t>(Value); }

}  // namespace zebedittest
