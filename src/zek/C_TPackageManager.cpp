/*
 * Keeps at most one package current and takes it through loading, ticks and shut-down. Load
 * unloads the package it replaces, makes the new one, writes its files and ends with its Init.
 * m_loading bars a nested Load, while m_loaded tells other threads whether a package may be
 * counted on.
 */
#include "zek/C_TPackageManager.h"

#include "utils/InstanceCounters.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/C_TPackage.h"
#include "zek/I_TPackageHost.h"

#include <QFileInfo>

namespace {

const QString kPackageClass = QStringLiteral("C_TPackage");

} // namespace

void I_TPackageManager::Create()
{
    if (getInstance() == nullptr)
        SetInstance(new C_TPackageManager());
}

I_TScriptBridge* I_TPackageManager::CurrentScriptBridge()
{
    I_TPackage* package = _instance != nullptr ? _instance->GetCurrentPackage() : nullptr;
    return package != nullptr ? package->GetScriptBridge() : nullptr;
}

C_TPackageManager::~C_TPackageManager()
{
    if (m_current != nullptr) {
        DeletePackage(m_current);
        m_current = nullptr;
    }
}

void C_TPackageManager::DeletePackage(I_TPackage* package)
{
    delete package;
    CountDelete(kPackageClass);
}

bool C_TPackageManager::IsSafePackageName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64 || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
    }
    // Two dots are refused anywhere in the name, so "a..b" fails as well.
    return !name.contains(QStringLiteral(".."));
}

I_TPackage* C_TPackageManager::GetPackage(const QString& /*name*/)
{
    LOG_ERROR(QStringLiteral("C_TPackageManager::GetPackage() > OBSOLETE"));
    return nullptr;
}

I_TPackage* C_TPackageManager::GetPackageIdx(unsigned int /*index*/)
{
    LOG_ERROR(QStringLiteral("C_TPackageManager::GetPackageIdx() > OBSOLETE"));
    return nullptr;
}

bool C_TPackageManager::Unload(const QString& /*name*/)
{
    LOG_ERROR(QStringLiteral("C_TPackageManager::Unload() > OBSOLETE"));
    return false;
}

void C_TPackageManager::ClearList()
{
    LOG_ERROR(QStringLiteral("C_TPackageManager::ClearList() > OBSOLETE"));
}

bool C_TPackageManager::AddPackage(const QString& /*name*/)
{
    LOG_ERROR(QStringLiteral("C_TPackageManager::AddPackage() > OBSOLETE"));
    return false;
}

bool C_TPackageManager::Init()
{
    GetNbPackage();
    return true;
}

bool C_TPackageManager::Holds(const QString& name)
{
    if (!IsSafePackageName(name))
        return false;
    I_TPackageHost* host = I_TPackageHost::Get();
    if (host != nullptr && host->IsInDevModeForPackage(name))
        return true;
    return QFileInfo::exists(QStringLiteral(":/QRCPackage/") + name);
}

bool C_TPackageManager::Load(const QString& name)
{
    m_refusal = C_TBoundedExtractor::e_TCause::None;
    // This refusal and the next come before the current package is touched, so it goes on running
    // after either.
    if (!IsSafePackageName(name)) {
        LOG_ERROR(QStringLiteral("C_TPackageManager::Load() > refused package name \"") + name + QLatin1Char('"'));
        return false;
    }
    if (m_loading) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > refused while another package loads: ") + name);
        return false;
    }
    m_loading = true;
    // Clears m_loading on whichever return is taken below, so a failed Load does not bar the next
    // one.
    const struct S_TLoading
    {
        bool& loading;
        ~S_TLoading() { loading = false; }
    } loading{m_loading};
    // Lowered before the old package is unloaded, so threads that post events no longer see it as
    // loaded while it is taken apart.
    m_loaded = false;
    if (m_current != nullptr)
        m_current->Unload();

    auto* package = new C_TPackage(name);
    CountNew(kPackageClass);
    if (!package->LoadDescription()) {
        DeletePackage(package);
        LOG_ERROR(QStringLiteral("C_TPackageManager::Load() > Cannot load package description ") + name);
        return false;
    }
    // The package that Load replaces was unloaded above; it goes now.
    if (m_current != nullptr)
        DeletePackage(m_current);
    // Current before its files are written: code run by events meanwhile gets this package from
    // GetCurrentPackage, with its IsLoaded still false.
    m_current = package;
    if (!package->Load()) {
        // The cause is copied out first, since the package holding it is deleted below.
        m_refusal = package->Refusal();
        m_current = nullptr;
        package->Shut();
        package->Unload();
        DeletePackage(package);
        return false;
    }
    // Set before Init, so a false from Init still leaves the package current and counted as loaded
    // until Shut or another Load.
    m_loaded = true;
    return package->Init();
}

bool C_TPackageManager::Shut()
{
    if (m_current == nullptr)
        return true;
    m_loaded = false;
    m_current->Shut();
    m_current->Unload();
    DeletePackage(m_current);
    m_current = nullptr;
    return true;
}

// The package's own answer is dropped, so a failing script update does not show in the result.
bool C_TPackageManager::Update(bool send, bool scriptPaused)
{
    if (m_current != nullptr)
        m_current->Update(send, scriptPaused);
    return true;
}
