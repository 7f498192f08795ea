/*
 * Keeps a counted liveness flag that lets script records notice a native object's death; whichever
 * of them releases it last frees it.
 */
#include "zek/ZEKInstance.h"

#include "zek/ZEKClassInfo.h"

namespace ZEK {

Tracked::~Tracked()
{
    if (m_token != nullptr) {
        m_token->alive = false;
        releaseToken(m_token);
    }
}

LivenessToken* Tracked::acquireToken() const
{
    if (m_token == nullptr) {
        m_token = New<LivenessToken>();
        if (m_token == nullptr)
            return nullptr;
    }
    // A new token already counts the object itself, so its first record raises refs to 2.
    ++m_token->refs;
    return m_token;
}

void Tracked::releaseToken(LivenessToken* token)
{
    if (token != nullptr && --token->refs == 0)
        Delete(token);
}

InstanceBase::InstanceBase(ClassInfo* classInfo, std::uint32_t kind)
    : m_kind(kind)
    , m_class(classInfo)
{
    if (m_class != nullptr)
        m_class->ref();
}

InstanceBase::~InstanceBase()
{
    Tracked::releaseToken(m_token);
    if (m_class != nullptr)
        m_class->unref();
}

} // namespace ZEK
