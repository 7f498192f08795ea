/*
 * Remembers which stream is controlled and answers the screen share's geometry through one set of
 * hooks common to all instances.
 */
#include "resources/C_TDllRemoteControl.h"

#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

namespace {

// The static is built on the first call, so hooks can be set at any point of start-up.
C_TDllRemoteControl::S_THooks& DllRemoteControlHooks()
{
    static C_TDllRemoteControl::S_THooks hooks;
    return hooks;
}

} // namespace

void C_TDllRemoteControl::SetHooks(const S_THooks& hooks)
{
    DllRemoteControlHooks() = hooks;
}

const C_TDllRemoteControl::S_THooks& C_TDllRemoteControl::GetHooks()
{
    return DllRemoteControlHooks();
}

void C_TDllRemoteControl::StartControl(unsigned int id)
{
    m_controlled = id;
    m_state = 0;
}

void C_TDllRemoteControl::StopControl()
{
    // Zero marks no controlled stream, so IsControling(0) is true after this.
    m_controlled = 0;
    m_state = 0;
}

QRect C_TDllRemoteControl::GetHostCaputreRect()
{
    return DllRemoteControlHooks().hostCaptureRect ? DllRemoteControlHooks().hostCaptureRect() : QRect();
}

int C_TDllRemoteControl::GetHostDPIScaleFactor()
{
    return DllRemoteControlHooks().hostScaleFactor ? DllRemoteControlHooks().hostScaleFactor() : 100;
}

void C_TDllRemoteControl::StopSharing()
{
    // Only logs: m_controlled keeps its id.
    LOG1(CORVALE_FUNC + QStringLiteral(" > the share of stream %1 ended").arg(m_controlled.load()));
}
