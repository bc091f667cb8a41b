#include "cells/CellSearch.h"

#include <algorithm>
#include <set>

#include "cells/CellNumbers.h"
#include "cells/InputRules.h"
#include "cells/TableCells.h"
#include "core/HexText.h"
#include "core/Latin1.h"

namespace zebtable {
namespace {

// Folds the letter case of UTF-8 text in place of each byte, so that offsets
// stay: ASCII A-Z, and the Latin-1 capitals (C3 80 to C3 9E but for the
// multiplication sign), become small letters.
void FoldInto(std::string_view Text, std::string &Out) {
    Out.resize(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        auto c = static_cast<unsigned char>(Text[i]);
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<unsigned char>(c + 32);
        } else if (i > 0 && static_cast<unsigned char>(Text[i - 1]) == 0xC3 && c >= 0x80 && c <= 0x9E && c != 0x97) {
            c = static_cast<unsigned char>(c + 0x20);
        }
        Out[i] = static_cast<char>(c);
    }
}

std::string Fold(std::string_view Text) {
    std::string folded;
    FoldInto(Text, folded);
    return folded;
}

// Finds Needle (already folded when case does not matter) in Text.
size_t Find(std::string_view Text, std::string_view Needle, size_t From, const FindOptions &Options,
            std::string &Scratch) {
    if (Options.MatchCase) return Text.find(Needle, From);
    FoldInto(Text, Scratch);
    return std::string_view(Scratch).find(Needle, From);
}

void FindInColumn(const TextColumn &Column, int Field, std::string_view Needle, const FindOptions &Options,
                  std::vector<CellRef> &Found) {
    const std::string_view block = Column.Text();
    const size_t cells = Column.CellCount();
    if (Options.WholeCell) {
        std::string scratch;
        for (size_t i = 0; i < cells; ++i) {
            const std::string_view text = Column.Cell(i);
            if (text.size() != Needle.size()) continue;
            if (Options.MatchCase ? text == Needle : (FoldInto(text, scratch), scratch == Needle))
                Found.push_back({Field, static_cast<int>(i)});
        }
        return;
    }
    // The whole column at once; a hit counts when it lies within one cell.
    const std::string folded = Options.MatchCase ? std::string() : Fold(block);
    const std::string_view haystack = Options.MatchCase ? block : std::string_view(folded);
    size_t from = 0;
    while (from < haystack.size()) {
        const size_t hit = haystack.find(Needle, from);
        if (hit == std::string_view::npos) break;
        const size_t cell = Column.CellAt(hit);
        const size_t end = Column.CellBegin(cell) + Column.Cell(cell).size();
        if (hit + Needle.size() <= end) {
            Found.push_back({Field, static_cast<int>(cell)});
            from = end;
        } else {
            from = hit + 1;
        }
    }
}

// Needle (folded when case does not matter) in a column of strings: the
// cells in the "$"-hex form by their characters, the others by their text.
void FindInStrings(const FieldInfo &Info, const TextColumn &Column, int Field, std::string_view Needle,
                   const FindOptions &Options, std::vector<CellRef> &Found) {
    std::vector<CellRef> hits;
    FindInColumn(Column, Field, Needle, Options, hits);
    // Only a cell in the hex form begins with "$": those are matched again.
    std::erase_if(hits,
                  [&](const CellRef &Cell) { return Column.Cell(static_cast<size_t>(Cell.Record)).starts_with('$'); });
    bool hexHits = false;
    for (size_t i = 0; i < Column.CellCount(); ++i) {
        const std::string_view text = Column.Cell(i);
        if (!text.starts_with('$')) continue;
        // The needle is folded already, and folding it again changes nothing.
        const auto characters = HexStringCharacters(Info, text);
        if (CellMatches(characters ? *characters : text, Needle, Options)) {
            hits.push_back({Field, static_cast<int>(i)});
            hexHits = true;
        }
    }
    if (hexHits)
        std::sort(hits.begin(), hits.end(), [](const CellRef &A, const CellRef &B) { return A.Record < B.Record; });
    Found.insert(Found.end(), hits.begin(), hits.end());
}

// Whether Needle (folded when case does not matter) can occur in a number's
// text: digits, signs, the separator, the exponent mark and NAN and INF.
bool CanBeInNumber(std::string_view Needle, std::string_view Separator) {
    for (const char c : Needle) {
        if ((c >= '0' && c <= '9') || c == '-' || Separator.find(c) != std::string_view::npos) continue;
        if (std::string_view("EeNnAaIiFf").find(c) != std::string_view::npos) continue;
        return false;
    }
    return true;
}

// Digits sought in a field of integers, by arithmetic rather than text: a
// value's decimal digits hold Needle where, cutting digits off the right,
// the last Needle.size() of them equal it.
void FindDigitsInIntegers(const TableCells &Cells, int Field, std::string_view Needle, bool WholeCell,
                          std::vector<CellRef> &Found) {
    const size_t length = Needle.size();
    if (length > 10) return;  // no 32-bit value has more digits
    uint64_t target = 0, power = 1;
    for (const char c : Needle) {
        target = target * 10 + static_cast<uint64_t>(c - '0');
        power *= 10;
    }
    const uint64_t shortest = power / 10;  // the least value of Needle.size() digits
    const bool leadingZero = length > 1 && Needle.front() == '0';
    const bool isSigned = Cells.Fields()[static_cast<size_t>(Field)].Kind == FieldKind::Signed;
    const std::span<const uint32_t> values = Cells.LoadedValues(Field);
    for (size_t i = 0; i < values.size(); ++i) {
        const int64_t value = isSigned ? static_cast<int32_t>(values[i]) : static_cast<int64_t>(values[i]);
        uint64_t digits = static_cast<uint64_t>(value < 0 ? -value : value);
        bool match;
        if (WholeCell) {
            match = value >= 0 && digits == target && !leadingZero;
        } else {
            match = digits == target && (length == 1 || !leadingZero);
            for (; !match && digits >= shortest; digits /= 10) match = digits % power == target && digits >= shortest;
        }
        if (match) Found.push_back({Field, static_cast<int>(i)});
    }
}

void FindInValues(const TableCells &Cells, int Field, std::string_view Needle, const FindOptions &Options,
                  std::vector<CellRef> &Found) {
    if (!CanBeInNumber(Needle, Cells.Separator())) return;
    if (Cells.Fields()[static_cast<size_t>(Field)].Kind != FieldKind::Float &&
        Needle.find_first_not_of("0123456789") == std::string_view::npos)
        return FindDigitsInIntegers(Cells, Field, Needle, Options.WholeCell, Found);
    // A number's text spells its letters in capitals: a needle in any letter
    // case is sought in capitals, and the texts need no folding.
    std::string needle(Needle);
    if (!Options.MatchCase)
        for (char &c : needle)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    FindInColumn(Cells.ValueTexts(Field), Field, needle, {.MatchCase = true, .WholeCell = Options.WholeCell}, Found);
}

std::string ReplaceAll(std::string_view Text, std::string_view Needle, std::string_view Replacement,
                       const FindOptions &Options) {
    std::string scratch, result;
    size_t from = 0;
    while (true) {
        const size_t hit = Find(Text, Needle, from, Options, scratch);
        if (hit == std::string_view::npos) break;
        result.append(Text.substr(from, hit - from));
        result.append(Replacement);
        from = hit + Needle.size();
    }
    result.append(Text.substr(from));
    return result;
}

}  // namespace

