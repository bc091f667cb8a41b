#include "exchange/Import.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <optional>
#include <unordered_map>

#include "cells/CellNumbers.h"
#include "cells/CellReader.h"
#include "cells/CellWrite.h"
#include "cells/ExactFloat.h"
#include "cells/InputRules.h"
#include "cells/TableCells.h"
#include "cells/TextColumn.h"
#include "core/ActionError.h"
#include "core/Messages.h"
#include "core/NameText.h"
#include "core/Session.h"
#include "core/Tables.h"
#include "records/RecordChange.h"
#include "schema/ValueLabels.h"
#include "zebcore.h"

namespace zebtable {
namespace {

// The machine formats' decimal separator, whatever the locale.

CellInput ParseDataValue(const FieldInfo &Field, std::string_view Text) {
    return ParseWholeValue(Field, Text, FullStop);
}

// A record number as the record column holds it: decimal digits, with
// blanks around them allowed. -1 for any other text, -2 for a number beyond
// every record.
int RecordNumber(std::string_view Text) {
    while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
    while (!Text.empty() && Text.back() == ' ') Text.remove_suffix(1);
    if (Text.empty() || !std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; })) return -1;
    if (Text.size() > 9) return -2;
    int value = 0;
    std::from_chars(Text.data(), Text.data() + Text.size(), value);
    return value;
}

bool AllEmpty(const std::vector<std::string> &Row) {
    return std::all_of(Row.begin(), Row.end(), [](const std::string &Text) { return Text.empty(); });
}

std::string Quoted(std::string_view Text) { return "\"" + std::string(Text) + "\""; }

}  // namespace

ImportCellChange ImportPlan::ChangedCell(size_t Index) const {
    const Change &change = changes_[Index];
    const Row &row = rows_[change.Row];
    ImportCellChange cell{row.Line, row.Record, static_cast<int>(change.Field), {}, {}};
    if (const std::optional<FieldKind> kind = valueKinds_[change.Field]) {
        char text[MaxNumberText];
        // A float in its exact form where the grid's text would not tell
        // the two values apart (-0 and 0).
        const auto format = [&](uint32_t Value) {
            return *kind == FieldKind::Float ? FormatExactFloat(Value, 32, FullStop, text)
                                             : CellReader::FormatValue(*kind, Value, FullStop, text);
        };
        cell.OldText.assign(text, format(change.Old));
        cell.NewText.assign(text, format(change.New));
        return cell;
    }
    const TextChange &texts = textChanges_[change.Old];
    cell.OldText.assign(texts_, texts.Begin, texts.OldLength);
    cell.NewText.assign(texts_, texts.Begin + texts.OldLength, texts.NewLength);
    return cell;
}

bool ImportPlan::operator==(const ImportPlan &Other) const {
    return Table == Other.Table && FieldNames == Other.FieldNames && DataRows == Other.DataRows &&
           MatchedRecords == Other.MatchedRecords && UnchangedCells == Other.UnchangedCells &&
           Additions == Other.Additions && Refusals == Other.Refusals && RefusalCount == Other.RefusalCount &&
           valueKinds_ == Other.valueKinds_ && rows_ == Other.rows_ && changes_ == Other.changes_ &&
           textChanges_ == Other.textChanges_ && texts_ == Other.texts_;
}

// Makes a plan in a session, adding the new records to it, and writes it.
class ImportPlanner {
  public:
    ImportPlanner(Session &Database, const ImportRequest &Request) : database_(Database), request_(Request) {}

    ImportPlan Plan() {
        ReadSchema();
        data_ = DataFile::Open(request_.DataPath, DataFormatOfPath(request_.DataPath, request_.Format));
        if (request_.Labels)
            data_ = ReadWithLabels(
                std::move(data_), std::make_shared<ValueLabels>(database_, table_, fields_, *request_.Labels), fields_);
        ReadHeader();
        ReserveChanges();
        if (key_) IndexKeys();
        matchedBy_.assign(static_cast<size_t>(recordCount_), 0);
        std::vector<std::string> row;
        while (data_->ReadRow(row)) {
            if (AllEmpty(row)) continue;  // a blank line
            ++plan_.DataRows;
            PlanRow(data_->RowLine(), row);
        }
        AddRecords();
        return std::move(plan_);
    }

