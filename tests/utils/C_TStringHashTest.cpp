/*
 * Checks the conversion between JSON trees and a flat string map, in both directions and at its
 * limits. JsonToMap stores a value under its name, prefixed with its direct parent's name only,
 * and marks containers with "{}" or "[]"; MapToJson starts at the unprefixed keys and follows the
 * "{}" marks back into objects. Since a key holds just one parent name, equal names at different
 * depths share entries, and a rebuild could unfold an object many times or without end, so the
 * later tests check that the work is bounded.
 */
#include "utils/C_TStringHash.h"

#include "support/LogCapture.h"

#include <QMap>

#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <algorithm>
#include <memory>

namespace {

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// The result owns the tree and is empty when the text does not parse.
Json Parse(const char* text)
{
    return Json(cJSON_Parse(text), &cJSON_Delete);
}

// Sorted "key=value" lines, so the hash's order does not matter.
QStringList Entries(const C_TStringHash<QString>& map)
{
    // Sorts by key in code unit order, where "#" comes before "_" and "_" before lower-case
    // letters. Expected lists must follow this, so "_user_id" stands before "user".
    QMap<QString, QString> sorted;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        sorted.insert(it.key(), it.value());
    QStringList lines;
    for (auto it = sorted.constBegin(); it != sorted.constEnd(); ++it)
        lines << it.key() + "=" + it.value();
    return lines;
}

QStringList Flatten(const char* text)
{
    const Json json = Parse(text);
    EXPECT_TRUE(json) << text;
    return Entries(JsonToMap(json.get()));
}

// cJSON allocates the printed text, so it is copied into the QString first and then released with
// cJSON_free.
QString Print(const cJSON* json)
{
    char* printed = cJSON_PrintUnformatted(json);
    const QString text = QString::fromUtf8(printed);
    cJSON_free(printed);
    return text;
}

} // namespace

