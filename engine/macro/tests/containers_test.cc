/*
 * Checks the arrays and hash tables that live in VM cells: growth, look-up, deletion, iteration,
 * sorting, deep copying, comparison and freeing. A container is reached through the number of the
 * cell that holds it, its elements are cells too, and 0 stands for no element. Asking for an
 * element creates it empty, and asking a fresh cell for one turns that cell into an array or a
 * table. Iteration and equality treat empty elements as absent, and the length ignores them at the
 * end. Random runs are compared with standard containers, with fixed seeds so that a failure
 * repeats.
 */
#include "engine/macro/core/containers.h"

#include <map>
#include <random>
#include <string>
#include <vector>

#include "value_fixture.h"

namespace engine {

namespace {

class Containers : public ValuesTest {
  protected:
    // Creates the element when it is missing; 0 means the index was refused.
    int32_t Element(int32_t array, int32_t index) { return GetArrayElement(&vm, array, index); }
    int32_t Key(int32_t table, const std::string& key) {
        return GetHashElement(&vm, table, key.data(), int32_t(key.size()));
    }
    // An array of the given texts; "" leaves the element empty.
    int32_t ArrayOfTexts(const std::vector<std::string>& texts) {
        int32_t array = NewCell();
        for (size_t i = 0; i < texts.size(); ++i) {
            // Created even for an empty text, so the slot holds an empty cell and is not absent.
            int32_t element = Element(array, int32_t(i));
            if (!texts[i].empty()) SetText(element, texts[i]);
        }
        return array;
    }
    // Goes by ArrayLengthOf, so empty elements at the end are left out, while a slot of 0 before
    // that shows as absent.
    std::vector<std::string> Texts(int32_t array) {
        std::vector<std::string> out;
        int32_t length = ArrayLengthOf(&vm, array);
        for (int32_t i = 0; i < length; ++i) {
            int32_t element = ArrayOf(&vm, array)->slots[i];
            out.push_back(element == 0 ? "<absent>" : Text(element));
        }
        return out;
    }
};

// A new capacity is the index plus half of it, with 4 as the smallest here: 0 gives 4, 10 gives 15
// and 100 gives 150. A negative index halts and creates nothing.
TEST_F(Containers, ArrayCapacityGrowsByHalfTheIndex) {
    int32_t array = NewCell();
    ASSERT_NE(Element(array, 0), 0);
    EXPECT_EQ(ArrayOf(&vm, array)->capacity, 4);
    ASSERT_NE(Element(array, 10), 0);
    EXPECT_EQ(ArrayOf(&vm, array)->capacity, 15);
    ASSERT_NE(Element(array, 100), 0);
    EXPECT_EQ(ArrayOf(&vm, array)->capacity, 150);
    EXPECT_EQ(ArrayOf(&vm, array)->last, 100);
    EXPECT_EQ(Element(array, -1), 0);
    EXPECT_EQ(halts, (std::vector<int32_t>{-3015}));
}

// A refusal creates no array and leaves the cell empty. After a yes at 20000 the growth to 40000
// asks nothing, so the two questions are the refused one and the accepted one.
TEST_F(Containers, LargeArraysAskFirst) {
    int32_t array = NewCell();
    answer = false;
    EXPECT_EQ(Element(array, 20000), 0);
    EXPECT_EQ(Cell(&vm, array).type, kCellEmpty);
    answer = true;
    EXPECT_NE(Element(array, 20000), 0);
    EXPECT_NE(Element(array, 40000), 0);
    EXPECT_EQ(questions, (std::vector<int32_t>{20000, 20000}));
}

TEST_F(Containers, LengthIgnoresEmptyAndAbsentElementsAtTheEnd) {
    int32_t array = ArrayOfTexts({"a", "b", "c", "", ""});
    EXPECT_EQ(ArrayLengthOf(&vm, array), 3);
    EXPECT_EQ(ArrayLengthOf(&vm, NewCell()), 0);
    // An integer is no container, so the error code comes back in place of the length; its sign
    // tells the two apart.
    EXPECT_EQ(ArrayLengthOf(&vm, Int(3)), -3015);
}

// Removing 2 elements from index 1 moves 3 and 4 down, lowers last to 2 and clears the vacated
// slot 3. A count past the end is cut to what is there.
TEST_F(Containers, DeletingElementsMovesTheRestDown) {
    int32_t array = ArrayOfTexts({"0", "1", "2", "3", "4"});
    DeleteArrayElements(&vm, ArrayOf(&vm, array), 1, 2);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"0", "3", "4"}));
    EXPECT_EQ(ArrayOf(&vm, array)->last, 2);
    EXPECT_EQ(ArrayOf(&vm, array)->slots[3], 0);
    DeleteArrayElements(&vm, ArrayOf(&vm, array), 1, 99);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"0"}));
}