    // Writes the changes of a plan made by this planner, which added its
    // records already, and saves once.
    bool Write(const ImportPlan &Plan) {
        TextColumn shown;
        for (size_t i = 0; i < Plan.ChangedCellCount(); ++i) {
            const ImportPlan::Change &change = Plan.changes_[i];
            const int record = Plan.rows_[change.Row].Record;
            const FieldInfo &field = fields_[change.Field];
            CellReader &reader = readers_[change.Field];
            const bool written = Plan.valueKinds_[change.Field]
                                     ? WriteNumber(database_, table_, field, record, change.New, reader, shown)
                                     : WriteText(field, record, Plan.ChangedCell(i).NewText, reader, shown);
            if (!written) {
                const ImportCellChange cell = Plan.ChangedCell(i);
                throw ActionError(
                    messages::CellReadsBack(request_.Table, record, NameText(field.Name), shown.Cell(0), cell.NewText));
            }
        }
        if (Plan.ChangedCellCount() == 0 && Plan.Additions.empty()) return false;
        database_.Save();
        return true;
    }

  private:
    bool WriteText(const FieldInfo &Field, int Record, const std::string &Text, CellReader &Reader, TextColumn &Shown) {
        const CellInput input = ParseDataValue(Field, Text);
        return input.State == CellInput::Accepted && WriteValue(database_, table_, Field, Record, input, Reader, Shown);
    }

    // A column of the data file: the field it names (list position), or
    // RecordColumn, or Untitled for a column without a title (a spreadsheet
    // row reaches as far as any cell of the sheet), which must stay empty.
    static constexpr int RecordColumn = -1, Untitled = -2;
    struct Column {
        int Field = RecordColumn;
        bool Owner = true;  // the field is the one calls by its name reach
    };
    // A row to add: its line and its cells, which lie in addedTexts_.
    struct AddedRow {
        uint64_t Line;
        size_t FirstCell, CellCount;
    };
    struct AddedCell {
        int Field;
        size_t Begin, Length;    // in addedTexts_: the text the cell will show
        uint32_t WriteArgument;  // for a number field: its value
    };

    void ReadSchema() {
        const auto table = FindTableByText(ReadTables(database_), request_.Table);
        if (!table) throw ActionError(messages::NoSuchTable(request_.Table));
        table_ = *table;
        recordCount_ = std::max(table_.RecordCount, 0);
        fields_ = ReadFields(database_, table_);
        plan_.Table = request_.Table;
        for (const FieldInfo &field : fields_) plan_.FieldNames.push_back(NameText(field.Name));
        // The cells as the grid shows them, read a block of records at a
        // time: rows are compared with them.
        ReadOptions options;
        options.Separator = FullStop;
        cells_.emplace(ReadTableCells(database_, table_.Index, options));
        for (const FieldInfo &field : fields_)
            plan_.valueKinds_.push_back(cells_->KeepsValues(field.Index) && field.NameOwner == field.Index
                                            ? std::optional<FieldKind>(field.Kind)
                                            : std::nullopt);
        readers_.reserve(fields_.size());
        for (const FieldInfo &field : fields_)
            readers_.emplace_back(database_, table_, fields_[static_cast<size_t>(field.NameOwner)], FullStop);
    }

