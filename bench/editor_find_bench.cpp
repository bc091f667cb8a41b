// Filtering and finding over the grid of a 65,535 x 100 table, as a keystroke
// in a filter box or the find bar runs them; pasting 10,000 cells; undoing a
// change to a 10 MB file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include "FindBar.h"
#include "bench_data.h"
#include "editor_bench_support.h"

namespace {

using namespace zebbench;

zebedit::MainWindow &WideWindow() {
    static std::unique_ptr<zebedit::MainWindow> form = [] {
        auto window = WindowWithTable(WideTablePath(), 0);
        LoadSelectedTable(*window);
        return window;
    }();
    return *form;
}

// A keystroke in the filter box of field 1 (a number column): every row
// checked, the grid reset to the rows kept.
void FilterKeystroke(benchmark::State &State) {
    zebedit::MainWindow &form = WideWindow();
    QLineEdit *box = form.gridView->Filters().Box(1);
    const QString texts[] = {QStringLiteral(">10"), QStringLiteral("5..20")};
    int i = 0;
    for (auto _ : State) {
        box->setText(texts[i++ % 2]);
        emit form.gridView->Filters().FilterEdited(1, box->text());
    }
    State.counters["rows"] = form.gridView->Grid().ShownRecordCount();
    box->setText(QString());
    emit form.gridView->Filters().FilterEdited(1, QString());
}
BENCHMARK(FilterKeystroke)->Unit(benchmark::kMillisecond);

// A keystroke in the find bar: every cell of the table searched, the matches
// put in the grid's order. "ABC" is in every string cell (655,350 matches),
// "99999" in few.
void FindKeystroke(benchmark::State &State) {
    zebedit::MainWindow &form = WideWindow();
    form.findBar->Open();
    const QString text = State.range(0) ? QStringLiteral("ABC") : QStringLiteral("99999");
    for (auto _ : State) {
        form.findBar->Text->setText(QString());
        form.findBar->Text->setText(text);
    }
    State.SetLabel(text.toStdString());
    form.findBar->Text->setText(QString());
}
BENCHMARK(FindKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A paste of 1,000 rows of 10 cells into a 20,000 x 100 table: checked,
// written, saved once, the table shown again.
void Paste10000Cells(benchmark::State &State) {
    zebtest::TempDir dir;
    const std::string path = dir.Write("paste.db", WideTable(100, 20000));
    auto form = WindowWithTable(path, 0);
    LoadSelectedTable(*form);
    int round = 0;
    for (auto _ : State) {
        QString text;
        for (int r = 0; r < 1000; ++r) {
            for (int c = 0; c < 10; ++c) text += QString::number((r + c + round) % 16) + (c < 9 ? u'\t' : u'\n');
        }
        ++round;
        QApplication::clipboard()->setText(text);
        form->gridView->setCurrentIndex(form->gridView->Grid().index(0, 1));
        form->PasteCells();
    }
}
BENCHMARK(Paste10000Cells)->Unit(benchmark::kMillisecond)->Iterations(5);

// Undo and redo of one cell edit in a 10 MB file, the shown table read again.
void UndoOnTenMegabytes(benchmark::State &State) {
    zebtest::TempDir dir;
    const std::string path = dir.Write("ten.db", TenMegabytes(true));
    auto form = WindowWithTable(path, 5);
    LoadSelectedTable(*form);
    form->GridCellTextEdited(1234, 0, QStringLiteral("77"));
    bool undo = true;
    for (auto _ : State) {
        undo ? form->UndoChange() : form->RedoChange();
        undo = !undo;
    }
}
BENCHMARK(UndoOnTenMegabytes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
