#include "video/C_TDllBitmapStream.h"

#include "utils/LogMacros.h"

C_TDllBitmapStream::~C_TDllBitmapStream()
{
    Stop();
}

void C_TDllBitmapStream::Start(unsigned int resId)
{
    LOG1(QStringLiteral("C_TDllBitmapStream::Start ") + QString::number(resId));
    m_streamResourceID = resId;
}

void C_TDllBitmapStream::Stop()
{
    LOG1(QStringLiteral("C_TDllBitmapStream::Stop"));
    m_streamResourceID = 0;
}
