// Any bytes as a chat month file (or a room's "chat.txt"): loading never
// crashes, keeps only messages with a text, and every line it keeps reads
// back the same once written as a line of a month file again.
#include "contacts/C_TChatHistory.h"
#include "contacts/C_TChatLine.h"
#include "utils/I_TLog.h"

#include <QFile>
#include <QTemporaryDir>

#include <cjson/cJSON.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.path() + "/chat_1.txt";
    {
        QFile file(path);
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    C_TChatHistory history;
    QFile file(path);
    const bool loaded = history.LoadFile(file, nullptr);
    Check(loaded || history.Count() == 0);
    for (const C_TChatLine& line : history.CopyRecent(history.Count())) {
        Check(line.m_type == C_TChatLine::MESSAGE && !line.m_msg.isEmpty());
        const std::unique_ptr<cJSON, decltype(&cJSON_Delete)> json(line.Serialize(), &cJSON_Delete);
        C_TChatLine back;
        Check(back.Deserialize(json.get()));
        Check(back.m_type == line.m_type && back.m_uid == line.m_uid && back.m_msg == line.m_msg
              && back.m_zone == line.m_zone);
    }
    if (I_TLog* log = GetLogInterface())
        log->TakeLastMessages();
    return 0;
}
