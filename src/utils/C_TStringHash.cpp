#include "utils/C_TStringHash.h"

#include "utils/LogMacros.h"

#include <QStringList>
#include <QVector>

#include <cjson/cJSON.h>

#include <algorithm>
#include <cmath>

namespace {

// cJSON refuses to parse deeper documents; trees built by hand are cut here.
constexpr int kMaxDepth = 1000;

// The integer part of a number as exact decimal text. cJSON's valueint
// saturates at the 32-bit limits, so the text comes from valuedouble (exact
// for every integer up to 2^53).
QString IntegerText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const double whole = std::trunc(value);
    if (whole == 0)
        return QStringLiteral("0");
    if (std::fabs(whole) < 9.2e18)
        return QString::number(static_cast<long long>(whole));
    return QString::number(whole, 'f', 0);
}

struct FlattenState
{
    C_TStringHash<QString>& map;
    bool warned = false;
};

void Flatten(const cJSON* node, FlattenState& state, const QString& context, int depth)
{
    if (!node)
        return;
    if (depth > kMaxDepth) {
        if (!state.warned)
            LOG_WARNING(QStringLiteral("JsonToMap > nesting deeper than %1 levels is not flattened").arg(kMaxDepth));
        state.warned = true;
        return;
    }
    const QString name = node->string ? QString::fromUtf8(node->string) : QString();
    const QString key = context.isEmpty() ? name : "_" + context + "_" + name;
    const QString& base = name.isEmpty() ? context : name;

    switch (node->type & 0xFF) {
    case cJSON_False:
        if (!key.isEmpty())
            state.map[key] = QStringLiteral("0");
        break;
    case cJSON_True:
        if (!key.isEmpty())
            state.map[key] = QStringLiteral("1");
        break;
    case cJSON_Number:
        if (!key.isEmpty())
            state.map[key] = IntegerText(node->valuedouble);
        break;
    case cJSON_String:
        if (!key.isEmpty())
            state.map[key] = node->valuestring ? QString::fromUtf8(node->valuestring) : QString();
        break;
    case cJSON_Array: {
        if (!key.isEmpty())
            state.map[key] = QStringLiteral("[]");
        int n = 1;
        for (const cJSON* item = node->child; item; item = item->next, ++n)
            Flatten(item, state, base + "#" + QString::number(n), depth + 1);
        break;
    }
    case cJSON_Object:
        if (!key.isEmpty())
            state.map[key] = QStringLiteral("{}");
        for (const cJSON* member = node->child; member; member = member->next)
            Flatten(member, state, base, depth + 1);
        break;
    default: // null and anything unknown
        break;
    }
}

// Walks the tree as Flatten does and keeps the last node stored under wanted.
void FindFlattened(const cJSON* node, const QString& wanted, const QString& context, int depth, const cJSON*& found)
{
    if (!node || depth > kMaxDepth)
        return;
    const QString name = node->string ? QString::fromUtf8(node->string) : QString();
    const QString key = context.isEmpty() ? name : "_" + context + "_" + name;
    const QString& base = name.isEmpty() ? context : name;
    const int type = node->type & 0xFF;
    // Nulls and unknown kinds store nothing, so they leave an earlier value.
    const bool stored = type == cJSON_False || type == cJSON_True || type == cJSON_Number || type == cJSON_String
                        || type == cJSON_Array || type == cJSON_Object;
    if (stored && !key.isEmpty() && key == wanted)
        found = node;
    if (type == cJSON_Array) {
        int n = 1;
        for (const cJSON* item = node->child; item; item = item->next, ++n)
            FindFlattened(item, wanted, base + "#" + QString::number(n), depth + 1, found);
    } else if (type == cJSON_Object) {
        for (const cJSON* member = node->child; member; member = member->next)
            FindFlattened(member, wanted, base, depth + 1, found);
    }
}