// Ten keys fit the first ten buckets. The eleventh makes it 40 and purges the four empty elements,
// so 10 - 4 + 1 = 7 are left. The new element is empty as well but has to survive, because its
// cell number is handed to the caller.
TEST_F(Containers, TheEleventhKeyGrowsTheTableFourfoldAndDropsEmptyElements) {
    int32_t table = NewCell();
    for (int i = 0; i < 10; ++i) {
        int32_t element = Key(table, "k" + std::to_string(i));
        if (i % 3 != 0) SetCellInt(&vm, element, i);  // k0, k3, k6, k9 stay empty
    }
    EXPECT_EQ(HashOf(&vm, table)->bucket_count, 10);
    EXPECT_EQ(HashOf(&vm, table)->count, 10);
    int32_t eleventh = Key(table, "k10");  // empty too, but it is the one just made
    EXPECT_EQ(HashOf(&vm, table)->bucket_count, 40);
    EXPECT_EQ(HashOf(&vm, table)->count, 7);
    int32_t found = -1;
    ASSERT_EQ(FindHashElement(&vm, table, "k3", 2, false, &found), 0);
    EXPECT_EQ(found, 0);
    ASSERT_EQ(FindHashElement(&vm, table, "k10", 3, false, &found), 0);
    EXPECT_EQ(found, eleventh);
    ASSERT_EQ(FindHashElement(&vm, table, "k4", 2, true, &found), 0);
    EXPECT_EQ(Cell(&vm, found).payload, 4);
    EXPECT_EQ(Key(table, "k4"), found);
}

TEST_F(Containers, HashKeySamplesLengthAndFiveBytes) {
    EXPECT_EQ(HashKey(10, "", 0), 0u);
    // n = 1: 4 * (256 + 64a + 16a + 4a + a) + a with a = 'a' (97)
    EXPECT_EQ(HashKey(1000003, "a", 1), uint32_t(4 * (256 + 85 * 97) + 97));
    // Four different bytes show each weight: 64 for the first, then 16, 4 and 1, and the last byte
    // is added once more at the end. The sum is 4 * 9296 + 100 = 37284, smaller than the 1000003
    // passed as the first argument.
    EXPECT_EQ(HashKey(1000003, "abcd", 4),
              uint32_t(4 * (1024 + 64 * 'a' + 16 * 'b' + 4 * 'c' + 'd') + 'd'));
}

