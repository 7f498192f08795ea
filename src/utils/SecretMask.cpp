#include "utils/SecretMask.h"

QString MaskSecret(const QString& secret)
{
    constexpr int kShown = 3;
    if (secret.size() <= 2 * kShown)
        return QStringLiteral("..");
    return secret.left(kShown) + QStringLiteral("..") + secret.right(kShown);
}
