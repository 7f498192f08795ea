// Any bytes as a backend answer: the result holds a tree only within its
// bounds of size and values, and every text it gives for a key is the
// value the flattened answer holds under that key.
#include "network/C_TRestResult.h"
#include "utils/C_TStringHash.h"
#include "utils/I_TLog.h"

#include <cjson/cJSON.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

int CountValues(const cJSON* root)
{
    int count = 0;
    std::vector<const cJSON*> pending{root};
    while (!pending.empty()) {
        const cJSON* node = pending.back();
        pending.pop_back();
        for (; node != nullptr; node = node->next) {
            ++count;
            if (node->child != nullptr)
                pending.push_back(node->child);
        }
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const C_TRestResult result(200, text.constData());
    Check(result.GetResultCode() == 0);
    if (const cJSON* tree = result.GetJSONResult()) {
        Check(static_cast<std::size_t>(text.size()) <= static_cast<std::size_t>(C_TRestResult::kMaxJsonBytes));
        Check(CountValues(tree) <= C_TRestResult::kMaxJsonNodes);
        const C_TStringHash<QString> map = JsonToMap(tree);
        int asked = 0;
        for (auto it = map.cbegin(); it != map.cend() && asked < 64; ++it, ++asked) {
            const QString value = result.GetText(it.key());
            const cJSON* node = JsonNodeOfKey(tree, it.key());
            Check(node != nullptr);
            Check(cJSON_IsString(node) ? value == it.value() : value.isEmpty());
        }
    }
    if (I_TLog* log = GetLogInterface())
        log->TakeLastMessages();
    return 0;
}