    void ReadHeader() {
        if (!data_->ReadRow(titles_)) throw ActionError(messages::DataFileEmpty(request_.DataPath));
        std::vector<size_t> used(fields_.size(), 0);  // columns that named each field so far
        std::vector<std::string> unknown;
        for (size_t c = 0; c < titles_.size(); ++c) {
            const std::string &title = titles_[c];
            Column column;
            if (title.empty()) {
                column.Field = Untitled;
                columns_.push_back(column);
                continue;
            }
            if (title == messages::RecordColumnTitle) {
                if (recordColumn_) throw ActionError(messages::DataFileTwoColumns(request_.DataPath, Quoted(title)));
                recordColumn_ = c;
                columns_.push_back(column);
                continue;
            }
            // The k-th column of a name is the k-th field of the name; only
            // the first of them can be written.
            size_t seen = 0;
            for (const FieldInfo &field : fields_) {
                if (NameText(field.Name) != title) continue;
                if (seen++ < used[static_cast<size_t>(field.NameOwner)]) continue;
                column.Field = field.Index;
                column.Owner = field.NameOwner == field.Index;
                ++used[static_cast<size_t>(field.NameOwner)];
                break;
            }
            if (column.Field == RecordColumn) unknown.push_back(Quoted(title));
            columns_.push_back(column);
        }
        if (!unknown.empty()) {
            std::string list;
            for (const std::string &name : unknown) list += (list.empty() ? "" : ", ") + name;
            throw ActionError(
                messages::DataFileUnknownColumns(request_.DataPath, unknown.size(), request_.Table, list));
        }
        if (request_.KeyField) {
            const FieldInfo *key = FindFieldByText(fields_, *request_.KeyField);
            if (!key) throw ActionError(messages::NoSuchField(request_.Table, *request_.KeyField));
            key_ = key->Index;
            for (size_t c = 0; c < columns_.size(); ++c)
                if (columns_[c].Field == key->Index) keyColumn_ = c;
            if (!keyColumn_)
                throw ActionError(messages::DataFileNoKeyColumn(request_.DataPath, Quoted(*request_.KeyField)));
        } else if (!recordColumn_) {
            throw ActionError(messages::DataFileNoRecordColumn(request_.DataPath, Quoted(messages::RecordColumnTitle)));
        }
    }

    // Room for a change of every cell the columns name in every record, the
    // usual import of an exported table: growing by copies would move
    // hundreds of megabytes. Room not used is never touched.
    void ReserveChanges() {
        constexpr size_t MostReserved = size_t{1} << 24;
        const size_t columns = static_cast<size_t>(
            std::count_if(columns_.begin(), columns_.end(), [](const Column &C) { return C.Field >= 0; }));
        const size_t cells = std::min(static_cast<size_t>(recordCount_) * columns, MostReserved);
        plan_.changes_.reserve(cells);
    }

    // The texts of the key field, and the record of each (-1 when two hold it).
    void IndexKeys() {
        CellReader &reader = readers_[static_cast<size_t>(*key_)];
        keyTexts_.Reserve(static_cast<size_t>(recordCount_), 0);
        for (int r = 0; r < recordCount_; ++r) reader.AppendTo(r, keyTexts_);
        keyRecords_.reserve(static_cast<size_t>(recordCount_));
        for (int r = 0; r < recordCount_; ++r) {
            const auto [entry, added] = keyRecords_.try_emplace(keyTexts_.Cell(static_cast<size_t>(r)), r);
            if (!added) entry->second = -1;
        }
    }

    void Refuse(uint64_t Line, std::string_view ColumnName, std::string_view Value, std::string Reason) {
        ++plan_.RefusalCount;
        if (plan_.Refusals.size() < MaxListedRefusals)
            plan_.Refusals.push_back({Line, std::string(ColumnName), std::string(Value), std::move(Reason)});
    }

    std::string_view ColumnTitle(size_t Index) const { return titles_[Index]; }

    // The record a row names: >= 0 a record, -1 none (to add), -2 refused.
    int MatchRecord(uint64_t Line, const std::vector<std::string> &Row) {
        if (key_) return MatchKey(Line, Row);
        const std::string &text = Row[*recordColumn_];
        const int record = RecordNumber(text);
        if (record == -1 && text.find_first_not_of(' ') != std::string::npos) {
            Refuse(Line, ColumnTitle(*recordColumn_), text, std::string(messages::ImportNotRecordNumber));
            return -2;
        }
        if (record >= 0 && record < recordCount_) return record;
        if (request_.AddUnmatched) return -1;
        Refuse(Line, ColumnTitle(*recordColumn_), text,
               text.empty() ? std::string(messages::ImportNoRecordNumber)
                            : messages::ImportNoSuchRecord(request_.Table, text));
        return -2;
    }

