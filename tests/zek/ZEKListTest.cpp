/*
 * Runs Lua scripts on four list classes, of texts, unsigned numbers, packages and synch objects,
 * and checks results, error messages and ownership. Most tests walk a table of Case entries in one
 * LuaState, created after SetUp has registered the types. Native lists and objects reach the
 * scripts as globals through SetGlobal(), as a copy or as a pointer. The last two tests then look
 * at the native side again, to see that a script working on a copy has left it alone.
 */
#include "ZEKTestSupport.h"

#include "zek/C_ZEKPackage.h"
#include "zek/C_ZEKPackageList.h"
#include "zek/C_ZEKStringList.h"
#include "zek/C_ZEKSynchObjectHybrid.h"
#include "zek/C_ZEKSynchObjectHybridList.h"
#include "zek/C_ZEKULong32List.h"
#include "zek/RegisterZEKTypes.h"

#include <gtest/gtest.h>

using namespace ZekTest;

namespace {

// Holds a script and the text expected from it: the full value of result where Eval() is used, or
// a part of the error message where Run() is used.
struct Case
{
    const char* code;
    const char* result;
};

class ZEKLists : public ::testing::Test
{
protected:
    void SetUp() override { RegisterZEKTypes(); }

    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }

    // T follows from the pointer passed in and selects the matching ClassArg. With copy set,
    // scripts change a list of their own; without it they work on the object itself, so the caller
    // has to keep that object alive while scripts use it.
    template <class T>
    static void SetGlobal(LuaState& L, const char* name, T* object, bool copy)
    {
        if (copy)
            ZEK::Private::ClassArg<T>::push_copy(L, object);
        else
            ZEK::Private::ClassArg<T>::push_ptr(L, object);
        lua_setglobal(L, name);
    }
};