TEST(JsonMap, FlattensDocuments)
{
    struct Row
    {
        const char* document;
        QStringList entries; // sorted
    };
    // In the first row "bot" becomes "_rights_bot", with no trace of "user". Array elements have
    // no name and count from 1, so the first port is "_ports#1_". Scalars become text: true is 1,
    // null is left out, and fractions are cut towards zero, so -2.9 gives -2 and -0.5 gives 0.
    // Whole numbers beyond 32 bits keep their value.
    const Row rows[] = {
        {R"({"user": {"id": 7, "rights": {"bot": true}}})",
         {"_rights_bot=1", "_user_id=7", "_user_rights={}", "user={}"}},
        {R"({"updater": [{"key": "a"}, {"key": "b"}]})",
         {"_updater#1_={}", "_updater#1_key=a", "_updater#2_={}", "_updater#2_key=b", "updater=[]"}},
        {R"({"ports": [5000, 5001]})", {"_ports#1_=5000", "_ports#2_=5001", "ports=[]"}},
        {R"({"a": [[1]]})", {"_a#1#1_=1", "_a#1_=[]", "a=[]"}},
        {"[1, 2]", {"_#1_=1", "_#2_=2"}},
        {R"({"o": {"list": [5]}})", {"_list#1_=5", "_o_list=[]", "o={}"}},
        {"{}", {}},
        {R"({"n": null, "e": {}, "l": [], "f": false, "s": "", "u": "h\u00e9"})",
         {"e={}", "f=0", "l=[]", "s=", "u=hé"}},
        {R"({"a": 2.9, "b": -2.9, "c": 1e3, "d": -0.5, "e": 0})", {"a=2", "b=-2", "c=1000", "d=0", "e=0"}},
        {R"({"big": 3000000000, "neg": -3000000000, "max": 9007199254740992})",
         {"big=3000000000", "max=9007199254740992", "neg=-3000000000"}},
        {R"({"a": {"b": {"d": {"n": 1}}}})", {"_a_b={}", "_b_d={}", "_d_n=1", "a={}"}},
        // One key space: the inner x's id overwrites the outer one.
        {R"({"x": {"id": 1}, "y": {"x": {"id": 2}}})", {"_x_id=2", "_y_x={}", "x={}", "y={}"}},
        // An empty member name hands its children to the enclosing context.
        {R"({"": {"k": 1}, "o": {"": {"m": 2}}})", {"_o_={}", "_o_m=2", "k=1", "o={}"}},
        // Names are not escaped: the later of two equal keys wins.
        {R"({"a": {"b": "inner"}, "_a_b": "top"})", {"_a_b=top", "a={}"}},
        {R"({"_a_b": "top", "a": {"b": "inner"}})", {"_a_b=inner", "a={}"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Flatten(row.document), row.entries) << row.document;
}

TEST(JsonMap, FlattenKeepsOtherEntriesAndUsesTheContext)
{
    C_TStringHash<QString> map;
    map["keep"] = "me";
    map["a"] = "old";
    const Json json = Parse(R"({"a": 1, "o": {"b": 2}})");
    JsonToMap(json.get(), map, QString());
    // "a" is overwritten in place, while "keep", which the document does not mention, survives.
    EXPECT_EQ(Entries(map), QStringList({"_o_b=2", "a=1", "keep=me", "o={}"}));

    C_TStringHash<QString> nested;
    // The context prefixes only the root and its direct members; "b" is still stored under its own
    // parent as "_o_b".
    JsonToMap(json.get(), nested, "ctx");
    // The unnamed root in a context stores under "_ctx_".
    EXPECT_EQ(Entries(nested), QStringList({"_ctx_={}", "_ctx_a=1", "_ctx_o={}", "_o_b=2"}));
    JsonToMap(nullptr, nested, "ctx");
    // A null document adds nothing and removes nothing.
    EXPECT_EQ(nested.size(), 4);
}

// Only the exact value "{}" opens an object: "[]" and "{}x" stay plain strings, and "_orphan_" is
// skipped because no entry marks "orphan" as an object.
TEST(JsonMap, RebuildsObjectsFromTheMap)
{
    C_TStringHash<QString> map;
    map["user"] = "{}";
    map["_user_email"] = "a@b.c";
    map["_user_password"] = "pw";
    map["flag"] = "1";
    map["list"] = "[]";
    map["text"] = "{}x";
    map["_orphan_"] = "skipped";
    const Json json(MapToJson(map), &cJSON_Delete);
    const Json expected =
        Parse(R"({"user": {"email": "a@b.c", "password": "pw"}, "flag": "1", "list": "[]", "text": "{}x"})");
    // cJSON_Compare looks object members up by name, so the order in which the hash yields them
    // does not matter. The last argument makes names case-sensitive.
    EXPECT_TRUE(cJSON_Compare(json.get(), expected.get(), true)) << Print(json.get()).toStdString();

    const Json empty(MapToJson(C_TStringHash<QString>()), &cJSON_Delete);
    EXPECT_EQ(Print(empty.get()), QString("{}"));
}

TEST(JsonMap, RoundTripTurnsScalarsIntoStrings)
{
    const Json source = Parse(R"({"a": {"b": {"d": {"n": 1}}}, "s": "{}", "t": true, "z": null, "arr": [1]})");
    const Json rebuilt(MapToJson(JsonToMap(source.get())), &cJSON_Delete);
    // The trip loses information: numbers and booleans return as strings, the null is gone, the
    // array shrinks to the text "[]", and the string "{}" comes back as an object.
    const Json expected = Parse(R"({"a": {"b": {"d": {"n": "1"}}}, "s": {}, "t": "1", "arr": "[]"})");
    EXPECT_TRUE(cJSON_Compare(rebuilt.get(), expected.get(), true)) << Print(rebuilt.get()).toStdString();
}

// "_a_a" says that a contains an a, whose members are again the "_a_" keys, so unfolding would
// never end. The cut must spare siblings such as "x" and "b".
TEST(JsonMap, SelfNamingObjectStopsAndKeepsTheRest)
{
    C_TStringHash<QString> map;
    map["a"] = "{}";
    map["_a_a"] = "{}";
    map["_a_x"] = "1";
    map["b"] = "2";
    map["__"] = "{}"; // an empty name recurring under its own prefix
    LogCapture log;
    const Json json(MapToJson(map), &cJSON_Delete);
    ASSERT_TRUE(json);
    const cJSON* a = cJSON_GetObjectItemCaseSensitive(json.get(), "a");
    ASSERT_TRUE(cJSON_IsObject(a));
    EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(a, "x")->valuestring, "1");
    EXPECT_TRUE(cJSON_IsObject(cJSON_GetObjectItemCaseSensitive(a, "a")));
    EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(json.get(), "b")->valuestring, "2");
    // The map holds two endless names, "a" and the empty one, yet the cut is reported once for the
    // whole call.
    EXPECT_EQ(log.Count("MapToJson >"), 1);
}