    int MatchKey(uint64_t Line, const std::vector<std::string> &Row) {
        const std::string &text = Row[*keyColumn_];
        auto found = keyRecords_.find(text);
        std::string canonical = text;
        if (found == keyRecords_.end()) {
            // The same value in another form ("$0A" for 10).
            const CellInput input = ParseDataValue(fields_[static_cast<size_t>(*key_)], text);
            if (input.State == CellInput::Accepted) {
                canonical = input.CellText;
                found = keyRecords_.find(canonical);
            }
        }
        if (found != keyRecords_.end() && found->second < 0) {
            Refuse(Line, ColumnTitle(*keyColumn_), text, messages::ImportKeyHeldTwice(request_.Table));
            return -2;
        }
        if (found != keyRecords_.end()) return found->second;
        if (!request_.AddUnmatched) {
            Refuse(Line, ColumnTitle(*keyColumn_), text, messages::ImportKeyHeldByNone(request_.Table));
            return -2;
        }
        const auto [entry, added] = addedKeys_.try_emplace(canonical, Line);
        if (!added) {
            Refuse(Line, ColumnTitle(*keyColumn_), text, messages::ImportKeyAddedTwice(entry->second));
            return -2;
        }
        return -1;
    }

    void PlanRow(uint64_t Line, const std::vector<std::string> &Row) {
        if (Row.size() != columns_.size()) {
            Refuse(Line, "", "", messages::ImportRowWidth(Row.size(), columns_.size()));
            return;
        }
        bool stray = false;
        for (size_t c = 0; c < columns_.size(); ++c) {
            if (columns_[c].Field != Untitled || Row[c].empty()) continue;
            Refuse(Line, "", Row[c], messages::ImportUntitledValue(c + 1));
            stray = true;
        }
        if (stray) return;
        const int record = MatchRecord(Line, Row);
        if (record == -2) return;
        if (record == -1) {
            PlanAddedRow(Line, Row);
            return;
        }
        const size_t matchColumn = key_ ? *keyColumn_ : *recordColumn_;
        uint64_t &matchedBy = matchedBy_[static_cast<size_t>(record)];
        if (matchedBy != 0) {
            Refuse(Line, ColumnTitle(matchColumn), Row[matchColumn],
                   messages::ImportRecordMatchedTwice(record, matchedBy));
            return;
        }
        matchedBy = Line;
        ++plan_.MatchedRecords;
        PlanMatchedCells(Line, record, Row);
    }