std::optional<std::string> HexStringCharacters(const FieldInfo &Field, std::string_view CellText) {
    // A string cell shows "$" first only in the hex form: a text that begins
    // with "$" itself is shown in hex too.
    if (Field.Kind != FieldKind::Text || CellText.empty() || CellText.front() != '$') return std::nullopt;
    const HexInput bytes = DecodeHexInput(CellText);
    if (bytes.State != HexInput::Decoded) return std::nullopt;
    return Latin1ToUtf8(bytes.Bytes);
}

bool CellMatches(std::string_view CellText, std::string_view Needle, const FindOptions &Options) {
    if (Needle.empty()) return false;
    if (Options.MatchCase)
        return Options.WholeCell ? CellText == Needle : CellText.find(Needle) != std::string_view::npos;
    const std::string text = Fold(CellText), needle = Fold(Needle);
    return Options.WholeCell ? text == needle : text.find(needle) != std::string::npos;
}

std::vector<CellRef> FindCells(const TableCells &Cells, std::string_view Needle, const FindOptions &Options) {
    std::vector<CellRef> found;
    if (Needle.empty()) return found;
    const std::string needle = Options.MatchCase ? std::string(Needle) : Fold(Needle);
    for (int f = 0; f < Cells.FieldCount(); ++f) {
        const FieldInfo &field = Cells.Fields()[static_cast<size_t>(f)];
        if (Cells.KeepsValues(f)) FindInValues(Cells, f, needle, Options, found);
        else if (field.Kind == FieldKind::Text) FindInStrings(field, Cells.LoadedTexts(f), f, needle, Options, found);
        else FindInColumn(Cells.LoadedTexts(f), f, needle, Options, found);
    }

    // Cells written since the load: their texts now decide.
    const auto changed = Cells.ChangedCells();
    if (!changed.empty()) {
        const std::set<std::pair<int, int>> redo(changed.begin(), changed.end());
        std::erase_if(found, [&redo](const CellRef &Cell) { return redo.count({Cell.Field, Cell.Record}) != 0; });
        for (const auto &[field, record] : redo) {
            const std::string text = Cells.CellText(field, record);
            const auto characters = HexStringCharacters(Cells.Fields()[static_cast<size_t>(field)], text);
            if (CellMatches(characters ? *characters : text, Needle, Options)) found.push_back({field, record});
        }
        std::sort(found.begin(), found.end(), [](const CellRef &A, const CellRef &B) {
            return A.Field != B.Field ? A.Field < B.Field : A.Record < B.Record;
        });
    }
    return found;
}

