#include "zek/C_ZEKApp.h"

#include "resources/C_TResourceFont.h"
#include "resources/I_TResourceManager.h"
#include "utils/C_TDatetime.h"
#include "utils/FileUtils.h"
#include "utils/OsServices.h"
#include "zek/C_ZEKPackage.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptServices.h"
#include "zek/ScriptApiCalls.h"
#include "zek/ScriptConfFunctions.h"
#include "zek/ZEK.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QUrl>

long long C_ZEKApp::m_packagesListTimestamp = 0;
long long C_ZEKApp::m_roomListTimestamp = 0;

namespace {

I_TScriptServices* Services()
{
    return I_TScriptServices::Get();
}

long long Now()
{
    return static_cast<long long>(C_TDatetime::currentTimestamp());
}

QString CurrentPackageName()
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    return package != nullptr ? package->GetName() : QString();
}

// Text names that address a protected setting ("18", "#18#", "ProxyHost") or a secret.
bool RefusedName(const QString& name)
{
    return IsSecretSetting(name) || IsProtectedSetting(name);
}

// The caption of an exported image: the stamp and the brand, then the
// participants of the local user's zone, right-aligned at the bottom.
void DrawCaption(QImage& image, const QString& stamp)
{
    const QString maker = Services()->GetConf(QStringLiteral("MakerWebAddress"));
    const QString first =
        stamp + QStringLiteral(" - ")
        + QCoreApplication::translate("VorlCore", "%1 powered by %2").arg(QStringLiteral("corvale"), maker);
    const QString second = Services()->ZoneParticipants().join(QStringLiteral(", "));
    QFont font;
    I_TResourceManager* resources = ScriptResources();
    auto* fontResource = dynamic_cast<C_TResourceFont*>(
        resources != nullptr ? resources->GetResourceByName(QStringLiteral("verdana_large")) : nullptr);
    if (fontResource != nullptr && fontResource->GetFont() != nullptr)
        font = *fontResource->GetFont();
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setFont(font);
    painter.drawText(QRect(5, image.height() - 65, image.width() - 10, 65), Qt::AlignRight | Qt::AlignVCenter,
                     first + QLatin1Char('\n') + second);
}

} // namespace

// --- Objects -------------------------------------------------------------------

C_TRoom* C_ZEKApp::GetRoom()
{
    return Services()->Room();
}

ZEKSynchObjectBinding::S_TAnyObject C_ZEKApp::GetZEKObject(unsigned int id)
{
    ZEKSynchObjectBinding::S_TAnyObject object;
    if (id != 0)
        object.object = Services()->ItemScriptObjectById(id);
    return object;
}

int C_ZEKApp::GetNbSaves()
{
    return Services()->SaveCount();
}

// --- Configuration store ---------------------------------------------------------

void C_ZEKApp::SetStringConf(const QString& name, const QString& value)
{
    if (!RefusedName(name))
        Services()->SetConfUnsaved(name, value);
}

QString C_ZEKApp::GetStringConf(const QString& name)
{
    return IsSecretSetting(name) || IsPrivateSetting(name) ? QString() : Services()->GetConf(name);
}

void C_ZEKApp::RemoveStringConf(const QString& name)
{
    if (!RefusedName(name))
        Services()->RemoveConf(name);
}

bool C_ZEKApp::StringConfExists(const QString& name)
{
    return !IsSecretSetting(name) && !IsPrivateSetting(name) && Services()->ConfExists(name);
}

void C_ZEKApp::SetIntConf(int key, int value)
{
    if (!IsProtectedSetting(key))
        Services()->SetConfUnsaved(key, value);
}

int C_ZEKApp::GetIntConf(int key)
{
    return Services()->GetConf(key);
}

void C_ZEKApp::RemoveIntConf(int key)
{
    if (!IsProtectedSetting(key))
        Services()->RemoveConf(key);
}

bool C_ZEKApp::IntConfExists(int key)
{
    return Services()->ConfExists(key);
}