    void PlanMatchedCells(uint64_t Line, int Record, const std::vector<std::string> &Row) {
        bool rowAdded = false;
        const auto changed = [&] {
            if (rowAdded) return;
            plan_.rows_.push_back({Line, Record});
            rowAdded = true;
            changedRecords_.push_back(Record);
        };
        char buffer[MaxNumberText];
        for (size_t c = 0; c < columns_.size(); ++c) {
            const Column &column = columns_[c];
            if (column.Field < 0) continue;
            const FieldInfo &field = fields_[static_cast<size_t>(column.Field)];
            const std::string &text = Row[c];
            if (const std::optional<FieldKind> kind = plan_.valueKinds_[static_cast<size_t>(column.Field)]) {
                // A number field compares values, not texts: a value shows
                // one text. A text no cell could take is unchanged when the
                // field shows it already.
                const uint32_t old = cells_->LoadedValues(column.Field)[static_cast<size_t>(Record)];
                if (const std::optional<uint32_t> value = ParseNumberBits(field, text, FullStop)) {
                    // Values compare by their bits: the exports write each
                    // float in its exact form.
                    if (*value == old) {
                        ++plan_.UnchangedCells;
                    } else {
                        changed();
                        plan_.changes_.push_back({static_cast<uint32_t>(plan_.rows_.size() - 1),
                                                  static_cast<uint32_t>(column.Field), old, *value});
                    }
                } else if (text == cells_->CellTextView(column.Field, Record, buffer)) {
                    ++plan_.UnchangedCells;
                } else {
                    Refuse(Line, ColumnTitle(c), text, ParseDataValue(field, text).Reason);
                }
                continue;
            }
            const std::string_view old = cells_->CellTextView(column.Field, Record, buffer);
            if (text == old) {
                ++plan_.UnchangedCells;
                continue;
            }
            if (!column.Owner) {
                Refuse(Line, ColumnTitle(c), text, NotWritable(field));
                continue;
            }
            const CellInput input = ParseDataValue(field, text);
            if (input.State != CellInput::Accepted) {
                Refuse(Line, ColumnTitle(c), text, input.Reason);
                continue;
            }
            // A float's exact form ("$" and its bits) is written as typed:
            // its grid text may stand for other bits.
            const bool exactForm = field.Kind == FieldKind::Float && text.front() == '$';
            if (exactForm ? text == ExactText(column.Field, Record) : input.CellText == old) {
                ++plan_.UnchangedCells;
                continue;
            }
            changed();
            AddTextChange(column.Field, old, exactForm ? std::string_view(text) : std::string_view(input.CellText));
        }
    }

    // What the set call of a number field takes, as 32 bits.
    static uint32_t WriteArgument(const FieldInfo &Field, const CellInput &Input) {
        (void)Field;
        return static_cast<uint32_t>(Input.IntegerArgument);
    }

    // The exact text of a cell of a field kept as text.
    std::string ExactText(int Field, int Record) {
        const FieldInfo &owner = fields_[static_cast<size_t>(fields_[static_cast<size_t>(Field)].NameOwner)];
        return CellReader(database_, table_, owner, std::string(FullStop), CellReader::Form::Exact).Text(Record);
    }

    // A change of the last row that holds changes.
    void AddTextChange(int Field, std::string_view Old, std::string_view New) {
        plan_.changes_.push_back({static_cast<uint32_t>(plan_.rows_.size() - 1), static_cast<uint32_t>(Field),
                                  static_cast<uint32_t>(plan_.textChanges_.size()), 0});
        plan_.textChanges_.push_back(
            {plan_.texts_.size(), static_cast<uint32_t>(Old.size()), static_cast<uint32_t>(New.size())});
        plan_.texts_.append(Old);
        plan_.texts_.append(New);
    }

    std::string NotWritable(const FieldInfo &Field) const {
        return messages::ImportSharedName(Field.Index, Field.NameOwner);
    }

    // Checks the cells of a row to add and keeps the texts they will show.
    void PlanAddedRow(uint64_t Line, const std::vector<std::string> &Row) {
        AddedRow added{Line, addedCells_.size(), 0};
        bool refused = false;
        for (size_t c = 0; c < columns_.size(); ++c) {
            const Column &column = columns_[c];
            const std::string &text = Row[c];
            // A new record is all zero: an empty cell leaves it so.
            if (column.Field < 0 || text.empty()) continue;
            const FieldInfo &field = fields_[static_cast<size_t>(column.Field)];
            if (!column.Owner) {
                Refuse(Line, ColumnTitle(c), text, NotWritable(field));
                refused = true;
                continue;
            }
            const CellInput input = ParseDataValue(field, text);
            if (input.State != CellInput::Accepted) {
                Refuse(Line, ColumnTitle(c), text, input.Reason);
                refused = true;
                continue;
            }
            // A float's exact form is kept as typed (see PlanMatchedCells).
            const std::string &kept = field.Kind == FieldKind::Float && text.front() == '$' ? text : input.CellText;
            addedCells_.push_back({column.Field, addedTexts_.size(), kept.size(), WriteArgument(field, input)});
            addedTexts_ += kept;
            ++added.CellCount;
        }
        if (!refused) addedRows_.push_back(added);
    }

