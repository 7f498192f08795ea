/*
 * Reads CI ignoring case and outer spaces; unset means skip.
 */
#include "support/SkipOrFailWithoutTool.h"

#include <QByteArray>
#include <QtGlobal>

bool MissingToolFails()
{
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return ci == "true" || ci == "1";
}
