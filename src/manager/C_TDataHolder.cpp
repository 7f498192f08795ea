#include "manager/C_TDataHolder.h"

#include "utils/C_TDatetime.h"

C_TDataHolder* C_TDataHolder::_instance = nullptr;

namespace {

constexpr long long WindowMs = 1001;

} // namespace

void C_TDataHolder::Create()
{
    if (_instance == nullptr)
        _instance = new C_TDataHolder();
}

void C_TDataHolder::Destroy()
{
    delete _instance;
    _instance = nullptr;
}

C_TDataHolder::C_TDataHolder()
    : m_windowStartMs(static_cast<long long>(C_TDatetime::currentTimestamp()))
{
}

void C_TDataHolder::Update()
{
    ++m_frameCount;
    const long long now = static_cast<long long>(C_TDatetime::currentTimestamp());
    const long long elapsed = now - m_windowStartMs;
    // A frame in the window's first millisecond keeps the previous rate.
    if (elapsed > 0)
        m_framesPerSecond = static_cast<double>(m_frameCount) * 1000.0 / static_cast<double>(elapsed);
    if (elapsed >= WindowMs) {
        m_windowStartMs = now;
        m_frameCount = 0;
    }
}
