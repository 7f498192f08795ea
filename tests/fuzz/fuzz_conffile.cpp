// Any bytes as entries of the configuration store: what the writer stores
// reads back exactly, plain and enciphered, and no value adds, drops or
// changes a key. The input is split at its first NUL (or its middle) into
// entries: lines "key:=value" whose values then take the rest's bytes, so the
// fuzzer reaches line feeds, separators and escapes inside values.
#include "utils/C_TConfFile.h"
#include "utils/I_TLog.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void DropLog()
{
    if (I_TLog* log = GetLogInterface())
        log->TakeLastMessages();
}

bool Storable(const QString& key)
{
    return !C_TConfFile::EntryLine(key, QString()).isEmpty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    int cut = bytes.indexOf('\0');
    if (cut < 0)
        cut = bytes.size() / 2;
    const QStringList keys = QString::fromUtf8(bytes.left(cut)).split(QLatin1Char('\n'));
    const QByteArray rest = bytes.mid(cut + 1);

    C_TConfFile conf;
    const int share = keys.isEmpty() ? 0 : rest.size() / keys.size();
    for (int i = 0; i < keys.size(); ++i) {
        const QByteArray value = rest.mid(i * share, i + 1 == keys.size() ? -1 : share);
        conf[keys.at(i)] = QString::fromUtf8(value.constData(), value.size());
    }

    static QTemporaryDir folder;
    static const QString path = folder.path() + "/fuzz.conf";
    for (const bool enciphered : {false, true}) {
        conf.SetFile(path);
        if (!conf.Save(enciphered))
            std::abort();
        C_TConfFile back;
        back.SetFile(path);
        back.Load(enciphered);
        QStringList stored;
        for (const QString& key : conf.GetKeys()) {
            if (Storable(key))
                stored << key;
        }
        if (back.GetKeys() != stored)
            std::abort();
        for (const QString& key : stored) {
            if (back[key] != conf[key])
                std::abort();
        }
    }
    DropLog();
    return 0;
}
