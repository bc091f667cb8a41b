/*
 * Turns a whole-number cell value into text, using the schema's enum label or the show-field text
 * of the record a reference reaches, and turns such text back into the number. ValueLabels works
 * out, once per field, which enum notes and ReferenceTarget apply. LabelOf and ValueNamed then
 * answer per value. ReadWithLabels wraps a DataFile so that, after the header row, cells holding a
 * label come back as their number. Labels that are empty or read as numbers are never used in
 * either direction, so a value written out as a label always reads back as that value.
 */
#include "schema/ValueLabels.h"

#include <charconv>

#include "core/NameText.h"

namespace zebtable {
namespace {

// Uses the same rules as enum keys in the schema: digits with an optional '-', and no spaces or
// '+'.
std::optional<int64_t> WholeNumber(std::string_view Text) {
    int64_t value = 0;
    const char *end = Text.data() + Text.size();
    if (Text.empty() || std::from_chars(Text.data(), end, value).ptr != end) return std::nullopt;
    return value;
}

// A label that may stand for its value in a data file.
bool Usable(const std::string &Label) { return !Label.empty() && !ReadsAsNumber(Label); }

class LabelledDataFile : public DataFile {
  public:
    // The base class is built before the members, so Data->Path() is called while Data has not yet
    // been moved into data_.
    LabelledDataFile(std::unique_ptr<DataFile> Data, std::shared_ptr<const ValueLabels> Labels,
                     std::vector<FieldInfo> Fields)
        : DataFile(Data->Path()), data_(std::move(Data)), labels_(std::move(Labels)), fields_(std::move(Fields)) {}

    bool ReadRow(std::vector<std::string> &Row) override {
        if (!data_->ReadRow(Row)) return false;
        // The first row is the header. Each title that names a field with labels maps its column
        // to that field's index, and every other column maps to -1.
        if (!headerRead_) {
            headerRead_ = true;
            for (const std::string &title : Row) {
                const FieldInfo *field = FindFieldByText(fields_, title);
                columns_.push_back(field && labels_->HasLabels(static_cast<size_t>(field->Index)) ? field->Index : -1);
            }
            return true;
        }
        // Rows shorter or longer than the header are handled by stopping at the shorter of the
        // two, so extra cells pass through unchanged.
        for (size_t c = 0; c < Row.size() && c < columns_.size(); ++c) {
            // Numbers are kept as they stand. A label that names no single value is also kept as
            // text, because ValueNamed gives nothing for it.
            if (columns_[c] < 0 || ReadsAsNumber(Row[c])) continue;
            if (auto value = labels_->ValueNamed(static_cast<size_t>(columns_[c]), Row[c])) Row[c] = std::move(*value);
        }
        return true;
    }

    // Passes the inner file's line through, so messages point at the line in the source file.
    uint64_t RowLine() const override { return data_->RowLine(); }

  private:
    std::unique_ptr<DataFile> data_;
    std::shared_ptr<const ValueLabels> labels_;
    std::vector<FieldInfo> fields_;
    std::vector<int> columns_;  // per column: the labelled field it holds, or -1
    bool headerRead_ = false;
};

}  // namespace

bool ReadsAsNumber(std::string_view Text) { return WholeNumber(Text).has_value(); }

ValueLabels::ValueLabels(const Session &Database, const TableInfo &Table, const std::vector<FieldInfo> &Fields,
                         const SchemaFile &Schema) {
    // Sized to every field, so any field index is valid even when the schema has no notes for this
    // table.
    fields_.resize(Fields.size());
    const TableNotes *table = Schema.Table(NameText(Table.Name));
    if (!table) return;
    for (size_t f = 0; f < Fields.size(); ++f) {
        const FieldNotes *notes = table->Field(NameText(Fields[f].Name));
        // Text fields and fields whose name belongs to an earlier field get no labels, since a
        // schema names a field once.
        if (!notes || Fields[f].Kind == FieldKind::Text || Fields[f].NameOwner != Fields[f].Index) continue;
        Labelled &labelled = fields_[f];
        if (notes->Enum) labelled.Notes = notes;
        // A reference gives labels only when it has a show field and its target can be reached. An
        // enum alone is still enough.
        if (notes->Reference && !notes->Reference->Show.empty()) {
            auto target = std::make_unique<ReferenceTarget>(Database, *notes->Reference);
            if (target->Reachable()) {
                labelled.Notes = notes;
                labelled.Target = std::move(target);
            }
        }
    }
}

std::optional<std::string> ValueLabels::LabelOf(size_t Field, std::string_view Text) const {
    if (!HasLabels(Field)) return std::nullopt;
    const std::optional<int64_t> value = WholeNumber(Text);
    if (!value) return std::nullopt;
    const Labelled &labelled = fields_[Field];
    // The enum label wins. The referenced record's text is used only when no usable enum label
    // exists.
    if (const std::string *label = labelled.Notes->EnumLabel(*value); label && Usable(*label)) return *label;
    if (labelled.Target) {
        if (const auto record = labelled.Target->Record(*value)) {
            std::string shown = labelled.Target->ShowText(*record);
            // A text that reads as a number would import back as that number.
            if (Usable(shown)) return shown;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ValueLabels::ValueNamed(size_t Field, std::string_view Label) const {
    if (!HasLabels(Field) || Label.empty()) return std::nullopt;
    const Labelled &labelled = fields_[Field];
    std::optional<int64_t> named;
    // Counts the distinct values the label names. For example, enum 3 "Sword" and a target record
    // showing "Sword" with value 7 make two, so nothing is returned and the label stays text. If
    // both give 3, it counts once.
    int names = 0;
    if (labelled.Notes->Enum)
        for (const EnumEntry &entry : *labelled.Notes->Enum)
            if (entry.Label == Label && Usable(entry.Label) && (!named || *named != entry.Value)) {
                named = entry.Value;
                ++names;
            }
    if (labelled.Target) {
        if (const auto record = labelled.Target->RecordShowing(std::string(Label))) {
            const auto value = labelled.Target->ValueOf(*record);
            if (value && (!named || *named != *value)) {
                named = value;
                ++names;
            }
        }
    }
    if (names != 1) return std::nullopt;
    // Given back as decimal text, which ReadsAsNumber accepts.
    return std::to_string(*named);
}

std::vector<EnumEntry> ValueLabels::EnumChoices(size_t Field) const {
    if (!HasLabels(Field) || !fields_[Field].Notes->Enum) return {};
    // A copy in the order the schema wrote the entries. It is empty when the field has no enum.
    return *fields_[Field].Notes->Enum;
}

std::unique_ptr<DataFile> ReadWithLabels(std::unique_ptr<DataFile> Data, std::shared_ptr<const ValueLabels> Labels,
                                         std::vector<FieldInfo> Fields) {
    return std::make_unique<LabelledDataFile>(std::move(Data), std::move(Labels), std::move(Fields));
}

}  // namespace zebtable
