/*
 * Checks KVVector<std::wstring, int>. Values are indexed in insertion order, GetKeys returns keys
 * in key order, and IndexOf returns a position, or KVVECTOR_NO_INDEX for absent keys. Positions
 * are renumbered after each erase. Each table case runs its steps on a fresh table, then compares
 * the size, the values read by index, the keys and the expected index of each listed key. The
 * other tests cover the text thrown when Get is given an absent key, and the release of shared_ptr
 * values when they are replaced, erased or cleared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "task/kv_vector.h"

namespace {

using Table = KVVector<std::wstring, int>;

// Values are read with At from 0 up to Size, so they come out in index order.
std::vector<int> Values(const Table& table)
{
    std::vector<int> values;
    for (std::uint64_t i = 0; i < table.Size(); ++i)
        values.push_back(table.At(i));
    return values;
}

// In indices, the value none marks a key that must be absent.
struct Case {
    const char* name;
    std::function<void(Table&)> steps;
    std::vector<int> values;        // in index order
    std::vector<std::wstring> keys; // GetKeys
    std::vector<std::pair<std::wstring, std::uint64_t>> indices;
};

} // namespace

TEST(KVVector, KeepsInsertionOrderAndRenumbersOnErase)
{
    // none is the value KVVECTOR_NO_INDEX is checked to hold further down.
    const std::uint64_t none = 0xFFFFFFFF;
    const std::vector<Case> cases = {
        {"erase the middle key",
         [](Table& t) {
             t.Insert(L"b", 1);
             t.Insert(L"a", 2);
             t.Insert(L"c", 3);
             // Erasing "a" moves "c" from index 2 to index 1.
             t.Erase(L"a");
         },
         {1, 3},
         {L"b", L"c"},
         {{L"b", 0}, {L"c", 1}, {L"a", none}}},
        {"keys come in key order, values in insertion order",
         [](Table& t) {
             t.Insert(L"b", 1);
             t.Insert(L"a", 2);
         },
         {1, 2},
         {L"a", L"b"},
         {{L"b", 0}, {L"a", 1}}},
        {"inserting a present key replaces its value in place",
         [](Table& t) {
             t.Insert(L"x", 1);
             t.Insert(L"y", 2);
             // Replacing the value of "x" keeps it at index 0.
             t.Insert(L"x", 9);
         },
         {9, 2},
         {L"x", L"y"},
         {{L"x", 0}, {L"y", 1}}},
        {"erase the first and the last",
         [](Table& t) {
             // Keys "p" to "t" get values 0 to 4.
             for (int i = 0; i < 5; ++i)
                 t.Insert(std::wstring(1, static_cast<wchar_t>(L'p' + i)), i);
             // Dropping index 0 shifts every later entry down by one, so "q" becomes 0.
             t.EraseAt(0);
             t.Erase(L"t");
         },
         {1, 2, 3},
         {L"q", L"r", L"s"},
         {{L"q", 0}, {L"r", 1}, {L"s", 2}, {L"p", none}, {L"t", none}}},
        {"out of range and absent erases change nothing",
         [](Table& t) {
             t.Insert(L"a", 1);
             t.Insert(L"b", 2);
             // Index 2 is past the end of a two-entry table, so nothing changes.
             t.EraseAt(2);
             t.EraseAt(none);
             t.Erase(L"zz");
         },
         {1, 2},
         {L"a", L"b"},
         {{L"a", 0}, {L"b", 1}}},
        {"clear on an empty table, then refill",
         [](Table& t) {
             t.Clear();
             t.Insert(L"a", 1);
             t.Clear();
             t.Insert(L"c", 3);
             t.Insert(L"a", 4);
         },
         {3, 4},
         {L"a", L"c"},
         {{L"c", 0}, {L"a", 1}}},
        {"erase every match in one pass",
         [](Table& t) {
             for (int i = 0; i < 6; ++i)
                 t.Insert(std::wstring(1, static_cast<wchar_t>(L'p' + i)), i);
             // Of values 0 to 5, the entries 0, 2, 4 and 5 match, so 4 are erased and "q" and "s"
             // remain. EraseIf returns how many entries it removed.
             EXPECT_EQ(t.EraseIf([](int v) { return v % 2 == 0 || v == 5; }), 4u);
             EXPECT_EQ(t.EraseIf([](int) { return false; }), 0u);
         },
         {1, 3},
         {L"q", L"s"},
         {{L"q", 0}, {L"s", 1}, {L"p", none}, {L"r", none}, {L"t", none}, {L"u", none}}},
        {"erase down to empty",
         [](Table& t) {
             t.Insert(L"a", 1);
             t.Erase(L"a");
             // A second erase of the same key does nothing.
             t.Erase(L"a");
         },
         {},
         {},
         {{L"a", none}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table;
        c.steps(table);
        EXPECT_EQ(table.Size(), c.values.size());
        EXPECT_EQ(Values(table), c.values);
        EXPECT_EQ(table.GetKeys(), c.keys);
        // For each present key, Get must also agree with At at that index.
        for (const auto& [key, index] : c.indices) {
            EXPECT_EQ(table.IndexOf(key), index) << std::string(key.begin(), key.end());
            if (index != none) {
                EXPECT_EQ(table.Get(key), table.At(index));
            }
        }
    }
}

TEST(KVVector, GetOfAnAbsentKeyThrowsTheTextAndChangesNothing)
{
    Table table;
    table.Insert(L"a", 1);
    const wchar_t* thrown = nullptr;
    // Get throws a plain const wchar_t*, not an exception object, so it is caught by that type.
    try {
        table.Get(L"missing");
    } catch (const wchar_t* text) {
        thrown = text;
    }
    ASSERT_NE(thrown, nullptr);
    // The thrown text is compared in full.
    EXPECT_EQ(std::wstring(thrown), L"call KVVector<KEY, VALUE>::Get(KEY key):\n在数组中找不到对应的key");
    EXPECT_EQ(table.Size(), 1u);
    EXPECT_EQ(table.IndexOf(L"missing"), KVVECTOR_NO_INDEX);
    // This is the value IndexOf returns for absent keys, and the none used above.
    EXPECT_EQ(KVVECTOR_NO_INDEX, std::uint64_t{4294967295});
}

TEST(KVVector, ReleasesValuesWhenReplacedErasedOrCleared)
{
    // Values are held in shared_ptr so that use_count shows when the table has dropped its copy.
    KVVector<std::wstring, std::shared_ptr<int>> table;
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    auto third = std::make_shared<int>(3);
    table.Insert(L"a", first);
    table.Insert(L"a", second); // replaces first
    table.Insert(L"b", third);
    // Inserting "a" again released the table's copy of first.
    EXPECT_EQ(first.use_count(), 1);
    table.Erase(L"a");
    EXPECT_EQ(second.use_count(), 1);
    table.Clear();
    EXPECT_EQ(third.use_count(), 1);
    EXPECT_EQ(table.Size(), 0u);
}
