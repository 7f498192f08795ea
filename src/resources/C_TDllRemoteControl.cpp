#include "resources/C_TDllRemoteControl.h"

#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

namespace {

C_TDllRemoteControl::S_THooks& Hooks()
{
    static C_TDllRemoteControl::S_THooks hooks;
    return hooks;
}

} // namespace

void C_TDllRemoteControl::SetHooks(const S_THooks& hooks)
{
    Hooks() = hooks;
}

const C_TDllRemoteControl::S_THooks& C_TDllRemoteControl::GetHooks()
{
    return Hooks();
}

void C_TDllRemoteControl::StartControl(unsigned int id)
{
    m_controlled = id;
    m_state = 0;
}

void C_TDllRemoteControl::StopControl()
{
    m_controlled = 0;
    m_state = 0;
}

QRect C_TDllRemoteControl::GetHostCaputreRect()
{
    return Hooks().hostCaptureRect ? Hooks().hostCaptureRect() : QRect();
}

int C_TDllRemoteControl::GetHostDPIScaleFactor()
{
    return Hooks().hostScaleFactor ? Hooks().hostScaleFactor() : 100;
}

void C_TDllRemoteControl::StopSharing()
{
    LOG1(CORVALE_FUNC + QStringLiteral(" > the share of stream %1 ended").arg(m_controlled.load()));
}