// Random writes, empties, deletes and purges of keys against a map, on a small table (chains
// only) and on one large enough to be found through its lookup index; a deep copy must agree.
TEST_F(Containers, HashTablesMatchAMapUnderRandomUse) {
    struct Case {
        int keys;
        int steps;
        bool indexed;
        bool any_bytes;  // keys of 1 to 38 bytes of any value instead of numbered ones
    };
    for (const Case c : {Case{300, 5000, false, false}, Case{6000, 60000, true, false},
                         Case{6000, 60000, true, true}}) {
        SCOPED_TRACE(c.keys);
        std::mt19937 rng(3);
        std::vector<std::string> names;
        for (int k = 0; k < c.keys; ++k) {
            std::string key = "key" + std::to_string(k);
            if (c.any_bytes) {
                // Random bytes and the number's low bytes: the lengths cover every way the
                // index's hash and the key comparison load a key.
                key.assign(size_t(rng() % 37), '\0');
                // At least a quarter of the bytes come out as zero, so a comparison that stops at
                // a zero byte would confuse keys.
                for (char& b : key) b = char(rng() % 4 == 0 ? 0 : rng());
                // k stays below 6000, so two bytes hold it, and the length becomes 1 to 38. Equal
                // names would do no harm, since the model merges them too.
                key.append(reinterpret_cast<const char*>(&k), size_t(1 + (k > 255)));
            }
            names.push_back(key);
        }
        int32_t table = NewCell();
        std::map<std::string, int32_t> model;
        for (int step = 0; step < c.steps; ++step) {
            std::string key = names[rng() % uint32_t(c.keys)];
            // Of 9 draws 4 write, 2 read or create an empty element, 2 delete and 1 purges, but
            // that one acts only once in 50, so empty elements have time to pile up.
            switch (rng() % 9) {
                case 0:
                case 1:
                case 2:
                case 3: {
                    int32_t value = int32_t(rng() % 1000);
                    SetCellInt(&vm, Key(table, key), value);
                    model[key] = value;
                    break;
                }
                case 4:
                case 5:
                    Key(table, key);
                    break;  // created empty, or read
                case 6:
                case 7:
                    DeleteHashElement(&vm, HashOf(&vm, table), key.data(), int32_t(key.size()));
                    model.erase(key);
                    break;
                case 8:
                    if (rng() % 50 == 0) PurgeEmptyHashElements(&vm, HashOf(&vm, table));
                    break;
            }
        }
        const HashTableBlock* block = HashOf(&vm, table);
        ASSERT_EQ(block->index != nullptr, c.indexed);
        // Deletions and purges must take their keys out of the index too, or its count would run
        // ahead of the table's.
        if (block->index) {
            EXPECT_EQ(block->index->used, uint64_t(block->count));
        }
        int32_t copy = NewCell();
        ASSERT_EQ(CopyValueDeep(&vm, copy, table), 0);
        for (int32_t t : {table, copy}) {
            for (auto& [key, value] : model) {
                int32_t found = 0;
                ASSERT_EQ(FindHashElement(&vm, t, key.data(), int32_t(key.size()), true, &found),
                          0);
                ASSERT_NE(found, 0) << key;
                EXPECT_EQ(Cell(&vm, found).payload, value);
            }
            int32_t seen = 0;
            int32_t iterator = NewCell();
            while (NextElementStep(&vm, t, iterator) != 0) ++seen;
            EXPECT_EQ(seen, int32_t(model.size()));
            EXPECT_EQ(Cell(&vm, iterator).type, kCellEmpty);
        }
        EXPECT_EQ(ValuesEqual(&vm, table, copy), 1);
        // Comparing can purge empty elements, so the index is checked against the count once more.
        if (HashOf(&vm, table)->index) {
            EXPECT_EQ(HashOf(&vm, table)->index->used, uint64_t(HashOf(&vm, table)->count));
        }
    }
}

// The same key named several times running (read, then write, as a counting macro does),
// between deletions, purges and growth: every look-up finds the element the model has. Keys of
// one length share all but their last bytes (a common prefix of 0 to 20 bytes), so a comparison
// that skips bytes finds the wrong element.
TEST_F(Containers, RepeatedLookUpsOfOneKeyMatchAMap) {
    std::mt19937 rng(11);
    const int32_t table = NewCell();
    std::map<std::string, int32_t> model;
    // For example, 7 gives four p's and k7, and 13 gives four p's and k13.
    auto name = [](uint32_t n) { return std::string(n % 6 * 4, 'p') + "k" + std::to_string(n); };
    std::string key = name(0);
    ASSERT_NE(Key(table, key), 0);  // the table exists from here on (k0 read: empty)
    for (int step = 0; step < 20000; ++step) {
        if (rng() % 2 == 0) key = name(rng() % 60);
        const uint32_t op = rng() % 8;
        if (op == 6) {
            DeleteHashElement(&vm, HashOf(&vm, table), key.data(), int32_t(key.size()));
            model.erase(key);
            continue;
        }
        if (op == 7 && rng() % 20 == 0) {
            PurgeEmptyHashElements(&vm, HashOf(&vm, table));
            continue;
        }
        // Creates the key if it is gone. An element made anew after a deletion must come back
        // empty, not with its old value.
        const int32_t element = Key(table, key);
        ASSERT_NE(element, 0);
        const auto known = model.find(key);
        if (known == model.end()) {
            ASSERT_EQ(Cell(&vm, element).type, kCellEmpty) << step << " " << key;
        } else {
            ASSERT_EQ(Cell(&vm, element).type, kCellInt) << step << " " << key;
            ASSERT_EQ(Cell(&vm, element).payload, known->second) << step << " " << key;
        }
        if (op < 4) {
            SetCellInt(&vm, element, step);
            model[key] = step;
        }
    }
}

