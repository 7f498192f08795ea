#include "utils/C_TStringHash.h"

#include "utils/LogMacros.h"

#include <QVector>

#include <cjson/cJSON.h>

#include <cmath>

namespace
{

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

struct RebuildState
{
    const C_TStringHash<QString>& map;
    QVector<QString> branch; // the prefixes being rebuilt, outermost first
    bool warned = false;
};

cJSON* Rebuild(RebuildState& state, const QString& prefix)
{
    cJSON* object = cJSON_CreateObject();
    if (!object)
        return nullptr;
    if (state.branch.contains(prefix) || state.branch.size() >= kMaxDepth) {
        // An object that names itself (a = {} beside _a_a = {}) would recur
        // without end: it stays empty here and the other members still come.
        if (!state.warned)
            LOG_WARNING("MapToJson > the prefix " + prefix + " recurs or nests too deep; left empty");
        state.warned = true;
        return object;
    }
    state.branch.append(prefix);
    for (auto it = state.map.constBegin(); it != state.map.constEnd(); ++it) {
        const QString& key = it.key();
        QString name;
        if (prefix.isEmpty()) {
            if (key.startsWith('_'))
                continue;
            name = key;
        } else {
            if (!key.startsWith(prefix))
                continue;
            name = key.mid(prefix.size());
        }
        cJSON* value = it.value() == QLatin1String("{}") ? Rebuild(state, "_" + name + "_")
                                                          : cJSON_CreateString(it.value().toUtf8().constData());
        if (value)
            cJSON_AddItemToObject(object, name.toUtf8().constData(), value);
    }
    state.branch.removeLast();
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

cJSON* MapToJson(const C_TStringHash<QString>& map, const QString& prefix)
{
    RebuildState state{map, {}};
    return Rebuild(state, prefix);
}
