/*
 * Carries one script package from its resource files to a running table and back. Load writes the
 * shipped libraries and the package's own tree to disk through ReplaceFolder, then Init readies
 * the items and hands the main script to the bridge. InitGlobalRes makes the referencer item whose
 * lists Start reads to learn which items this participant must own, and AreItemForAllLocked is
 * then polled until they are. m_loaded guards Init and Unload, while m_waiting opens the polling
 * at Start and closes it at its one positive answer.
 */
#include "zek/C_TPackage.h"

#include "utils/C_TBoundedExtractor.h"
#include "utils/C_TDatetime.h"
#include "utils/C_TExtractionWorker.h"
#include "utils/FileUtils.h"
#include "utils/InstanceCounters.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "zek/C_TLUABridge.h"
#include "zek/C_TPackageManager.h"
#include "zek/I_TPackageHost.h"

#include <QDir>
#include <QStringList>
#include <QThread>

namespace {

const QString kBridgeClass = QStringLiteral("C_TLUABridge");

// Setting numbers: developer mode and interface customisation.
constexpr int kDevModeSetting = 18;
constexpr int kThemeCustom = 20;

// Reserved items and the properties and flag the table start relies on.
constexpr unsigned int kRootItem = 1;
constexpr unsigned int kPackageManagerItem = 23;
constexpr unsigned int kReferencerItem = 1024;
constexpr unsigned short kReferencesForAll = 40;
constexpr unsigned short kKeepOwnership = 11;

// The shares of Load's progress, in thousandths: the libraries are a few
// shipped scripts, the package's own tree is what may be large.
constexpr int kLibrariesDone = 100;
// Main spends the last 300 thousandths on the packages' descriptions; any other package runs from
// 100 straight to 1000.
constexpr int kMainTreeDone = 700;
constexpr int kLoadDone = 1000;

// Items for all are asked for again after this long without an answer.
constexpr unsigned long long kReacquireMs = 1500;

void Pause100ms()
{
    QThread::msleep(100);
}

// Both settings must be on. The libraries and Main are then used as they lie on disk; other
// packages have a test of their own, IsInDevModeForPackage.
bool DeveloperFoldersOn(I_TPackageHost* host)
{
    return host->GetConf(kDevModeSetting) != 0 && host->GetConf(kThemeCustom) != 0;
}

// A folder the extraction may delete: one named by the path manager, never
// the empty text, a root or a folder given by a relative path.
bool IsDeletableFolder(const QString& folder)
{
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return false;
    // Cleaning folds inner ".." steps first, so "/data/x/../y" is judged as "/data/y" and passes,
    // while "/data/.." becomes "/" and is turned down.
    const QString clean = QDir::cleanPath(folder);
    return clean != QLatin1String("/") && !clean.contains(QStringLiteral("/../"))
           && !clean.endsWith(QStringLiteral("/.."));
}

} // namespace

C_TPackage::C_TPackage(const QString& name)
    : m_name(name)
{
    m_path = I_TPackageHost::Get()->GetLuaPackagePath(name);
}

C_TPackage::~C_TPackage()
{
    if (m_bridge != nullptr) {
        delete m_bridge;
        CountDelete(kBridgeClass);
    }
}

// Derives the fields from the name without reading a file: "Foo" gets the main script "Foo.lua".
// GetName and GetTitle answer with empty text until this has run.
bool C_TPackage::LoadDescription()
{
    m_nameCopy = m_name;
    m_title = m_name;
    m_mainScriptName = m_name + QStringLiteral(".lua");
    m_luaVersion = QStringLiteral("5.2");
    m_loaded = false;
    return true;
}

bool C_TPackage::Load()
{
    m_bridge = new C_TLUABridge(this);
    CountNew(kBridgeClass);
    m_refusal = C_TBoundedExtractor::e_TCause::None;
    // Both trees are tried before either answer is tested, so the own tree is attempted even when
    // the libraries failed.
    const bool libraries = ExtracLuaLibraries();
    const bool own = m_name == QLatin1String("Main") ? ExtracLuaMain() : ExtracLuaPackage();
    // m_loaded stays false here, so Unload will return at once and the bridge made above is left
    // to the destructor.
    if (!libraries || !own)
        return false;
    // A description refused beside a home that loads is no refusal of the load.
    m_refusal = C_TBoundedExtractor::e_TCause::None;
    m_loaded = true;
    return true;
}

