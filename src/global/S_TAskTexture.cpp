/*
 * A new request has m_fullRes off, so a sender wanting full resolution must set it; the log prints
 * it as 0 or 1.
 */
#include "global/S_TAskTexture.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TAskTexture::S_TAskTexture()
    : S_TRecord(MSG_ASK_TEXTURE)
    , m_resID(0)
    , m_fullRes(false)
{
}

QString S_TAskTexture::ToString()
{
    return QStringLiteral("ASK_TEXTURE m_resID(") + Dec(m_resID) + QStringLiteral(") m_fullRes(") + Dec(m_fullRes)
           + QStringLiteral(") ");
}
