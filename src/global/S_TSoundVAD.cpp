#include "global/S_TSoundVAD.h"

S_TSoundVAD::S_TSoundVAD()
    : S_TRecord(MSG_SOUND_VAD)
{
}

QString S_TSoundVAD::ToString()
{
    return QStringLiteral("SOUND_VAD");
}