// Random writes, emptyings and deletions against a vector of optional values.
TEST_F(Containers, ArraysMatchAVectorUnderRandomUse) {
    std::mt19937 rng(5);
    int32_t array = NewCell();
    std::vector<int32_t> model;  // -1: absent or empty
    for (int step = 0; step < 4000; ++step) {
        int32_t index = int32_t(rng() % 60);
        switch (rng() % 5) {
            case 0:
            case 1:
            case 2: {
                int32_t value = int32_t(rng() % 1000);
                SetCellInt(&vm, GetArrayElement(&vm, array, index), value);
                if (size_t(index) >= model.size()) model.resize(size_t(index) + 1, -1);
                model[size_t(index)] = value;
                break;
            }
            case 3:
                // Emptying an index past the end creates the element but does not add to the
                // length: the model grows here and is trimmed again below.
                SetCellEmpty(&vm, GetArrayElement(&vm, array, index));
                if (size_t(index) >= model.size()) model.resize(size_t(index) + 1, -1);
                model[size_t(index)] = -1;
                break;
            case 4: {
                int32_t count = int32_t(rng() % 5);
                // No array exists until the first write or emptying.
                if (ArrayOf(&vm, array) == nullptr) break;
                DeleteArrayElements(&vm, ArrayOf(&vm, array), index, count);
                if (size_t(index) < model.size()) {
                    size_t end = std::min(model.size(), size_t(index + count));
                    model.erase(model.begin() + index, model.begin() + long(end));
                }
                break;
            }
        }
        while (!model.empty() && model.back() == -1) model.pop_back();
        ASSERT_EQ(ArrayLengthOf(&vm, array), int32_t(model.size())) << "step " << step;
        for (size_t i = 0; i < model.size(); ++i) {
            int32_t found = 0;
            ASSERT_EQ(FindArrayElement(&vm, array, int32_t(i), true, &found), 0);
            // Written values are 0 to 999, so -1 is free to stand for absent or empty.
            ASSERT_EQ(found == 0 ? -1 : Cell(&vm, found).payload, model[i]) << "step " << step;
        }
    }
}

// The iterator cell carries the current index or key between steps. It is empty before a walk and
// is emptied again when the walk ends.
TEST_F(Containers, IterationSkipsEmptiesAndResumesAfterADeletedKeysBucket) {
    int32_t array = ArrayOfTexts({"a", "", "c", "d"});
    int32_t iterator = NewCell();
    std::vector<std::string> seen;
    while (int32_t element = NextElementStep(&vm, array, iterator)) {
        seen.push_back(Text(iterator) + "=" + Text(element));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0=a", "2=c", "3=d"}));
    EXPECT_EQ(Cell(&vm, iterator).type, kCellEmpty);

    int32_t table = NewCell();
    for (const char* key : {"one", "two", "three", "four"}) SetText(Key(table, key), key);
    SetCellEmpty(&vm, iterator);
    int32_t first = NextElementStep(&vm, table, iterator);
    ASSERT_NE(first, 0);
    std::string key = Text(iterator);
    // Delete the current key: the walk goes on with the next bucket after it.
    DeleteHashElement(&vm, HashOf(&vm, table), key.data(), int32_t(key.size()));
    // The walk may pass over other keys that shared the deleted key's bucket, so the count depends
    // on how the keys hash and only its bounds are fixed.
    int32_t count = 1;
    while (NextElementStep(&vm, table, iterator) != 0) ++count;
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 4);
    EXPECT_EQ(Cell(&vm, iterator).type, kCellEmpty);

    EXPECT_EQ(NextElementStep(&vm, Int(5), iterator), 0);
    EXPECT_EQ(halts, (std::vector<int32_t>{-3015}));
}

TEST_F(Containers, SortingWithAndWithoutCase) {
    struct Case {
        const char* options;
        std::vector<std::string> expected;
    } cases[] = {
        {"", {"A", "a", "b"}},
        {"I", {"A", "a", "b"}},
        {"D", {"b", "a", "A"}},
        {"DI", {"b", "a", "A"}},
    };
    for (const Case& c : cases) {
        int32_t array = ArrayOfTexts({"b", "A", "a"});
        LstrBuf<4> options;
        options.assign(c.options);
        ASSERT_EQ(SortArray(&vm, array, OptionLettersToBits(options, kSortOptions), 0, -1), 0)
            << c.options;
        EXPECT_EQ(Texts(array), c.expected) << c.options;
    }
    // Equal keys keep their order with I; the numbers sort as text; a range is respected.
    int32_t array = ArrayOfTexts({"x", "B", "b", "B2", "10", "9"});
    // Now an integer, but without the numeric option it still sorts as the text 9, after 10.
    SetCellInt(&vm, ArrayOf(&vm, array)->slots[5], 9);
    ASSERT_EQ(SortArray(&vm, array, kArraySortNoCase, 1, 5), 0);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"x", "10", "9", "B", "b", "B2"}));
    // An empty element inside the range makes the sort fail with -3015.
    int32_t holes = ArrayOfTexts({"b", "", "a"});
    EXPECT_EQ(SortArray(&vm, holes, 0, 0, -1), -3015);
}