bool C_TPackage::ReplaceFolder(const QString& source, const QString& target, const QString& endings,
                               const QString& failLine, const S_TShare& share, bool stamped)
{
    if (!IsDeletableFolder(target)) {
        LOG_ERROR(failLine + target);
        return false;
    }
    // The tree is written off this thread, which keeps processing its events
    // (a join's page keeps painting its bar); C_TPackageManager::Load keeps a
    // second Load from running meanwhile.
    C_TExtractionWorker worker(kMaxExtractedBytes, kMaxExtractedEntries);
    worker.SetStamped(stamped);
    // Maps the worker's 0 to 1000 onto the tree's share: with a share from 100 to 700, a
    // half-written tree (500) reports 100 + 600 * 500 / 1000 = 400.
    const auto progress = [share](int permille) {
        I_TPackageHost::Get()->PackageLoadProgress(share.from + (share.to - share.from) * permille / 1000);
    };
    LOG1(CORVALE_FUNC + QStringLiteral(" > extracting ") + source);
    const unsigned long long startMs = C_TDatetime::currentTimestamp();
    C_TBoundedExtractor::e_TResult result = worker.Run(source, target, endings, progress);
    // Only a failed write or a folder that would not go earns a second try, as a moment's wait may
    // clear either. A refusal comes from the source tree itself, which the wait does not change.
    if (result == C_TBoundedExtractor::e_TResult::Failed || result == C_TBoundedExtractor::e_TResult::TargetKept) {
        Pause100ms();
        result = worker.Run(source, target, endings, progress);
    }
    // Keeps the first cause met during one Load, so a later tree's fault does not hide it; Load
    // clears it beforehand.
    if (m_refusal == C_TBoundedExtractor::e_TCause::None)
        m_refusal = worker.Cause();
    switch (result) {
    case C_TBoundedExtractor::e_TResult::Written:
        LOG1(CORVALE_FUNC + QStringLiteral(" > extracted ") + source
             + QStringLiteral(": %1 bytes written in %2 ms")
                   .arg(worker.BytesWritten())
                   .arg(C_TDatetime::currentTimestamp() - startMs));
        return true;
    case C_TBoundedExtractor::e_TResult::InPlace:
        LOG1(CORVALE_FUNC + QStringLiteral(" > extracted ") + source + QStringLiteral(": already in place"));
        return true;
    case C_TBoundedExtractor::e_TResult::Refused:
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > package refused, nothing extracted from ") + source
                  + QStringLiteral(": ") + worker.Reason());
        return false;
    case C_TBoundedExtractor::e_TResult::TargetKept: LOG_ERROR(failLine + target); return false;
    case C_TBoundedExtractor::e_TResult::Failed: break;
    }
    LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > nothing extracted from ") + source + QStringLiteral(": ")
              + worker.Reason());
    return false;
}

bool C_TPackage::ExtracLuaLibraries()
{
    I_TPackageHost* host = I_TPackageHost::Get();
    QString version;
    host->GetRccVersion(host->GetUserPath() + QStringLiteral("vrzek.dat"),
                        QStringLiteral(":/Vorlequin/Main/version.info"), true, version);
    host->SetMainVersion(version);
    LOG1(QStringLiteral("C_TPackage() vrzek.dat Version ") + version);
    LOG1(QStringLiteral("ExtracLuaLibraries"));
    if (DeveloperFoldersOn(host))
        return true;
    return ReplaceFolder(QStringLiteral(":/Vorlequin/TLibraries"), host->GetLuaLibrariesPath(), QStringLiteral(".lua"),
                         QStringLiteral("ExtracLuaLibraries() FAIL to delete "), {0, kLibrariesDone});
}

