// Any bytes as a stored configuration file: the container reader and the
// line parser must neither crash nor read outside the input.
#include "utils/C_TConfFile.h"
#include "utils/C_TCrypto.h"
#include "utils/I_TLog.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QByteArray output;
    C_TCrypto::Decrypt(bytes.data(), bytes.size(), &output);
    if (I_TLog* log = GetLogInterface())
        log->TakeLastMessages();

    static QTemporaryDir folder;
    static const QString path = folder.path() + "/fuzz.conf";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
        file.close();
        C_TConfFile conf;
        conf.SetFile(path);
        conf["default"] = "kept";
        conf.Load(size % 2 == 0);
        conf.Load(false);
        if (I_TLog* log = GetLogInterface())
            log->TakeLastMessages();
    }
    return 0;
}