TEST_F(Containers, SortsNumbersByValueAndFileNamesAsPaths) {
    // 1E1 equals 10 in value, so the two stay in the order they had, and descending reverses them
    // along with the rest. By file name, b/x follows the plain b.
    struct SortCase {
        std::vector<std::string> texts;
        int32_t bits;
        std::vector<std::string> expected;
    };
    const SortCase cases[] = {
        {{"10", "9", "-2.5", "1E1", "0.5"}, kArraySortNumeric, {"-2.5", "0.5", "9", "10", "1E1"}},
        {{"10", "9", "1E1"}, kArraySortNumeric | kArraySortDescending, {"1E1", "10", "9"}},
        {{"b/x", "B", "a", "b"}, kArraySortFileNames, {"a", "B", "b", "b/x"}},
        // F wins over N.
        {{"10", "9"}, kArraySortNumeric | kArraySortFileNames, {"10", "9"}},
    };
    for (const SortCase& c : cases) {
        int32_t array = ArrayOfTexts(c.texts);
        ASSERT_EQ(SortArray(&vm, array, c.bits, 0, -1), 0) << c.bits;
        EXPECT_EQ(Texts(array), c.expected) << c.bits;
    }
    // Integers sort among numeric texts by value.
    int32_t mixed = ArrayOfTexts({"100", "x", "7.5"});
    SetCellInt(&vm, ArrayOf(&vm, mixed)->slots[1], 8);
    ASSERT_EQ(SortArray(&vm, mixed, kArraySortNumeric, 0, -1), 0);
    EXPECT_EQ(Texts(mixed), (std::vector<std::string>{"7.5", "8", "100"}));
    // A text that is no number halts a numeric sort and leaves the order alone.
    int32_t bad = ArrayOfTexts({"2", "two", "1"});
    EXPECT_EQ(SortArray(&vm, bad, kArraySortNumeric, 0, -1), -3009);
    EXPECT_EQ(Texts(bad), (std::vector<std::string>{"2", "two", "1"}));
}

// The original is an array with x at 0, a table at 1, nothing at 2 and empty elements at 3 and 4.
// The table holds k and a list whose index 1 is absent.
TEST_F(Containers, DeepCopiesOfNestedContainersAreEqualAndIndependent) {
    int32_t original = NewCell();
    SetText(Element(original, 0), "x");
    int32_t inner = Element(original, 1);
    SetCellInt(&vm, Key(inner, "k"), 5);
    int32_t nested = Key(inner, "list");
    SetText(Element(nested, 0), "deep");
    SetText(Element(nested, 2), "deeper");
    Element(original, 3);  // empty at the end
    Element(original, 4);

    int32_t copy = NewCell();
    ASSERT_EQ(AssignValue(&vm, copy, original), 0);
    EXPECT_EQ(ValuesEqual(&vm, copy, original), 1);
    EXPECT_EQ(ArrayOf(&vm, copy)->last, 1);  // stops before the empty tail
    // Elements 0 and 1 are both in use here, so capacity is the highest index that fits, not the
    // number of slots.
    EXPECT_EQ(ArrayOf(&vm, copy)->capacity, 1);

    int32_t copied_nested = 0;
    int32_t copied_inner = ArrayOf(&vm, copy)->slots[1];
    ASSERT_EQ(FindHashElement(&vm, copied_inner, "list", 4, true, &copied_nested), 0);
    // Changed two levels down in the copy: a shared inner container would show the change in the
    // original as well.
    SetText(GetArrayElement(&vm, copied_nested, 2), "changed");
    EXPECT_EQ(ValuesEqual(&vm, copy, original), 0);
    EXPECT_EQ(Text(ArrayOf(&vm, nested)->slots[2]), "deeper");

    // Freeing the copy frees every cell it owned.
    int32_t free_before = 0;
    // Free cells are chained through their payload, with 0 at the end.
    for (int32_t c = vm.pool.free_head; c != 0; c = Cell(&vm, c).payload) ++free_before;
    FreeCell(&vm, copy);
    int32_t free_after = 0;
    for (int32_t c = vm.pool.free_head; c != 0; c = Cell(&vm, c).payload) ++free_after;
    // The copy, "x", the inner table, "k", the list and its two elements.
    EXPECT_EQ(free_after - free_before, 7);
}

