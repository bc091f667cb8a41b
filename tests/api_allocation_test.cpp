// The value calls allocate no memory: this program counts every allocation
// the process makes (operator new, and malloc where no sanitizer owns it)
// while the calls run, on every field kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "api_helpers.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZEB_COUNT_MALLOC 0  // the sanitizer's runtime owns malloc
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Compilers that report AddressSanitizer through __has_feature instead of __SANITIZE_ADDRESS__ end
// up here.
#define ZEB_COUNT_MALLOC 0
#else
#define ZEB_COUNT_MALLOC 1
#endif
#else
#define ZEB_COUNT_MALLOC 1
#endif

namespace {
// Plain globals: while counting is on, allocations from any thread are counted.
bool counting = false;
long allocations = 0;

void *Counted(std::size_t Size) {
    if (counting) ++allocations;
    // A zero-size request asks for one byte, so new still returns a distinct non-null pointer. A
    // failure throws bad_alloc, as operator new must. With ZEB_COUNT_MALLOC this std::malloc
    // reaches the counting malloc below, so one new counts twice; the tests compare only with
    // zero.
    if (void *p = std::malloc(Size ? Size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Every replaced new and delete form goes through Counted and std::free, so memory from one is
// always released by the other; the sized forms ignore the size.
void *operator new(std::size_t Size) { return Counted(Size); }
void *operator new[](std::size_t Size) { return Counted(Size); }
void operator delete(void *P) noexcept { std::free(P); }
void operator delete[](void *P) noexcept { std::free(P); }
void operator delete(void *P, std::size_t) noexcept { std::free(P); }
void operator delete[](void *P, std::size_t) noexcept { std::free(P); }

#if ZEB_COUNT_MALLOC
extern "C" {
// glibc's own allocators, called so the overrides below do not recurse into themselves. free is
// not replaced, because releasing memory is not an allocation.
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void *malloc(std::size_t Size) {
    if (counting) ++allocations;
    return __libc_malloc(Size);
}
void *calloc(std::size_t Count, std::size_t Size) {
    if (counting) ++allocations;
    return __libc_calloc(Count, Size);
}
void *realloc(void *P, std::size_t Size) {
    if (counting) ++allocations;
    return __libc_realloc(P, Size);
}
}
#endif

using namespace zebtest;

namespace {

// Counts the allocations made while Body runs.
template <typename Body>
long AllocationsOf(Body &&body) {
    // The counter is reset before counting starts, and counting stops right after Body, so gtest's
    // allocations in the assertion that follows are not counted.
    allocations = 0;
    counting = true;
    body();
    counting = false;
    return allocations;
}

DatabaseSpec Sample(bool Crc) {
    DatabaseSpec spec;
    spec.Crc = Crc;
    TableSpec t;
    t.Name = "ALL";
    t.RecordSize = 64;
    // One table with a field of every kind. S is 13 signed bits starting off a byte boundary, ODD
    // has kind 9, and NUM is text at bytes 40 to 59.
    t.Fields = {{ZEB_FT_STRING, "TEXT", 0, 200},         {ZEB_FT_SIGNED_INTEGER, "S", 203, 13},
                {ZEB_FT_UNSIGNED_INTEGER, "U", 216, 32}, {ZEB_FT_FLOAT, "F", 248, 32},
                {ZEB_FT_INTEGER, "I", 280, 20},          {9, "ODD", 300, 7},
                {ZEB_FT_STRING, "NUM", 320, 160}};
    Bytes r = Record(64, {'a', 'b', 'c'});
    SetBits(r, 248, 32, 0x3FC00000u);
    // The digits written are 1234567891234567891.
    for (int i = 0; i < 19; ++i) r[40 + i] = static_cast<uint8_t>('1' + i % 9);  // a long number as text
    // Only records 0 and 1 exist, so the calls on record 2 measure the failing path too.
    t.Records = {r, Record(64)};
    spec.Tables = {t};
    return spec;
}

class NoAllocation : public ::testing::TestWithParam<bool> {
  protected:
    // Members start in declaration order: the directory, then the file written into it, then the
    // handle opening it. Any other order would open a file not yet written.
    TempDir dir;
    std::string path = dir.Write("all.db", BuildImage(Sample(GetParam())));
    OpenFile db{path};
};
INSTANTIATE_TEST_SUITE_P(Layouts, NoAllocation, ::testing::Values(true, false),
                         [](const auto &Info) { return Info.param ? "Crc" : "Sum"; });

TEST_P(NoAllocation, InTheValueCallsOnEveryFieldKind) {
    ASSERT_GE(db, 0);
    // "NONE" is no field of ALL, so failed field lookups are measured as well.
    const char *fields[] = {"TEXT", "S", "U", "F", "I", "ODD", "NUM", "NONE"};
    // 300 characters, longer than every field, so the set calls are measured on input too long to
    // fit.
    const std::string longText(300, 'x');
    char text[512];
    char *buffer = text;
    ZEBFieldGetValueAsFloat(db, "ALL", "NUM", 0);  // the locale, once
    for (const char *field : fields) {
        SCOPED_TRACE(field);
        for (const int32_t record : {0, 1, 2}) {
            EXPECT_EQ(AllocationsOf([&] { ZEBFieldGetValueAsInteger(db, "ALL", field, record); }), 0);
            EXPECT_EQ(AllocationsOf([&] { ZEBFieldGetValueAsFloat(db, "ALL", field, record); }), 0);
            EXPECT_EQ(AllocationsOf([&] { ZEBFieldGetValueAsString(db, "ALL", field, record, &buffer); }), 0);
            EXPECT_EQ(AllocationsOf([&] { ZEBFieldSetValueAsInteger(db, "ALL", field, record, -12345); }), 0);
            EXPECT_EQ(AllocationsOf([&] { ZEBFieldSetValueAsFloat(db, "ALL", field, record, 2.5f); }), 0);
            EXPECT_EQ(AllocationsOf([&] { ZEBFieldSetValueAsString(db, "ALL", field, record, "12"); }), 0);
            EXPECT_EQ(AllocationsOf([&] { ZEBFieldSetValueAsString(db, "ALL", field, record, longText.c_str()); }), 0);
        }
    }
}

TEST_P(NoAllocation, InTheInspectionCalls) {
    char name[5];
    // Sized to ALL's RecordSize of 64.
    uint8_t record[64];
    EXPECT_EQ(AllocationsOf([&] {
                  ZEBDatabaseGetTableCount(db);
                  TableProperties table{name, 0, 0, 0, 0, 0};
                  ZEBTableGetProperties(db, 0, &table);
                  FieldProperties field{name, 0, 0};
                  ZEBFieldGetProperties(db, "ALL", 2, &field);
                  FieldLayout layout{name, 0, 0, 0};
                  ZEBFieldGetLayout(db, "ALL", 3, &layout);
                  ZEBTableRecordRead(db, "ALL", 1, record, sizeof record);
                  ZEBTableRecordDeleted(db, "ALL", 1);
              }),
              0);
}

}  // namespace