TEST_F(ZEKLists, StringListCountsPositionsFromOneAndIndexFromZero)
{
    LuaState L;
    // Brackets count from one and at() from zero, so l[1] and at(0) both read 'A'. Brackets are
    // lenient: reading outside the list gives an empty text, and writing there is ignored, so l[3]
    // = 'C' on two elements leaves the size at 2. A number is stored as its text and nil as an
    // empty text.
    const Case cases[] = {
        {"local l = ZEK.StringList(); result = l:length() .. l:size() .. tostring(l:empty()) .. '[' .. l[1] .. ']'",
         "00true[]"},
        {"local l = ZEK.StringList(); l:append('A'); l:append('B'); result = l[1] .. l:at(0) .. l[2] .. l:at(1)",
         "AABB"},
        {"local l = ZEK.StringList(); l:append('A'); l:append('B'); result = '[' .. l[0] .. l[3] .. ']' .. l:length()",
         "[]2"},
        {"local l = ZEK.StringList(); l:append('A'); l:append('B'); l[3] = 'C'; l[2] = 'D'; result = l:size() .. "
         "l[2]",
         "2D"},
        {"local l = ZEK.StringList(); l:append(12); l:append(nil); result = l[1] .. '[' .. l[2] .. ']'", "12[]"},
        {"local l = ZEK.StringList(); l:append('A'); l:append('B'); local t = l:takefirst(); result = t .. "
         "l:size() .. l[1]",
         "A1B"},
        {"local l = ZEK.StringList(); l:append('A'); l:append('B'); result = l:takelast() .. l:size()", "B1"},
        {"local l = ZEK.StringList(); l:append('A'); l:clear(); result = tostring(l:empty())", "true"},
        // A name that is no method reads position 0; assigning a name never replaces a method.
        {"local l = ZEK.StringList(); l:append('A'); l.size = 5; result = '[' .. l.contains .. ']' .. l:size()", "[]1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L.Eval(c.code), c.result) << c.code;
}

TEST_F(ZEKLists, ULong32ListStoresUnsigned32BitNumbers)
{
    LuaState L;
    // Values wrap modulo 2^32: -1 becomes 4294967295 and 4294967296 becomes 0. insert() and
    // removeAt() count from one and ignore positions without an element. From [5], insert(1, 7)
    // gives [7, 5] and insert(2, 9) gives [7, 9, 5], while insert(4, 1) does nothing, hence
    // "795,3". For the same reason insert(1, 7) leaves an empty list empty. Reading l[7] yields 0.
    const Case cases[] = {
        {"local l = ZEK.ULong32List(); l:append(-1); l:append(4294967296); result = l[1] .. ',' .. l:at(1)",
         "4294967295,0"},
        {"local l = ZEK.ULong32List(); l:insert(1, 7); result = l:size()", "0"},
        {"local l = ZEK.ULong32List(); l:append(5); l:insert(1, 7); l:insert(2, 9); l:insert(4, 1); "
         "result = l[1] .. l[2] .. l[3] .. ',' .. l:length()",
         "795,3"},
        {"local l = ZEK.ULong32List(); l:append(5); l:append(6); l:removeAt(0); l:removeAt(3); result = l:size()", "2"},
        {"local l = ZEK.ULong32List(); l:append(5); l:append(6); l:removeAt(1); result = l:size() .. ',' .. l[1]",
         "1,6"},
        {"local l = ZEK.ULong32List(); l:append(5); result = tostring(l:contains(5)) .. tostring(l:contains(6))",
         "truefalse"},
        {"local l = ZEK.ULong32List(); l:append(5); l[1] = 8; l[2] = 9; result = l[1] .. ',' .. l:size() .. ',' .. "
         "l[7]",
         "8,1,0"},
        {"local l = ZEK.ULong32List(); l:append(3); l:append(4); result = l:takelast() .. l:takefirst() .. "
         "tostring(l:empty())",
         "43true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L.Eval(c.code), c.result) << c.code;
}

TEST_F(ZEKLists, PositionsOutsideTheListRaiseANamedError)
{
    LuaState L;
    // Unlike brackets, at() and the take methods raise an error outside the list. The message
    // repeats the zero-based index as given, so at(1) already fails on a list of one element.
    const Case cases[] = {
        {"ZEK.StringList():at(0)", "at: index 0 outside the list of 0 elements"},
        {"local l = ZEK.ULong32List(); l:append(1); l:at(-1)", "at: index -1 outside the list of 1 elements"},
        {"local l = ZEK.ULong32List(); l:append(1); l:at(1)", "at: index 1 outside the list of 1 elements"},
        {"ZEK.StringList():takefirst()", "takefirst: the list is empty"},
        {"ZEK.ULong32List():takelast()", "takelast: the list is empty"},
        {"ZEK.PackageList():takefirst()", "takefirst: the list is empty"},
        {"ZEK.SynchObjectList():at(0)", "at: index 0 outside the list of 0 elements"},
    };
    // The streamed text is evaluated only when the check fails, so the script runs a second time
    // just to show its real message. That works because each script builds its own list and leaves
    // nothing behind.
    for (const Case& c : cases)
        EXPECT_TRUE(Contains(L.Run(c.code), c.result)) << c.code << " gave " << L.Run(c.code);
}

TEST_F(ZEKLists, BindingErrors)
{
    LuaState L;
    // The object before the colon is not counted as an argument, so l:at(0, 1) reports 2 given. A
    // call with a dot passes its first argument as the object, which is refused when it is a
    // number or a list of another class. A missing name reads as an empty text on a text list but
    // as nil on an object list, so the last two messages differ.
    const Case cases[] = {
        {"local l = ZEK.StringList(); l:append('A'); l:at(0, 1)", "Error number of arguments (given 2 -> expected 1)"},
        {"ZEK.StringList().size(5)", "Invalid object for this method"},
        {"ZEK.ULong32List().at(5, 0)", "Invalid object for this method"},
        {"ZEK.StringList().takefirst(ZEK.ULong32List())", "Invalid object for this method"},
        {"ZEK.PackageList():append('text')", "Can not get a reference of class"},
        {"ZEK.PackageList():contains(nil)", "Can not get a reference of class"},
        {"ZEK.SynchObjectList():append(ZEK.Point())", "Can not get a reference of class"},
        // "contains" is no method of a text list: the lookup reads position 0.
        {"ZEK.StringList():contains('A')", "attempt to call method 'contains' (a string value)"},
        {"ZEK.SynchObjectList():length()", "attempt to call method 'length' (a nil value)"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Contains(L.Run(c.code), c.result)) << c.code << " gave " << L.Run(c.code);
}

TEST_F(ZEKLists, PointerListsNeverOwnTheirElements)
{
    LuaState L;
    // These objects live on the C++ stack, so a list that deleted its elements would free memory
    // that never came from new.
    C_ZEKPackage first;
    C_ZEKPackage second;
    C_ZEKPackageList packages;
    packages << &first << &second;
    SetGlobal(L, "packages", &packages, true);
    SetGlobal(L, "other", &second, false);
    C_ZEKSynchObjectHybrid object(nullptr);
    SetGlobal(L, "object", &object, false);

    // The order matters, because the global packages keeps its changes from case to case. It
    // starts with both packages, takelast() leaves one, assigning nil turns that one into a null
    // element while the size stays 1, and the next case fills the same place with other. The synch
    // object cases use local lists; there a duplicate is kept, and a text assigned to a position
    // is stored as nil.
    const Case cases[] = {
        {"result = ZEK.rawptr(packages:at(0)) == ZEK.rawptr(packages[1]) and packages:length() == 2", "true"},
        {"result = tostring(packages:contains(other)) .. packages:size()", "true2"},
        {"local p = packages:takelast(); result = tostring(packages:contains(other)) .. tostring(ZEK.rawptr(p) == "
         "ZEK.rawptr(other))",
         "falsetrue"},
        {"packages[1] = nil; result = tostring(packages[1]) .. packages:size()", "nil1"},
        {"packages[1] = other; result = ZEK.rawptr(packages:at(0)) == ZEK.rawptr(other)", "true"},
        {"local l = ZEK.SynchObjectList(); l:append(object); l:append(object); result = l:lenght() .. l:size() .. "
         "tostring(ZEK.rawptr(l[2]) == ZEK.rawptr(object))",
         "22true"},
        {"local l = ZEK.SynchObjectList(); l:append(object); l[1] = 'text'; result = tostring(l[1]) .. l:size()",
         "nil1"},
        {"local l = ZEK.SynchObjectList(); l:append(object); l:clear(); l = nil; collectgarbage(); result = "
         "object ~= nil",
         "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L.Eval(c.code), c.result) << c.code;
    // The script's copy of the list changed; the native list did not.
    EXPECT_EQ(packages.size(), 2);
}

TEST_F(ZEKLists, ACopiedListLeavesTheNativeListAsItWas)
{
    LuaState L;
    C_ZEKULong32List numbers;
    numbers << 1U << 2U;
    SetGlobal(L, "numbers", &numbers, true);
    // The script's copy goes from [1, 2] to [1, 2, 3] and then to [9, 2, 3], so size 3 and first
    // element 9 join to "39".
    EXPECT_EQ(L.Eval("numbers:append(3); numbers[1] = 9; result = numbers:size() .. numbers[1]"), "39");
    // The extra parentheses keep the macro from taking the comma inside the braces as an argument
    // separator.
    EXPECT_EQ(numbers, (QList<unsigned int>{1U, 2U}));
}

} // namespace