bool C_TPackage::ExtracLuaMain()
{
    I_TPackageHost* host = I_TPackageHost::Get();
    LOG1(QStringLiteral("ExtracLuaMain"));
    if (DeveloperFoldersOn(host))
        return true;
    const QString mainFolder = host->GetLuaMainPath();
    if (!ReplaceFolder(QStringLiteral(":/Vorlequin/Main"), mainFolder, QString(),
                       QStringLiteral("ExtracLuaMain() FAIL to delete "), {kLibrariesDone, kMainTreeDone}))
        return false;
    // A home kept in place still holds the descriptions copied last time.
    DelDirectory(mainFolder + QStringLiteral("DESC"), false);
    const QString descriptions = QStringLiteral(":/QRCPackage/");
    QStringList folders;
    for (const QString& folder : QDir(descriptions).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        // The suffix is cut off the same way here and below, so the name tested is the name used
        // as a folder: "Chess_DESC" gives "Chess", and a bare "_DESC" gives an empty name and is
        // dropped.
        if (folder.endsWith(QLatin1String("_DESC"))
            && C_TPackageManager::IsSafePackageName(QString(folder).remove(QStringLiteral("_DESC"))))
            folders.append(folder);
    }
    // Whole-number shares of the last 300: three descriptions get 100 each, seven get 42 and end
    // at 994, and more than 300 get 0, which leaves the bar at 700. Without any, the test avoids a
    // division by zero.
    const int each = folders.isEmpty() ? 0 : (kLoadDone - kMainTreeDone) / static_cast<int>(folders.size());
    for (int i = 0; i < folders.size(); ++i) {
        const QString& folder = folders.at(i);
        const QString baseName = QString(folder).remove(QStringLiteral("_DESC"));
        // A description is a package from the backend as well: it is held to
        // the same bounds, and one refused leaves the others.
        ReplaceFolder(descriptions + folder, mainFolder + QStringLiteral("DESC/") + baseName, QString(),
                      QStringLiteral("ExtracLuaMain() FAIL to delete "),
                      {kMainTreeDone + i * each, kMainTreeDone + (i + 1) * each}, false);
    }
    return true;
}

bool C_TPackage::ExtracLuaPackage()
{
    I_TPackageHost* host = I_TPackageHost::Get();
    QString version;
    host->GetRccVersion(host->GetUserPath() + QStringLiteral("Packages/") + m_name + QStringLiteral(".dat"),
                        QStringLiteral(":/QRCPackage/") + m_name + QStringLiteral("/version.info"), true, version);
    host->SetPackageVersion(m_name, version);
    LOG1(QStringLiteral("C_TPackage() ") + m_name + QStringLiteral(".dat Version ") + version);
    LOG1(QStringLiteral("ExtracLuaPackage"));
    if (host->IsInDevModeForPackage(m_name)) {
        host->ShowDevModeNotice(m_name);
        return true;
    }
    return ReplaceFolder(QStringLiteral(":/QRCPackage/") + m_name, host->GetLuaPackagePath(m_name),
                         QStringLiteral(".lua,.xls,.xlsx"), QStringLiteral("ExtracLuaPackage() FAIL to delete "),
                         {kLibrariesDone, kLoadDone});
}

bool C_TPackage::Unload()
{
    if (!m_loaded)
        return true;
    if (m_bridge != nullptr) {
        delete m_bridge;
        m_bridge = nullptr;
        CountDelete(kBridgeClass);
    }
    // The folder is removed only after the bridge that ran its scripts is gone; a path that fails
    // the test is left alone without failing the unload.
    const QString extraction = I_TPackageHost::Get()->GetExtractLuaPath();
    if (IsDeletableFolder(extraction))
        DelDirectory(extraction, false);
    m_loaded = false;
    m_started = false;
    m_lastAcquireMs = 0;
    return true;
}

bool C_TPackage::Init()
{
    if (!m_loaded) {
        LOG_ERROR(QStringLiteral("C_TPackage::Init() > package not loaded"));
        return false;
    }
    I_TPackageHost* host = I_TPackageHost::Get();
    host->SetResourcePackagePath(host->GetResPackagePath(m_name));
    host->ItemsInit();
    if (host->GetClientItem(kPackageManagerItem) == nullptr) {
        LOG_ERROR(QStringLiteral("C_TPackage::Init() > no package manager item found"));
        return false;
    }
    // The two are joined without a separator, so the host's package path has to end with one.
    m_mainScriptPath = m_path + m_mainScriptName;
    return m_bridge->InitLocal(m_mainScriptPath);
}

bool C_TPackage::InitGlobalRes(bool fromSave)
{
    I_TPackageHost* host = I_TPackageHost::Get();
    // The referencer must get exactly the id asked for, because Start looks it up by that number;
    // another id returned counts as failure.
    if (host->CreateItem(kRootItem, false, kReferencerItem) != kReferencerItem) {
        LOG_ERROR(QStringLiteral("C_TPackage::InitGlobalRes() > ItemReferencer Creation fail"));
        return false;
    }
    host->SetItemFlag(kReferencerItem, kKeepOwnership, true);
    host->CreateIntProperty(kReferencerItem, kReferencesForAll, 0, false);
    if (m_bridge == nullptr)
        return false;
    return m_bridge->InitGlobalRes(fromSave);
}

