// The labels of a table's values that a schema file gives, for exports that
// write them in place of the numbers and imports that take them back: an
// enum field's labels, and a reference's target's Show text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Tables.h"
#include "exchange/DataFile.h"
#include "schema/ReferenceTarget.h"
#include "schema/SchemaFile.h"

namespace zebtable {

class Session;

// Whether a label reads as a whole number, which a data file's cell always
// means: such a label would be taken back as that number, not as its own
// value, so it is never written in place of a value nor looked up (a
// schema check names it).
bool ReadsAsNumber(std::string_view Text);

class ValueLabels {
  public:
    // The labels of Table's fields (as ReadFields lists them) in Schema;
    // reads the tables that references reach.
    ValueLabels(const Session &Database, const TableInfo &Table, const std::vector<FieldInfo> &Fields,
                const SchemaFile &Schema);

    bool HasLabels(size_t Field) const { return Field < fields_.size() && fields_[Field].Notes; }
    // The label of the value whose text is Text (a whole number as the grid
    // shows it); none when the value has no label.
    std::optional<std::string> LabelOf(size_t Field, std::string_view Text) const;
    // The value's text that Label names, when it names exactly one value;
    // none otherwise.
    std::optional<std::string> ValueNamed(size_t Field, std::string_view Label) const;
    // An enum field's values and their labels, in the schema's order, for
    // a list to choose from; empty for any other field.
    std::vector<EnumEntry> EnumChoices(size_t Field) const;

  private:
    struct Labelled {
        const FieldNotes *Notes = nullptr;
        std::unique_ptr<ReferenceTarget> Target;
    };
    std::vector<Labelled> fields_;
};

// A data file whose cells in columns of labelled fields are turned back
// into the values their labels name; the header row (field names) finds the
// columns. Texts that are no label pass unchanged, for the import's rules.
std::unique_ptr<DataFile> ReadWithLabels(std::unique_ptr<DataFile> Data, std::shared_ptr<const ValueLabels> Labels,
                                         std::vector<FieldInfo> Fields);

}  // namespace zebtable