// Rebuilding visits the keys in sorted order, so the entries of one prefix
// form one run found by binary search, and builds each prefix's object once.
// Keys name only their immediate parent, so one object may be named by many
// parents (a = {}, b = {}, _a_x = {}, _b_x = {}): every further parent gets a
// copy of the object built first, as long as the copies stay within a budget
// proportional to the map's size. Past it (maps whose names converge level
// after level would otherwise unfold into exponentially many copies) a
// parent gets an empty object, with one Warning.
struct RebuildState
{
    const C_TStringHash<QString>& map;
    QStringList keys{};               // sorted
    QHash<QString, cJSON*> built{};   // prefix -> its object in the result (not owned)
    QHash<QString, int> builtNodes{}; // prefix -> members in that object's tree
    QVector<QString> branch{};        // the prefixes being rebuilt, outermost first
    long long nodes = 0;
    long long budget = 0;
    bool warned = false;

    void Warn(const QString& text)
    {
        if (!warned)
            LOG_WARNING("MapToJson > " + text);
        warned = true;
    }
};

constexpr long long kCopiesPerEntry = 16;
constexpr long long kMinBudget = 4096;

cJSON* Rebuild(RebuildState& state, const QString& prefix, int& members)
{
    members = 0;
    if (const auto done = state.built.constFind(prefix); done != state.built.constEnd()) {
        const int copied = state.builtNodes.value(prefix);
        if (state.nodes + copied > state.budget) {
            state.Warn("the objects under the prefix " + prefix + " repeat too often; left empty");
            return cJSON_CreateObject();
        }
        state.nodes += copied;
        members = copied;
        return cJSON_Duplicate(done.value(), 1);
    }
    cJSON* object = cJSON_CreateObject();
    if (!object)
        return nullptr;
    if (state.branch.contains(prefix) || state.branch.size() >= kMaxDepth) {
        // An object that names itself (a = {} beside _a_a = {}) would recur
        // without end: it stays empty here and the other members still come.
        state.Warn("the prefix " + prefix + " recurs or nests too deep; left empty");
        return object;
    }
    state.branch.append(prefix);
    auto it = std::lower_bound(state.keys.constBegin(), state.keys.constEnd(), prefix);
    for (; it != state.keys.constEnd(); ++it) {
        const QString& key = *it;
        QString name;
        if (prefix.isEmpty()) {
            if (key.startsWith('_'))
                continue;
            name = key;
        } else {
            if (!key.startsWith(prefix))
                break;
            name = key.mid(prefix.size());
        }
        const QString text = state.map.value(key);
        int below = 0;
        cJSON* value = text == QLatin1String("{}") ? Rebuild(state, "_" + name + "_", below)
                                                   : cJSON_CreateString(text.toUtf8().constData());
        if (!value)
            continue;
        cJSON_AddItemToObject(object, name.toUtf8().constData(), value);
        ++state.nodes;
        members += 1 + below;
    }
    state.branch.removeLast();
    state.built.insert(prefix, object);
    state.builtNodes.insert(prefix, members);
    return object;
}

} // namespace

void JsonToMap(const cJSON* node, C_TStringHash<QString>& map, const QString& context)
{
    FlattenState state{map};
    Flatten(node, state, context, 0);
}

C_TStringHash<QString> JsonToMap(const cJSON* node)
{
    C_TStringHash<QString> map;
    JsonToMap(node, map, QString());
    return map;
}

const cJSON* JsonNodeOfKey(const cJSON* root, const QString& key)
{
    const cJSON* found = nullptr;
    FindFlattened(root, key, QString(), 0, found);
    return found;
}

cJSON* MapToJson(const C_TStringHash<QString>& map, const QString& prefix)
{
    RebuildState state{map};
    state.keys = map.keys();
    std::sort(state.keys.begin(), state.keys.end());
    state.budget = std::max(kMinBudget, kCopiesPerEntry * map.size());
    int members = 0;
    return Rebuild(state, prefix, members);
}