bool C_TPackage::InitGlobal(bool fromSave)
{
    return m_bridge != nullptr && m_bridge->InitGlobal(fromSave);
}

bool C_TPackage::Start()
{
    if (m_bridge == nullptr)
        return false;
    I_TPackageHost* host = I_TPackageHost::Get();
    LOG1(QStringLiteral("C_TPackage::Start() Lock all my items"));
    m_waiting = true;
    bool startable = true;
    if (host->GetClientItem(kReferencerItem) == nullptr) {
        LOG_ERROR(QStringLiteral("C_TPackage::Start() No referencer !"));
        startable = false;
    } else {
        const int count = host->GetPropertySize(kReferencerItem, kReferencesForAll);
        const int slot = host->LocalSlot();
        // Finds the items in two steps: each cell of property 40 names another property of the
        // referencer, and that one holds an item id per participant slot. If cell 0 holds 41 and
        // this machine's slot is 2, the id is in cell 2 of property 41. A bad entry is logged and
        // passed over, so the others are still asked for.
        for (int i = 0; i < count; ++i) {
            int reference = 0;
            if (!host->GetIntPropertyValue(kReferencerItem, kReferencesForAll, i, reference) || reference < 1) {
                LOG_ERROR(QStringLiteral("C_TPackage::Start() property reference in item referencer invalid"));
                continue;
            }
            int itemId = 0;
            if (!host->GetIntPropertyValue(kReferencerItem, static_cast<unsigned short>(reference), slot, itemId)
                || itemId < 1) {
                LOG_ERROR(QStringLiteral("C_TPackage::Start() item reference for all invalid"));
                continue;
            }
            AddItemForAll(static_cast<unsigned int>(itemId));
        }
    }
    // Without a referencer the table and resources still start, so the
    // room works; the answer tells the caller that the items were not asked for.
    host->ItemsStart();
    host->ResourcesStart();
    m_started = true;
    m_lastAcquireMs = C_TDatetime::currentTimestamp();
    return startable;
}

void C_TPackage::AddItemForAll(unsigned int itemId)
{
    I_TPackageHost::Get()->Acquire(itemId);
    m_itemsForAll.append(itemId);
    LOG1(QStringLiteral(" C_TPackage::AddItemForAll() > ") + QString::number(itemId));
}

// Answers true once per Start: success clears m_waiting, and later calls return false until the
// next Start. A caller has to act on that single true.
bool C_TPackage::AreItemForAllLocked()
{
    if (!m_waiting)
        return false;
    I_TPackageHost* host = I_TPackageHost::Get();
    if (host->IsUnplugged()) {
        m_waiting = false;
        return true;
    }
    const unsigned long long now = C_TDatetime::currentTimestamp();
    // With the last request at 10000, a poll at 11500 stays quiet and one at 11501 asks again. The
    // subtraction is unsigned, so a clock set back gives a huge difference and asks at once.
    if (now - m_lastAcquireMs > kReacquireMs) {
        for (const unsigned int id : m_itemsForAll)
            host->Acquire(id);
        m_lastAcquireMs = now;
    }
    const unsigned long long me = host->LocalUserId();
    for (const unsigned int id : m_itemsForAll) {
        unsigned long long owner = 0;
        // An item whose owner cannot be read does not hold back the start; a single one owned by
        // someone else does.
        if (!host->GetItemOwner(id, owner))
            continue;
        if (owner != me)
            return false;
    }
    m_waiting = false;
    m_itemsForAll.clear();
    LOG1(QStringLiteral("C_TPackage::AreItemForAllLocked() All user items aquired ! It can starts."));
    return true;
}

// A pause stops only the script: resources and items are updated first in either case, and a
// missing bridge matters only when unpaused.
bool C_TPackage::Update(bool send, bool scriptPaused)
{
    I_TPackageHost* host = I_TPackageHost::Get();
    host->ResourcesUpdate(send);
    host->ItemsUpdate(send);
    if (scriptPaused)
        return true;
    return m_bridge != nullptr && m_bridge->Update();
}

// Ends the table session but keeps m_loaded and the bridge, which Unload takes away afterwards. It
// also runs after a failed Load, on a package that never started, and a missing bridge counts as
// success.
bool C_TPackage::Shut()
{
    I_TPackageHost* host = I_TPackageHost::Get();
    host->StopImageContentProvider();
    host->ItemsShut();
    host->ResourcesShut();
    const bool result = m_bridge == nullptr || m_bridge->Shut();
    m_started = false;
    m_lastAcquireMs = 0;
    return result;
}