    // Adds the records in the session, so that the plan names them and their
    // cells' changes as they will be; a deleted record whose slot a new
    // record takes must not be one that a row of data changes.
    void AddRecords() {
        if (addedRows_.empty()) return;
        std::sort(changedRecords_.begin(), changedRecords_.end());
        bool full = false;
        for (const AddedRow &row : addedRows_) {
            const std::optional<int> added = full ? std::nullopt : AddRecordIfRoom(database_, table_);
            if (!added) {
                full = true;
                Refuse(row.Line, "", "", messages::NoRecordAddedTo(request_.Table));
                continue;
            }
            const int record = *added;
            if (std::binary_search(changedRecords_.begin(), changedRecords_.end(), record)) {
                const uint64_t line = matchedBy_[static_cast<size_t>(record)];
                Refuse(line, "", "", messages::ImportDeletedSlotTaken(record, row.Line));
            }
            plan_.Additions.push_back({row.Line, record});
            bool rowAdded = false;
            for (size_t i = row.FirstCell; i < row.FirstCell + row.CellCount; ++i) {
                const AddedCell &cell = addedCells_[i];
                CellReader &reader = readers_[static_cast<size_t>(cell.Field)];
                const std::optional<FieldKind> kind = plan_.valueKinds_[static_cast<size_t>(cell.Field)];
                uint32_t old = 0;
                current_.Clear();
                if (kind) {
                    values_.clear();
                    reader.AppendValues(record, 1, values_);
                    old = values_.front();
                } else {
                    reader.AppendTo(record, current_);
                }
                const std::string_view text = std::string_view(addedTexts_).substr(cell.Begin, cell.Length);
                if (kind ? old == cell.WriteArgument : current_.Cell(0) == text) {
                    ++plan_.UnchangedCells;
                    continue;
                }
                if (!rowAdded) {
                    plan_.rows_.push_back({row.Line, record});
                    rowAdded = true;
                }
                if (kind)
                    plan_.changes_.push_back({static_cast<uint32_t>(plan_.rows_.size() - 1),
                                              static_cast<uint32_t>(cell.Field), old, cell.WriteArgument});
                else AddTextChange(cell.Field, current_.Cell(0), text);
            }
        }
    }

    Session &database_;
    const ImportRequest &request_;
    TableInfo table_;
    int recordCount_ = 0;  // before any record is added
    std::vector<FieldInfo> fields_;
    std::vector<CellReader> readers_;  // per field, of the field its name reaches
    std::unique_ptr<DataFile> data_;
    std::vector<std::string> titles_;
    std::vector<Column> columns_;
    std::optional<size_t> recordColumn_, keyColumn_;
    std::optional<int> key_;  // the key field
    TextColumn keyTexts_;
    std::unordered_map<std::string_view, int> keyRecords_;
    std::unordered_map<std::string, uint64_t> addedKeys_;  // keys of rows to add, and their lines
    std::vector<uint64_t> matchedBy_;                      // per record: the line that matched it, or 0
    std::vector<int> changedRecords_;                      // records that a row changes
    std::vector<AddedRow> addedRows_;
    std::vector<AddedCell> addedCells_;
    std::string addedTexts_;
    std::optional<TableCells> cells_;  // the table's cells before the import
    TextColumn current_;               // the text of an added record's cell
    std::vector<uint32_t> values_;     // the value of an added record's cell
    ImportPlan plan_;
};

ImportPlan PlanImport(Session &Database, const ImportRequest &Request) {
    return ImportPlanner(Database, Request).Plan();
}

ImportOutcome ApplyImport(Session &Database, const ImportRequest &Request, const ImportPlan *Checked) {
    ImportPlanner planner(Database, Request);
    ImportOutcome outcome{planner.Plan(), false};
    if (Checked && !(outcome.Plan == *Checked)) throw ActionError(std::string(messages::ImportOvertaken));
    if (outcome.Plan.Refused()) return outcome;
    outcome.Saved = planner.Write(outcome.Plan);
    return outcome;
}

}  // namespace zebtable