void C_ZEKApp::ConfSave()
{
    Services()->SaveConf();
}

// --- Core flags and session state ---------------------------------------------------

void C_ZEKApp::DisableSaveMeeting()
{
    Services()->DisableSaveMeeting();
}

void C_ZEKApp::AllowExportMeeting()
{
    Services()->AllowExportMeeting();
}

void C_ZEKApp::NoQuitPopup()
{
    Services()->NoQuitPopup();
}

bool C_ZEKApp::IsExternalGuest()
{
    return Services()->IsExternalGuest();
}

bool C_ZEKApp::IsBOPlugged()
{
    return !Services()->IsBOUnplugged();
}

void C_ZEKApp::SetBOPlugged(bool plugged)
{
    Services()->SetBOUnplugged(!plugged);
}

bool C_ZEKApp::IsLogged()
{
    return Services()->IsLogged();
}

bool C_ZEKApp::IsOnline()
{
    return Services()->IsOnline();
}

void C_ZEKApp::StartLogin()
{
    Services()->StartLogin();
}

int C_ZEKApp::GetDevMode()
{
    I_TScriptServices* services = Services();
    return services->GetConf(18) != 0 && services->GetConf(34) != 0 ? 1 : 0;
}

int C_ZEKApp::GetUserRights()
{
    return Services()->UserRights();
}

bool C_ZEKApp::IsSpeaking()
{
    return Services()->IsSpeaking();
}

// --- Names and definitions ------------------------------------------------------------

void C_ZEKApp::SetPackageTranslatedName(const QString& key, const QString& name)
{
    Services()->SetPackageTranslatedName(key, name);
}

QString C_ZEKApp::GetPackageTranslatedName(const QString& key)
{
    return Services()->PackageTranslatedName(key);
}

QString C_ZEKApp::GetCssDefined(const QString& name)
{
    return Services()->CssDefined(name);
}

void C_ZEKApp::SetVisioMode()
{
    Services()->VisioModeChoosen();
}

bool C_ZEKApp::IsVisioDevice()
{
    return Services()->IsDeviceVisio();
}

QString C_ZEKApp::GetSystemTime()
{
    // The process clock counts from 1900; the local time of day follows it.
    constexpr long long kUnixEpochMs = 2208988800000LL;
    return SystemTimeText(QDateTime::fromMSecsSinceEpoch(Now() - kUnixEpochMs).time());
}