namespace {

// Two objects per level, each naming both objects of the next level: keys
// carry only the parent's name, so a tree unfolding every parent would hold
// 2^levels copies of the bottom object.
C_TStringHash<QString> ConvergingMap(int levels)
{
    C_TStringHash<QString> map;
    map["a0"] = "{}";
    map["b0"] = "{}";
    // Level 0 adds "_a0_a1", "_a0_b1", "_b0_a1" and "_b0_b1". With the two roots and two leaves
    // the map has 4 * levels + 4 entries.
    for (int i = 0; i < levels; ++i) {
        for (const char* parent : {"a", "b"})
            for (const char* child : {"a", "b"})
                map[QStringLiteral("_%1%2_%3%4").arg(parent).arg(i).arg(child).arg(i + 1)] = "{}";
    }
    // The bottom objects hold different values, so a lookup can tell which of them it reached.
    map[QStringLiteral("_a%1_v").arg(levels)] = "1";
    map[QStringLiteral("_b%1_v").arg(levels)] = "2";
    return map;
}

// Counts all descendants but not the node itself, recursing once per level.
int CountNodes(const cJSON* node)
{
    int count = 0;
    for (const cJSON* child = node->child; child; child = child->next)
        count += 1 + CountNodes(child);
    return count;
}

} // namespace

TEST(JsonMap, RebuildCostFollowsTheMapSize)
{
    // Small maps whose names converge still rebuild whole.
    {
        const C_TStringHash<QString> map = ConvergingMap(3);
        LogCapture log;
        const Json json(MapToJson(map), &cJSON_Delete);
        // Objects double per level, 2, 4, 8 and 16, and each of the 16 bottom objects adds one
        // "v": 46 nodes.
        EXPECT_EQ(CountNodes(json.get()), 2 + 4 + 8 + 16 + 16);
        EXPECT_FALSE(log.Contains("MapToJson >"));
        const cJSON* bottom = cJSON_GetObjectItemCaseSensitive(
            cJSON_GetObjectItemCaseSensitive(
                cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(json.get(), "b0"), "a1"), "b2"),
            "a3");
        ASSERT_TRUE(cJSON_IsObject(bottom));
        EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(bottom, "v")->valuestring, "1");
    }
    // 60 and 120 levels: 2^60 copies unfolded; here the result (and so the
    // time) grows with the map, and the cut is said once.
    int previous = 0;
    for (const int levels : {60, 120}) {
        const C_TStringHash<QString> map = ConvergingMap(levels);
        LogCapture log;
        const Json json(MapToJson(map), &cJSON_Delete);
        ASSERT_TRUE(json);
        const int nodes = CountNodes(json.get());
        // 60 levels make 244 entries, so the floor of 4096 applies and the limit is 4340. 120
        // levels make 484 entries, and 16 * 484 + 484 = 8228.
        EXPECT_LE(nodes, std::max(4096, 16 * map.size()) + map.size()) << levels;
        // The larger map must give more nodes, so a limit that ignored the map size would fail
        // here.
        EXPECT_GT(nodes, previous) << levels;
        previous = nodes;
        EXPECT_EQ(log.Count("MapToJson >"), 1) << levels;
        EXPECT_TRUE(cJSON_IsObject(cJSON_GetObjectItemCaseSensitive(json.get(), "a0")));
    }
}

TEST(JsonMap, DeepDocuments)
{
    // 1,000 levels: the deepest cJSON parses, flattened whole.
    QByteArray text;
    for (int i = 0; i < 1000; ++i)
        text += "{\"k" + QByteArray::number(i) + "\":";
    text += "1" + QByteArray(1000, '}');
    const Json json = Parse(text.constData());
    ASSERT_TRUE(json);
    const C_TStringHash<QString> map = JsonToMap(json.get());
    EXPECT_EQ(map.value("_k998_k999"), QString("1"));
    // Each level adds one entry, from "k0" to "_k998_k999".
    EXPECT_EQ(map.size(), 1000);
    const Json rebuilt(MapToJson(map), &cJSON_Delete);
    EXPECT_TRUE(rebuilt);

    // A tree built by hand may go deeper: the walk is cut, with one Warning.
    cJSON* root = cJSON_CreateObject();
    cJSON* level = root;
    for (int i = 0; i < 5000; ++i) {
        cJSON* child = cJSON_CreateObject();
        // The parent takes ownership of the child, so releasing the root later frees the whole
        // chain.
        cJSON_AddItemToObject(level, ("n" + std::to_string(i)).c_str(), child);
        level = child;
    }
    cJSON_AddNumberToObject(level, "leaf", 1);
    // Added after the deep branch, so finding it in the map shows that the walk goes on with the
    // siblings once a branch is cut.
    cJSON_AddNumberToObject(root, "top", 5);
    const Json deep(root, &cJSON_Delete);
    LogCapture log;
    const C_TStringHash<QString> cut = JsonToMap(deep.get());
    EXPECT_EQ(cut.value("top"), QString("5"));
    EXPECT_TRUE(cut.contains("_n997_n998"));
    EXPECT_FALSE(cut.contains("_n4999_leaf"));
    EXPECT_EQ(log.Count("JsonToMap >"), 1);
}
