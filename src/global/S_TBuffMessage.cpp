/*
 * Starts in the short length form, and logs the array's size rather than its bytes.
 */
#include "global/S_TBuffMessage.h"

S_TBuffMessage::S_TBuffMessage(unsigned int id)
    : S_TRecord(static_cast<unsigned short>(id))
    , m_bigBuff(false)
{
}

QString S_TBuffMessage::ToString()
{
    return QStringLiteral("BUFF_MESSAGE m_buff(size=") + QString::number(m_buff.size()) + QStringLiteral(") ");
}
