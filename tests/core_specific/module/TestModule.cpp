// A module library for the loader's tests: it registers as "TestModule",
// logs through the application what each callback receives, and answers
// every script message with one of its own ("re:" and the text, the value
// plus one). Setting CORVALE_TEST_MODULE_REFUSE makes its start refuse.
// Built with CORVALE_TEST_NO_ENTRY it is a library without the entry
// functions whose initialiser sets CORVALE_TEST_NO_ENTRY_RAN: it must never
// be loaded.

#include "core_specific/I_AppCallbacks.h"
#include "core_specific/I_AppInterface.h"
#include "core_specific/ModuleEntry.h"

#include <QtGlobal>

#ifdef CORVALE_TEST_NO_ENTRY
__attribute__((constructor)) static void MarkLoaded()
{
    qputenv("CORVALE_TEST_NO_ENTRY_RAN", "1");
}
#else

namespace {

class TestModule final : public dllcommon::I_AppCallbacks
{
public:
    explicit TestModule(dllcommon::I_AppInterface* application)
        : m_application(application)
    {
    }

    void OnProxyConf(const QString& host, int port, const QString& user, const QString& /*password*/) override
    {
        m_application->Log(QStringLiteral("TestModule > OnProxyConf %1 %2 %3").arg(host).arg(port).arg(user));
    }
    void OnLanguageChanged(const QString& language) override
    {
        m_application->Log(QStringLiteral("TestModule > OnLanguageChanged ") + language);
    }
    void OnLuaMessage(int value, const QString& text) override
    {
        m_application->Log(QStringLiteral("TestModule > OnLuaMessage %1 %2").arg(value).arg(text));
        m_application->SendLuaMessage(QStringLiteral("TestModule"), value + 1, QStringLiteral("re:") + text);
    }

private:
    dllcommon::I_AppInterface* m_application;
};

TestModule* g_module = nullptr;

} // namespace

extern "C" Q_DECL_EXPORT bool corvale_module_start(dllcommon::I_AppInterface* application)
{
    if (qEnvironmentVariableIsSet("CORVALE_TEST_MODULE_REFUSE"))
        return false;
    g_module = new TestModule(application);
    application->RegisterCallBack(QStringLiteral("TestModule"), g_module);
    application->Log(QStringLiteral("TestModule > started"));
    return true;
}

extern "C" Q_DECL_EXPORT void corvale_module_stop()
{
    delete g_module;
    g_module = nullptr;
}
#endif
