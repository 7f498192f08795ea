/*
 * Gives module libraries access to logging, paths, script events and board pictures, and passes
 * the application's news back to them. Requests leave through a shared set of hooks, each tested
 * before it is called, so the class works with some or none installed. News travels the other way
 * through a map of callback pointers guarded by a mutex. The map owns none of these pointers: a
 * module must keep its object alive for as long as it may be called.
 */
#include "core_specific/C_TAppInterface.h"

#include "core_specific/I_AppCallbacks.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TTexture.h"
#include "resources/I_TResource.h"
#include "resources/I_TResourceManager.h"
#include "utils/FileUtils.h"
#include "utils/LogMacros.h"
#include "zek/S_TEvent.h"

#include <QMutexLocker>

namespace {

// A function-local static is built on first use, so the hooks can be set or read during static
// initialisation too. No lock guards them: they must be installed before other threads call in.
C_TAppInterface::S_THooks& AppInterfaceHooks()
{
    static C_TAppInterface::S_THooks hooks;
    return hooks;
}

// Registration and lookup must both build the key here, or a registered module would not be found.
QString ModuleKey(const QString& module)
{
    return QStringLiteral("#") + module;
}

} // namespace

void C_TAppInterface::SetHooks(const S_THooks& hooks)
{
    AppInterfaceHooks() = hooks;
}

const C_TAppInterface::S_THooks& C_TAppInterface::GetHooks()
{
    return AppInterfaceHooks();
}

void C_TAppInterface::Log(const QString& text) const
{
    LOG1(QStringLiteral("DLL > ") + text);
}

void C_TAppInterface::Warning(const QString& text) const
{
    LOG_WARNING(QStringLiteral("DLL > ") + text);
}

void C_TAppInterface::Error(const QString& text) const
{
    LOG_ERROR(QStringLiteral("DLL > ") + text);
}

QString C_TAppInterface::GetResPath(const QString& name) const
{
    return AppInterfaceHooks().resPath ? AppInterfaceHooks().resPath(name) : QString();
}

QString C_TAppInterface::GetConfPath(const QString& fileName) const
{
    // The two parts are joined without a separator, which the hook's folder must bring along.
    // Without a hook the bare file name is returned, a path relative to the working directory.
    return (AppInterfaceHooks().userPath ? AppInterfaceHooks().userPath() : QString()) + fileName;
}

QString C_TAppInterface::GetRecordPath() const
{
    const QString folder =
        AppInterfaceHooks().exportDocumentPath ? AppInterfaceHooks().exportDocumentPath() : QString();
    // An empty folder means there is no export path, so no directory is made and the caller gets
    // the empty text.
    if (!folder.isEmpty())
        ForceDirectory(folder);
    return folder;
}

void C_TAppInterface::SendLuaMessage(const QString& module, int value, const QString& text)
{
    S_TEvent event(S_TEvent::DllMessage);
    event.m_text = module;
    // The event holds an unsigned number, so a negative value wraps: -1 travels as 4294967295 and
    // has to be cast back by its reader.
    event.m_ID32 = static_cast<unsigned int>(value);
    event.m_text2 = text;
    if (AppInterfaceHooks().addEvent)
        AppInterfaceHooks().addEvent(event);
}

void C_TAppInterface::RegisterCallBack(const QString& module, dllcommon::I_AppCallbacks* callbacks)
{
    QMutexLocker lock(&m_mutex);
    const QString key = ModuleKey(module);
    // A second registration under the same name is logged and dropped; the first pointer stays
    // until the whole map is cleared. A null pointer is accepted and takes the name as well.
    if (m_callbacks.contains(key)) {
        LOG_ERROR(QStringLiteral("C_TAppInterface::RegisterCallBack(") + module + QStringLiteral(") Already register"));
        return;
    }
    m_callbacks.insert(key, callbacks);
}

QImage C_TAppInterface::GetSnaphot(unsigned int resourceId)
{
    I_TResourceManager* resources = AppInterfaceHooks().resources ? AppInterfaceHooks().resources() : nullptr;
    I_TResource* resource = resources != nullptr ? resources->GetResource(resourceId) : nullptr;
    // The type is tested before the cast, and the cast is tested again, so a resource that merely
    // reports itself as a bitmap still ends in a null picture.
    if (resource == nullptr || resource->GetType() != I_TResource::TBitmap)
        return QImage();
    auto* image = dynamic_cast<C_TResourceImage*>(resource);
    if (image == nullptr)
        return QImage();
    // The call does not wait: it asks for the texture and answers a null picture, so the caller
    // has to try again later.
    if (!resources->HasTexture(image, true)) {
        resources->AskFullResTexture(resourceId);
        return QImage();
    }
    const C_TTexture* texture = image->GetImage();
    return texture != nullptr ? texture->GetImage() : QImage();
}

int C_TAppInterface::GetDPIScaleFactor()
{
    // Every screen of this platform draws at 100 %.
    return 100;
}

void C_TAppInterface::DropDocument(const QString& url) const
{
    if (AppInterfaceHooks().dropDocument)
        AppInterfaceHooks().dropDocument(url);
}

// The lock is released on return and callers loop over their own copy. A fan-out under way
// therefore still reaches modules that ClearCallBacks has just removed from the map. The copy
// follows the order of the keys, so modules are called by name, not by time of registration.
QList<dllcommon::I_AppCallbacks*> C_TAppInterface::Callbacks() const
{
    QMutexLocker lock(&m_mutex);
    return m_callbacks.values();
}

void C_TAppInterface::DllSetProxyConf(const QString& host, int port, const QString& user, const QString& password)
{
    // A copy: a callback may register another module while it runs.
    for (dllcommon::I_AppCallbacks* callbacks : Callbacks())
        if (callbacks != nullptr)
            callbacks->OnProxyConf(host, port, user, password);
}

void C_TAppInterface::LanguageChanged(const QString& language)
{
    // Runs on a copy for the same reason as the proxy change: the mutex is not recursive, and a
    // callback that registers a module would block on it forever.
    for (dllcommon::I_AppCallbacks* callbacks : Callbacks())
        if (callbacks != nullptr)
            callbacks->OnLanguageChanged(language);
}

void C_TAppInterface::ReceiveLuaMessage(const QString& module, int value, const QString& text)
{
    // Kept apart from the pointer because null can be registered: an unknown module is a warning,
    // a known one without callbacks an error.
    bool registered = false;
    dllcommon::I_AppCallbacks* callbacks = nullptr;
    {
        // The inner scope ends the lock before the module is called, so its handler may use the
        // registry.
        QMutexLocker lock(&m_mutex);
        const auto found = m_callbacks.constFind(ModuleKey(module));
        registered = found != m_callbacks.constEnd();
        if (registered)
            callbacks = found.value();
    }
    if (!registered) {
        LOG_WARNING(QStringLiteral("C_TAppInterface::ReceiveLuaMessage(") + module + QStringLiteral(") unknown dll"));
        return;
    }
    if (callbacks == nullptr) {
        LOG_ERROR(QStringLiteral("C_TAppInterface::ReceiveLuaMessage(") + module
                  + QStringLiteral(") dll callback NULL"));
        return;
    }
    callbacks->OnLuaMessage(value, text);
}

void C_TAppInterface::ClearCallBacks()
{
    QMutexLocker lock(&m_mutex);
    // Only the pointers are dropped; the callback objects are not deleted.
    m_callbacks.clear();
}
