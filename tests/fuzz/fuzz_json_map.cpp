// Any text as a JSON document: flattening, rebuilding and printing the
// rebuilt object must end, whatever the nesting or the member names.
#include "utils/C_TStringHash.h"
#include "utils/I_TLog.h"

#include <cjson/cJSON.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    cJSON* json = cJSON_Parse(text.c_str());
    if (!json)
        return 0;
    const C_TStringHash<QString> map = JsonToMap(json);
    cJSON_Delete(json);
    cJSON* rebuilt = MapToJson(map);
    char* printed = cJSON_PrintUnformatted(rebuilt);
    cJSON_free(printed);
    cJSON_Delete(rebuilt);
    if (I_TLog* log = GetLogInterface())
        log->TakeLastMessages();
    return 0;
}