QString C_ZEKApp::SystemTimeText(const QTime& time)
{
    return QStringLiteral("%1:%2").arg(time.hour()).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

// --- Packages, rooms and seats ------------------------------------------------------------

C_ZEKPackageList C_ZEKApp::GetPackages()
{
    I_TScriptServices* services = Services();
    if (m_packagesListTimestamp == 0)
        m_packagesListTimestamp = Now() + kFirstCatalogueDelayMs;
    if (m_packagesListTimestamp + kCataloguePeriodMs < Now()) {
        m_packages.clear();
        const QList<s_TPackageInfo> before = services->Catalogue();
        services->ReloadCatalogue({QStringLiteral("VorlFree")});
        QList<s_TPackageInfo> added = services->Catalogue();
        for (const s_TPackageInfo& known : before) {
            for (int i = 0; i < added.size(); ++i) {
                if (added.at(i).m_packageKey == known.m_packageKey) {
                    added.removeAt(i);
                    break;
                }
            }
        }
        if (!added.isEmpty())
            services->NewPackages(added);
        m_packagesListTimestamp = Now();
    }
    if (m_packages.empty()) {
        for (const s_TPackageInfo& entry : services->Catalogue())
            m_packages.push_back(std::make_shared<C_ZEKPackage>(entry.m_packageKey, entry.m_name, entry.m_description));
    }
    return C_ZEKPackageList(m_packages);
}

QList<C_ZEKRoomItem> C_ZEKApp::GetRoomEntries()
{
    I_TScriptServices* services = Services();
    if (m_roomListTimestamp == 0)
        m_roomListTimestamp = Now();
    if (m_roomListTimestamp + kRoomListPeriodMs < Now()) {
        services->ReloadRoomList();
        m_roomListTimestamp = Now();
    }
    QList<C_ZEKRoomItem> entries;
    for (const S_TRooms& room : services->RoomList()) {
        if (services->CachedRoomLogoHash(room.m_id) != room.m_logoSha)
            services->FetchRoomLogo(room.m_id, room.m_logoSha);
        entries.append(C_ZEKRoomItem(room));
    }
    return entries;
}

C_ZEKRoomItem C_ZEKApp::GetMyRarezizIdar()
{
    for (const C_ZEKRoomItem& entry : GetRoomEntries()) {
        if (entry.m_room.m_owner && entry.m_room.m_kind == 0)
            return entry;
    }
    S_TRooms none;
    none.m_id = QStringLiteral("NULL");
    return C_ZEKRoomItem(none);
}

QString C_ZEKApp::GetCurrentPackage()
{
    return Services()->SessionPackage();
}

bool C_ZEKApp::IsPackageUpdater()
{
    return Services()->UpdaterKeys().contains(GetCurrentPackage(), Qt::CaseSensitive);
}

bool C_ZEKApp::IsInPackageDev()
{
    return Services()->IsInDevModeForPackage(CurrentPackageName());
}

void C_ZEKApp::ChoosePackage(const QString& package, const QString& argument)
{
    Services()->PackageChoosen(package, argument);
}

void C_ZEKApp::SetRoomCode(const QString& code)
{
    Services()->SetPackageRoomCode(code);
}

QString C_ZEKApp::GetRoomCode()
{
    return Services()->PackageRoomCode();
}

bool C_ZEKApp::LoadProject(int id, const QString& creationName, const QString& package)
{
    return Services()->LoadProject(id, creationName, package);
}

QString C_ZEKApp::SeatSetupName(const QString& setupName) const
{
    return setupName.isEmpty() ? QStringLiteral("corvale") : setupName;
}

void C_ZEKApp::SitDown(int zone, const QString& setupName)
{
    Services()->SitDown(zone, SeatSetupName(setupName));
}

void C_ZEKApp::GetUp(const QString& setupName)
{
    Services()->GetUp(SeatSetupName(setupName));
}

void C_ZEKApp::TableDeploy(int zone, const QString& setupName)
{
    Services()->TableDeploy(zone, SeatSetupName(setupName));
}

void C_ZEKApp::ResetRefreshStamps()
{
    m_packagesListTimestamp = 0;
    m_roomListTimestamp = 0;
}

// --- Dialogs, exports and the device link ---------------------------------------------------

QMessageBox::StandardButtons C_ZEKApp::ConvertButtonEnumFromLUAToQT(int flags)
{
    QMessageBox::StandardButtons buttons = QMessageBox::NoButton;
    if ((flags & 1) != 0)
        buttons |= QMessageBox::Ok;
    if ((flags & 2) != 0)
        buttons |= QMessageBox::Cancel;
    if ((flags & 4) != 0)
        buttons |= QMessageBox::Yes;
    if ((flags & 8) != 0)
        buttons |= QMessageBox::No;
    return buttons;
}

QMessageBox::StandardButton C_ZEKApp::ConvertDefaultButton(int flag)
{
    switch (flag) {
    case 1: return QMessageBox::Ok;
    case 2: return QMessageBox::Cancel;
    case 4: return QMessageBox::Yes;
    case 8: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

int C_ZEKApp::ShowDialogBox(const QString& title, const QString& message, int buttons, int defaultButton, int icon,
                            int timeout)
{
    return Services()->ShowDialogBox(title, message, static_cast<int>(ConvertButtonEnumFromLUAToQT(buttons)),
                                     static_cast<int>(ConvertDefaultButton(defaultButton)), icon, timeout);
}

void C_ZEKApp::OpenImagesBrowser()
{
    // A folder is browsed; a file would be opened, or started.
    const QString folder = Services()->GetConf(QStringLiteral("ImageBankFolder"));
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        OsOpenUrl(QUrl::fromLocalFile(folder));
}

QString C_ZEKApp::PackageResourceFile(const QString& packageFolder, const QString& file)
{
    if (packageFolder.isEmpty())
        return QString();
    const QString folder = QDir::cleanPath(packageFolder);
    const QString path = QDir::cleanPath(packageFolder + QLatin1Char('/') + file);
    if (path != folder && !path.startsWith(folder + QLatin1Char('/')))
        return QString();
    return path;
}

QString C_ZEKApp::ResourcePath(const QString& file) const
{
    return PackageResourceFile(Services()->ResPackagePath(CurrentPackageName()), file);
}

void C_ZEKApp::SetMeetingReportFrontPage(const QString& file)
{
    Services()->SetMeetingReportFrontPage(ResourcePath(file));
}

void C_ZEKApp::SetMeetingReportHeader(const QString& file)
{
    Services()->SetMeetingReportHeader(ResourcePath(file));
}

void C_ZEKApp::SetBackgroundTile(const QString& file)
{
    Services()->SetBackgroundTile(ResourcePath(file));
}

QString C_ZEKApp::ExportImageTarget(const QString& folder, const QString& stamp, const QString& name)
{
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    safe.replace(QLatin1Char('\\'), QLatin1Char('_'));
    safe.replace(QLatin1String(".."), QLatin1String("_"));
    const QString base = folder + stamp + QStringLiteral(" - ") + safe;
    QString target = base + QStringLiteral(".jpg");
    for (int number = 2; QFileInfo::exists(target); ++number)
        target = base + QStringLiteral(" (%1).jpg").arg(number);
    return target;
}

bool C_ZEKApp::ExportZoneToPixmap(const QString& name, float x, float y, float width, float height, bool caption)
{
    I_TScriptServices* services = Services();
    const QPixmap zone = services->PaintZone(x, y, width, height);
    if (zone.isNull())
        return false;
    const QString folder = services->ExportDocumentPath();
    if (folder.isEmpty())
        return false;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh'h'mm"));
    ForceDirectory(folder);
    const QString target = ExportImageTarget(folder, stamp, name);
    QImage image = zone.toImage();
    if (caption)
        DrawCaption(image, stamp);
    image.save(target);
    OsOpenUrl(QUrl::fromLocalFile(folder));
    return true;
}

void C_ZEKApp::ExportRoom(const QString& first, const QString& second)
{
    Services()->ExportRoom(first, second);
}

unsigned int C_ZEKApp::CreateJoinDeviceQRCode(const QString& parameter, int /*size*/)
{
    QString link = Services()->JoinDeviceLink();
    if (link.isEmpty())
        return 0;
    if (!parameter.isEmpty())
        link += QStringLiteral("&luaparam=") + parameter;
    PutStringInClipboard(link);
    // No picture of the code is made: the link reaches the device through the clipboard.
    return 0;
}

// --- Registration -------------------------------------------------------------------

void C_ZEKApp::RegisterZEKClass()
{
    ZEK::Class<C_ZEKApp, ZEK::Instance::NoCopy>("App")
        .constructor<C_ZEKApp()>()
        .set("SetRenderer", &C_ZEKApp::SetRenderer)
        .set("GetRenderer", &C_ZEKApp::GetRenderer)
        .set("GetRoom", &C_ZEKApp::GetRoom)
        .set("GetNbSaves", &C_ZEKApp::GetNbSaves)
        .set("GetPackages", &C_ZEKApp::GetPackages)
        .set("GetRoomsList", &C_ZEKApp::GetRoomsList)
        .set("GetMyRarezizIdar", &C_ZEKApp::GetMyRarezizIdar)
        .set("SetStringConf", &C_ZEKApp::SetStringConf)
        .set("GetStringConf", &C_ZEKApp::GetStringConf)
        .set("RemoveStringConf", &C_ZEKApp::RemoveStringConf)
        .set("StringConfExists", &C_ZEKApp::StringConfExists)
        .set("SetIntConf", &C_ZEKApp::SetIntConf)
        .set("GetIntConf", &C_ZEKApp::GetIntConf)
        .set("RemoveIntConf", &C_ZEKApp::RemoveIntConf)
        .set("IntConfExists", &C_ZEKApp::IntConfExists)
        .set("ConfSave", &C_ZEKApp::ConfSave)
        .set("IsInPackageDev", &C_ZEKApp::IsInPackageDev)
        .set("SetSettings", &C_ZEKApp::SetSettings)
        .set("DisableSaveMeeting", &C_ZEKApp::DisableSaveMeeting)
        .set("AllowExportMeeting", &C_ZEKApp::AllowExportMeeting)
        .set("NoQuitPopup", &C_ZEKApp::NoQuitPopup)
        .set("IsPackageUpdater", &C_ZEKApp::IsPackageUpdater)
        .set("IsExternalGuest", &C_ZEKApp::IsExternalGuest)
        .set("GetCurrentPackage", &C_ZEKApp::GetCurrentPackage)
        .set("ShowDialogBox", &C_ZEKApp::ShowDialogBox)
        .set("OpenImagesBrowser", &C_ZEKApp::OpenImagesBrowser)
        .set("OpenSSoPage", &C_ZEKApp::OpenSSoPage)
        .set("ChoosePackage", &C_ZEKApp::ChoosePackage)
        .set("SetRoomCode", &C_ZEKApp::SetRoomCode)
        .set("GetRoomCode", &C_ZEKApp::GetRoomCode)
        .set("GetCssDefined", &C_ZEKApp::GetCssDefined)
        .set("LoadProject", &C_ZEKApp::LoadProject)
        .set("SetMeetingReportFrontPage", &C_ZEKApp::SetMeetingReportFrontPage)
        .set("SetMeetingReportHeader", &C_ZEKApp::SetMeetingReportHeader)
        .set("SetBackgroundTile", &C_ZEKApp::SetBackgroundTile)
        .set("SitDown", &C_ZEKApp::SitDown)
        .set("GetUp", &C_ZEKApp::GetUp)
        .set("TableDeploy", &C_ZEKApp::TableDeploy)
        .set("IsBOPlugged", &C_ZEKApp::IsBOPlugged)
        .set("IsLogged", &C_ZEKApp::IsLogged)
        .set("IsOnline", &C_ZEKApp::IsOnline)
        .set("SetBOPlugged", &C_ZEKApp::SetBOPlugged)
        .set("StartLogin", &C_ZEKApp::StartLogin)
        .set("GetDevMode", &C_ZEKApp::GetDevMode)
        .set("GetUserRights", &C_ZEKApp::GetUserRights)
        .set("IsSpeaking", &C_ZEKApp::IsSpeaking)
        .set("SetPackageTranslatedName", &C_ZEKApp::SetPackageTranslatedName)
        .set("GetPackageTranslatedName", &C_ZEKApp::GetPackageTranslatedName)
        .set("GetZEKObject", &C_ZEKApp::GetZEKObject)
        .set("GetSettings", &C_ZEKApp::GetSettings)
        .set("ExportZoneToPixmap", &C_ZEKApp::ExportZoneToPixmap)
        .set("GetSystemTime", &C_ZEKApp::GetSystemTime)
        .set("FlashWebcamClose", &C_ZEKApp::FlashWebcamClose)
        .set("CreateJoinDeviceQRCode", &C_ZEKApp::CreateJoinDeviceQRCode)
        .set("ExportRoom", &C_ZEKApp::ExportRoom)
        .set("SetVisioMode", &C_ZEKApp::SetVisioMode)
        .set("IsVisioDevice", &C_ZEKApp::IsVisioDevice);
}
