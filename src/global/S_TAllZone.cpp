/*
 * Selects the long length form, then logs through the base class.
 */
#include "global/S_TAllZone.h"

S_TAllZone::S_TAllZone()
    : S_TBuffMessage(MSG_ALL_ZONE)
{
    m_bigBuff = true;
}

QString S_TAllZone::ToString()
{
    return QStringLiteral("ALL_ZONE ") + S_TBuffMessage::ToString();
}