TEST_F(Containers, AssigningBetweenAContainerAndItsOwnElements) {
    int32_t a = NewCell();
    SetText(GetArrayElement(&vm, a, 0), "zero");
    int32_t inner = GetArrayElement(&vm, a, 1);
    SetText(GetArrayElement(&vm, inner, 0), "inner");
    // The source lies inside the target, so freeing the target's old value before copying would
    // destroy what is being copied.
    ASSERT_EQ(AssignValue(&vm, a, inner), 0);  // a = a[1]
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"inner"}));

    int32_t b = NewCell();
    SetText(GetArrayElement(&vm, b, 1), "one");
    // The target lies inside the source here. The copy must be of b as it was before the
    // assignment, or it would contain itself.
    ASSERT_EQ(AssignValue(&vm, GetArrayElement(&vm, b, 0), b), 0);  // b[0] = b
    int32_t nested = ArrayOf(&vm, b)->slots[0];
    EXPECT_EQ(ArrayLengthOf(&vm, nested), 2);
    EXPECT_EQ(Text(ArrayOf(&vm, nested)->slots[1]), "one");
    EXPECT_EQ(ArrayOf(&vm, nested)->slots[0], 0);  // b[0] was empty when b was copied
}

TEST_F(Containers, DeeplyNestedContainersAreFreedWithoutRecursionAndRefusedForCopies) {
    int32_t outer = NewCell();
    int32_t level = outer;
    for (int i = 0; i < 5000; ++i) {
        level = i % 2 ? GetArrayElement(&vm, level, 0) : Key(level, "k");
        ASSERT_NE(level, 0);
    }
    SetText(level, "bottom");
    int32_t copy = NewCell();
    EXPECT_EQ(AssignValue(&vm, copy, outer), -3010);
    EXPECT_EQ(halts, (std::vector<int32_t>{-3010}));
    EXPECT_EQ(ValuesEqual(&vm, outer, outer), 1);  // the same cell needs no walk
    int32_t in_use = vm.pool.next;
    FreeCell(&vm, copy);  // a partial copy goes as a whole
    FreeCell(&vm, outer);
    int32_t free_cells = 0;
    for (int32_t c = vm.pool.free_head; c != 0; c = Cell(&vm, c).payload) ++free_cells;
    // Everything but rc and the stack cells came back.
    EXPECT_EQ(free_cells, in_use - 1 - (vm.stack.count - 1) - 1);
}

TEST_F(Containers, EmptyElementsDoNotMakeContainersDiffer) {
    int32_t a = NewCell();
    int32_t b = NewCell();
    Key(a, "only");  // one element, left empty
    Key(b, "other");
    HashTableBlock* block = HashOf(&vm, b);
    // With its only element deleted, b is a table with none, compared with a table that has one
    // empty element.
    DeleteHashElement(&vm, block, "other", 5);
    EXPECT_EQ(ValuesEqual(&vm, a, b), 1);
    EXPECT_EQ(HashOf(&vm, a)->count, 0);  // equality purged it

    int32_t x = ArrayOfTexts({"1", "", "3"});
    int32_t y = ArrayOfTexts({"1", "", "3"});
    DeleteArrayElements(&vm, ArrayOf(&vm, y), 1, 0);
    FreeCell(&vm, ArrayOf(&vm, y)->slots[1]);
    // Freeing the cell does not clear the slot, which would otherwise go on naming a cell on the
    // free list.
    ArrayOf(&vm, y)->slots[1] = 0;  // absent instead of empty
    EXPECT_EQ(ValuesEqual(&vm, x, y), 1);
    SetText(Element(y, 1), "2");
    EXPECT_EQ(ValuesEqual(&vm, x, y), 0);
}

}  // namespace

}  // namespace engine
