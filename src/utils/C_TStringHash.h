#pragma once

#include <QHash>
#include <QString>

struct cJSON;

// The system's text-keyed hash. Its QString form carries flattened JSON:
// a top-level member is stored under its name, anything deeper under
// "_" + enclosing object's name + "_" + name (never the full path), array
// items under context + "#" + n (from 1). Iteration order is unspecified.
template <typename T>
class C_TStringHash : public QHash<QString, T>
{
public:
    using QHash<QString, T>::QHash;
};

// Flattens node and everything below it into map under the given context;
// other entries stay, equal keys are overwritten. Objects store "{}", arrays
// "[]", booleans "0"/"1", numbers their integer part (exact up to 2^53), nulls
// nothing. Nesting deeper than 1,000 levels is not flattened (one Warning).
void JsonToMap(const cJSON* node, C_TStringHash<QString>& map, const QString& context);
C_TStringHash<QString> JsonToMap(const cJSON* node);
// The node whose value JsonToMap(root) stores under key, so that a caller can
// tell a text from an object, array, number or boolean of the same key; null
// when the map holds nothing under it.
const cJSON* JsonNodeOfKey(const cJSON* root, const QString& key);

// Rebuilds the object of the level named by prefix (callers pass ""); every
// value becomes a string except "{}", which becomes a nested object. A prefix
// that recurs along one branch, nesting past 1,000 levels, or copies of
// objects named by many parents beyond 16 members per entry of the map (at
// least 4,096), give an empty object there (one Warning), so the time and
// the result stay proportional to the map's size. The caller owns the result
// (cJSON_Delete).
cJSON* MapToJson(const C_TStringHash<QString>& map, const QString& prefix = QString());
