#include "global/S_TReceiveTexture.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TReceiveTexture::S_TReceiveTexture()
    : S_TRecord(MSG_RECEIVE_TEXTURE)
    , m_resID(0)
{
}

QString S_TReceiveTexture::ToString()
{
    return QStringLiteral("RECEIVE_TEXTURE m_resID(") + Dec(m_resID) + QStringLiteral(") ");
}
