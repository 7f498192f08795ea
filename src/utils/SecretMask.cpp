#include "utils/SecretMask.h"

QString MaskSecret(const QString& secret)
{
    constexpr int kShown = 3;
    if (secret.size() <= 2 * kShown)
        return QStringLiteral("..");
    return secret.left(kShown) + QStringLiteral("..") + secret.right(kShown);
}

bool NamesSecret(const QString& name)
{
    static const char* const kMarkers[] = {"password", "passwd", "pswd", "pwd", "token", "secret", "key", "auth"};
    for (const char* marker : kMarkers) {
        if (name.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    }
    return false;
}
