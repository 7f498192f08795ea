/*
 * Passes pictures pushed in from outside on to one image-stream resource. Start only stores the
 * resource number and Stop sets it to 0; OnIncomingImage reads that number on each call to decide
 * whether to publish.
 */
#include "video/C_TDllBitmapStream.h"

#include "resources/C_TResourceStreamImageProvider.h"
#include "resources/I_TResource.h"
#include "resources/I_TResourceManager.h"
#include "utils/LogMacros.h"
#include "video/C_TBitmapStreamManager.h"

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

void C_TDllBitmapStream::OnIncomingImage(const QImage& picture)
{
    // Read once, so a Stop or Start on another thread cannot change the number halfway through
    // this call.
    const unsigned int resId = m_streamResourceID;
    if (picture.isNull() || resId == 0)
        return;
    const C_TBitmapStreamManager::S_THooks& hooks = C_TBitmapStreamManager::GetHooks();
    I_TResourceManager* resources = hooks.resources ? hooks.resources() : nullptr;
    if (resources == nullptr)
        return;
    resources->Lock();
    const bool known = resources->GetResource(resId) != nullptr;
    resources->Unlock();
    auto* provider =
        dynamic_cast<C_TResourceStreamImageProvider*>(resources->GetResourceContentProvider(I_TResource::TImageStream));
    if (!known || provider == nullptr)
        return;
    unsigned int width = m_width;
    unsigned int height = m_height;
    // copy() gives the provider pixels of its own, whatever the caller does with its buffer
    // afterwards.
    provider->UpdateStreamFromImage(resId, picture.copy(), width, height, true);
    m_width = width;
    m_height = height;
}
