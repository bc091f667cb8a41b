// stats: the profile of a table's columns.
#include <string>

#include "Commands.h"
#include "Console.h"
#include "Resolve.h"
#include "StandardStreams.h"
#include "cells/ColumnProfile.h"
#include "cells/TableCells.h"
#include "core/Session.h"
#include "formats/JsonWriter.h"

namespace zebtool {
namespace {

// Labels are padded to eleven characters; an absent minimum, maximum or mean prints "-".
void PrintText(const zebtable::ColumnProfile &Profile) {
    std::ostream &out = Out();
    out << "field      " << Profile.Field << '\n';
    out << "live       " << Profile.Live << '\n';
    out << "distinct   " << Profile.Distinct << '\n';
    out << "minimum    " << Profile.Minimum.value_or("-") << '\n';
    out << "maximum    " << Profile.Maximum.value_or("-") << '\n';
    out << "mean       " << Profile.Mean.value_or("-") << '\n';
    // The label is one character shorter because the first top value is preceded by a space and
    // later ones by ", ", keeping the values aligned with the lines above.
    out << "top       ";
    for (size_t i = 0; i < Profile.Top.size(); ++i)
        out << (i > 0 ? ", " : " ") << Profile.Top[i].Text << " (" << Profile.Top[i].Count << ')';
    out << '\n';
    out << "histogram ";
    // Each bucket count is preceded by a space, which aligns it like the top values.
    for (const uint64_t count : Profile.Histogram) out << ' ' << count;
    out << '\n';
}

// Appends ,"Name":value; the leading comma needs a member already written. With Number true the
// text goes in unquoted, so it must already be valid JSON.
void AppendOptional(std::string &Json, std::string_view Name, const std::optional<std::string> &Text, bool Number) {
    Json += ",";
    zebtable::formats::AppendJsonString(Json, Name);
    Json += ":";
    if (!Text) Json += "null";
    else if (Number) Json += *Text;
    else zebtable::formats::AppendJsonString(Json, *Text);
}

// One object per field; the mean is a number, the least and the greatest
// value the grid's texts.
std::string JsonOf(const zebtable::ColumnProfile &Profile) {
    std::string json = "{\"field\":";
    zebtable::formats::AppendJsonString(json, Profile.Field);
    json += ",\"live\":" + std::to_string(Profile.Live) + ",\"distinct\":" + std::to_string(Profile.Distinct);
    AppendOptional(json, "minimum", Profile.Minimum, false);
    AppendOptional(json, "maximum", Profile.Maximum, false);
    // A mean of a field holding infinities is no JSON number.
    const bool finiteMean = Profile.Mean && Profile.Mean->find_first_of("in") == std::string::npos;
    AppendOptional(json, "mean", finiteMean ? Profile.Mean : std::nullopt, true);
    json += ",\"top\":[";
    for (size_t i = 0; i < Profile.Top.size(); ++i) {
        // A comma precedes every top entry but the first.
        json += i > 0 ? ",{\"value\":" : "{\"value\":";
        zebtable::formats::AppendJsonString(json, Profile.Top[i].Text);
        json += ",\"count\":" + std::to_string(Profile.Top[i].Count) + "}";
    }
    json += "],\"histogram\":[";
    for (size_t i = 0; i < Profile.Histogram.size(); ++i)
        json += (i > 0 ? "," : "") + std::to_string(Profile.Histogram[i]);
    return json + "]}";
}

}  // namespace

int RunStats(const Arguments &Args) {
    const zebtable::Session database(InputPath(Args.At(0)), zebtable::Session::Access::Read);
    const zebtable::TableInfo table = ResolveTable(database, Args.At(1));
    // Cells are read with default ReadOptions.
    const zebtable::TableCells cells = zebtable::ReadTableCells(database, table.Index, zebtable::ReadOptions{});
    std::vector<zebtable::ColumnProfile> profiles;
    // --field profiles one resolved column; without it every column of the table is profiled.
    if (const auto field = Args.Value("field"))
        profiles.push_back(zebtable::ProfileColumn(cells, ResolveField(cells.Fields(), table, *field).Index));
    else profiles = zebtable::ProfileTable(cells);
    if (Args.Has("json")) {
        // Each profile goes on its own line inside one array; no profiles give "[]" on one line.
        Out() << "[";
        for (size_t i = 0; i < profiles.size(); ++i) Out() << (i > 0 ? ",\n" : "\n") << JsonOf(profiles[i]);
        Out() << (profiles.empty() ? "]\n" : "\n]\n");
        return ExitDone;
    }
    // Profiles in the text form are separated by a blank line.
    for (size_t i = 0; i < profiles.size(); ++i) {
        if (i > 0) Out() << '\n';
        PrintText(profiles[i]);
    }
    return ExitDone;
}

}  // namespace zebtool
