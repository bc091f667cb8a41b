/*
 * Turns any text into a sheet name in one pass: it swaps forbidden characters and lone surrogates,
 * stops at the length limit, and then fixes the ends and the reserved name.
 */
#include "SheetName.h"

namespace zebtable::workbook {
namespace {

constexpr char16_t Replacement = u'_';

bool IsHighSurrogate(char16_t C) { return C >= 0xD800 && C <= 0xDBFF; }
bool IsLowSurrogate(char16_t C) { return C >= 0xDC00 && C <= 0xDFFF; }

bool IsForbidden(char16_t C) {
    switch (C) {
    case u':':
    case u'\\':
    case u'/':
    case u'?':
    case u'*':
    case u'[':
    case u']': return true;
    default: return C < 0x20 || C == 0x7F;
    }
}

bool IsReservedName(std::u16string_view Name) {
    constexpr std::u16string_view reserved = u"history";
    if (Name.size() != reserved.size()) return false;
    for (size_t i = 0; i < Name.size(); ++i) {
        char16_t c = Name[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != reserved[i]) return false;
    }
    return true;
}

}  // namespace

std::u16string SanitiseSheetName(std::u16string_view Name) {
    std::u16string out;
    // The loop stops at 31 code units, so a 40-unit name keeps only its first 31.
    for (size_t i = 0; i < Name.size() && out.size() < MaxSheetNameLength; ++i) {
        char16_t c = Name[i];
        if (IsHighSurrogate(c) && i + 1 < Name.size() && IsLowSurrogate(Name[i + 1])) {
            // With 30 units already written, a pair would make 32, so the name ends at 30 units.
            if (out.size() + 2 > MaxSheetNameLength) break;  // the pair does not fit whole
            out.push_back(c);
            out.push_back(Name[++i]);
            continue;
        }
        const bool unpaired = IsHighSurrogate(c) || IsLowSurrogate(c);
        out.push_back(unpaired || IsForbidden(c) ? Replacement : c);
    }
    // Each input unit adds output until the limit is reached, so only an empty Name gets here.
    if (out.empty()) return u"Sheet1";
    if (out.front() == u'\'') out.front() = Replacement;
    if (out.back() == u'\'') out.back() = Replacement;
    // "history" has 7 units, so the result is 8 units and stays within the limit.
    if (IsReservedName(out)) out.push_back(Replacement);
    return out;
}

}  // namespace zebtable::workbook