std::vector<CellChange> ReplacePlan::Accepted() const {
    std::vector<CellChange> changes;
    for (size_t i = 0; i < Cells.size(); ++i)
        if (Refusals[i].empty()) changes.push_back({Cells[i].Field, Cells[i].Record, NewTexts[i]});
    return changes;
}

ReplacePlan PlanReplace(const TableCells &Cells, std::string_view Needle, std::string_view Replacement,
                        const FindOptions &Options, std::optional<int> OnlyField, std::string_view Separator) {
    ReplacePlan plan;
    const std::string needle = Options.MatchCase ? std::string(Needle) : Fold(Needle);
    // The cells that find finds are the ones replace rewrites.
    for (const CellRef &cell : FindCells(Cells, Needle, Options)) {
        if (OnlyField && cell.Field != *OnlyField) continue;
        const std::string old = Cells.CellText(cell.Field, cell.Record);
        const auto characters = HexStringCharacters(Cells.Fields()[static_cast<size_t>(cell.Field)], old);
        std::string replaced = Options.WholeCell
                                   ? std::string(Replacement)
                                   : ReplaceAll(characters ? *characters : old, needle, Replacement, Options);
        // A string in the "$"-hex form goes back in the form the cell shows
        // (hex again when it still needs it); a replacement beyond Latin-1
        // stays plain text, which the input rules refuse with their reason.
        if (characters)
            if (const auto stored = Utf8ToLatin1(replaced)) replaced = StringCellText(*stored);
        if (replaced == old) continue;
        const auto &fields = Cells.Fields();
        const FieldInfo &field = fields[static_cast<size_t>(fields[static_cast<size_t>(cell.Field)].NameOwner)];
        const CellInput input = ParseTypedValue(field, replaced, Separator);
        std::string refusal;
        if (input.State == CellInput::Refused) refusal = input.Reason;
        // A value that the field would show as the old text changes nothing.
        else if (input.CellText == old) continue;
        plan.Cells.push_back(cell);
        plan.OldTexts.emplace_back(old);
        plan.NewTexts.push_back(std::move(replaced));
        plan.Refusals.push_back(std::move(refusal));
    }
    return plan;
}

}  // namespace zebtable
