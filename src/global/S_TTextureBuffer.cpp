#include "global/S_TTextureBuffer.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TTextureBuffer::S_TTextureBuffer()
    : S_TRecord(MSG_TEXTURE_BUFFER)
    , m_resID(0)
    , m_fullRes(false)
{
    m_bigBuff = true;
}

QString S_TTextureBuffer::ToString()
{
    return QStringLiteral("TEXTURE_BUFFER m_resID(") + Dec(m_resID) + QStringLiteral(") m_fullRes(") + Dec(m_fullRes)
           + QStringLiteral(") ") + S_TBuffMessage::ToString();
}
