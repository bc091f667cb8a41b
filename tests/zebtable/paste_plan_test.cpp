// A paste planned before anything is written: where each clipboard cell
// lands through the columns and rows as the grid shows them, the first row
// of field names that is no data, and the pastes refused whole.
#include <gtest/gtest.h>

#include "cells/PastePlan.h"

using namespace zebtable;

namespace {

// Three columns shown out of list order, four rows out of record order:
// column 0 shows field 0, column 1 field 2, column 2 field 1; rows show
// records 3, 0, 2, 1. Field 1 is named by the byte 0xE9, shown "é".
PasteTarget Grid(PasteTarget::Cell Anchor, std::vector<PasteTarget::Cell> Selected = {}) {
    PasteTarget target;
    target.Anchor = Anchor;
    target.Columns = {{0, "NAME"}, {2, "HP"}, {1, "\xC3\xA9"}};
    target.RowRecords = {3, 0, 2, 1};
    target.Selected = std::move(Selected);
    return target;
}

// "field:record=text" for every change, in order.
std::string Written(const PastePlan &Plan) {
    std::string text;
    for (const CellChange &change : Plan.Changes)
        text += (text.empty() ? "" : " ") + std::to_string(change.Field) + ":" + std::to_string(change.Record) + "=" +
                change.Text;
    return text;
}

}  // namespace

TEST(PastePlanTest, CellsLandWhereTheGridShowsThem) {
    struct Case {
        const char *What;
        std::string Clipboard;
        PasteTarget Target;
        std::string Changes;
    } cases[] = {
        {"one value over a selection fills every selected cell", "7", Grid({0, 1}, {{0, 1}, {2, 1}, {1, 2}}),
         "2:3=7 2:2=7 1:0=7"},
        {"one value and one selected cell is a block of one", "x", Grid({1, 1}, {{1, 1}}), "2:0=x"},
        {"a block from the anchor on", "1\t2\n3\t4\n", Grid({1, 1}), "2:0=1 1:0=2 2:2=3 1:2=4"},
        {"ragged rows write the cells they have", "a\tb\nc\n", Grid({0, 0}), "0:3=a 2:3=b 0:0=c"},
        {"a first row of the shown names is left out", "HP\t\xC3\xA9\n5\t6\n", Grid({0, 1}), "2:3=5 1:3=6"},
        {"a name beyond ASCII is recognised in its UTF-8 form", "\xC3\xA9\n9\n", Grid({3, 2}), "1:1=9"},
        {"the row of names takes no row of the table", "HP\n1\n2\n3\n4\n", Grid({0, 1}), "2:3=1 2:0=2 2:2=3 2:1=4"},
        {"a first row with one cell that is no name is data", "HP\tX\n5\t6\n", Grid({0, 1}),
         "2:3=HP 1:3=X 2:0=5 1:0=6"},
        {"the names in another column are data", "NAME\tHP\n5\t6\n", Grid({0, 1}), "2:3=NAME 1:3=HP 2:0=5 1:0=6"},
        {"names alone are data", "HP\n", Grid({0, 1}), "2:3=HP"},
        {"quoted cells keep their tabs, line breaks and quotes", "\"a\tb\"\t\"c\nd\"\r\n\"say \"\"hi\"\"\"\n",
         Grid({0, 0}), "0:3=a\tb 2:3=c\nd 0:0=say \"hi\""},
        {"an empty clipboard pastes nothing", "", Grid({0, 0}, {{0, 0}, {1, 1}}), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        const PastePlan plan = PlanPaste(c.Clipboard, c.Target);
        EXPECT_EQ(plan.Refusal, "");
        EXPECT_EQ(Written(plan), c.Changes);
    }
}

TEST(PastePlanTest, APasteThatDoesNotFitIsRefusedWhole) {
    struct Case {
        const char *What;
        std::string Clipboard;
        PasteTarget Target;
        std::string Refusal;
    } cases[] = {
        {"past the last row", "1\n2\n3\n", Grid({2, 0}),
         "Nothing was pasted: 3 rows of 1 cells from here reach past the table's last row."},
        {"past the last field", "1\t2\n", Grid({0, 2}),
         "Nothing was pasted: 1 rows of 2 cells from here reach past the table's last field."},
        {"past both: the row is said", "1\t2\n3\t4\n", Grid({3, 2}),
         "Nothing was pasted: 2 rows of 2 cells from here reach past the table's last row."},
        {"the widest row counts", "1\n2\t3\t4\n", Grid({0, 1}),
         "Nothing was pasted: 2 rows of 3 cells from here reach past the table's last field."},
        {"names reaching past the last column are data", "HP\t\xC3\xA9\tZ\n1\n", Grid({0, 1}),
         "Nothing was pasted: 2 rows of 3 cells from here reach past the table's last field."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        const PastePlan plan = PlanPaste(c.Clipboard, c.Target);
        EXPECT_EQ(plan.Refusal, c.Refusal);
        EXPECT_TRUE(plan.Changes.empty());
    }
    // Text that is no table says why.
    const PastePlan broken = PlanPaste("\"open", Grid({0, 0}));
    EXPECT_EQ(broken.Refusal.rfind("The clipboard holds no table: ", 0), 0u) << broken.Refusal;
    EXPECT_TRUE(broken.Changes.empty());
}
