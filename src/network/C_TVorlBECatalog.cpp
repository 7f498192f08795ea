// The catalogue and package calls of the backend client: the table packages
// offered to the user, their newest files and uploads, and the application's
// update check.
#include "network/C_TVorlBE.h"

#include "global/ResultCodes.h"
#include "network/C_TBESwitch.h"
#include "network/C_THttp.h"
#include "network/C_TRestRequest.h"
#include "network/C_TRestResult.h"
#include "utils/C_TStringHash.h"
#include "utils/LogMacros.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cjson/cJSON.h>

#include <algorithm>

namespace {

// Every limit here is in milliseconds: 35 seconds for WatchDog, whose answer is short, against
// 7000 seconds, a little under two hours, for UpdatePackageVersion, whose request carries a whole
// file.
constexpr int kWatchDogTimeoutMs = 35000;
constexpr int kUploadTimeoutMs = 7000000;
// A large package over a slow line takes its time; a silent one still ends
// with the transport's own time-out.
constexpr int kPackageTimeoutMs = 3500000;

} // namespace

// Rebuilds m_packages from the named catalogues, in the order of the names. A catalogue that fails
// does not stop the ones after it: their packages are still added, and the caller gets
// ERR_INTERNAL_ERROR whatever the single failure was. A result other than 0 can thus come with a
// partly filled list. No names at all gives an empty list and 0.
int C_TVorlBE::ListCatalogs(const QStringList& names)
{
    // Cleared once here and not in ListCatalog, which appends: clearing there would leave just the
    // last catalogue's packages.
    m_packages.clear();
    int outcome = 0;
    for (const QString& name : names)
        if (ListCatalog(name) != 0)
            outcome = ERR_INTERNAL_ERROR;
    return outcome;
}

// Fetches one catalogue and leaves the reading of its "catalog" object to the overload below. When
// that overload refuses the object, the successful request is turned into ERR_INTERNAL_ERROR
// before the code is translated.
int C_TVorlBE::ListCatalog(const QString& name)
{
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    // The name is one path segment and the token one query value, whatever they hold.
    const QString api = QStringLiteral("catalogs/") + QString::fromLatin1(QUrl::toPercentEncoding(name));
    // A name such as a/b goes out as a%2Fb and an & in the token as %26, so neither can add a path
    // level or start a second parameter.
    const QByteArray query = "?auth_token=" + QUrl::toPercentEncoding(m_authToken);
    C_TRestRequest request(C_TRestRequest::Get, api, query, true);
    const std::unique_ptr<C_TRestResult> result = Send(*http, request);
    int code = result->GetResultCode();
    if (code == 0 && result->GetJSONResult() != nullptr)
        code =
            ListCatalog(cJSON_GetObjectItemCaseSensitive(result->GetJSONResult(), "catalog")) ? 0 : ERR_INTERNAL_ERROR;
    return TranslateErrorCode(code, ReqCatalog);
}

// Appends one catalogue's packages to m_packages. It returns false when there is no "packages"
// array to read; an empty array is a success that adds nothing. An unusable element is logged and
// passed over, so it does not cost the caller the remaining ones.
bool C_TVorlBE::ListCatalog(const cJSON* catalog)
{
    const cJSON* packages = catalog != nullptr ? cJSON_GetObjectItemCaseSensitive(catalog, "packages") : nullptr;
    if (packages == nullptr)
        return false;
    if (!cJSON_IsArray(packages)) {
        LOG_ERROR(QStringLiteral("C_TVorlBE::ListCatalog : invalid json array"));
        return false;
    }
    for (const cJSON* element = packages->child; element != nullptr; element = element->next) {
        const C_TStringHash<QString> map = JsonToMap(element);
        // The id serves only as the test for a usable package; it is not kept in s_TPackageInfo.
        if (map.value(QStringLiteral("id")).isEmpty()) {
            LOG_ERROR(QStringLiteral("C_TVorlBE::ListCatalog : invalid package"));
            continue;
        }
        s_TPackageInfo package;
        package.m_packageKey = map.value(QStringLiteral("package_key"));
        package.m_name = map.value(QStringLiteral("name"));
        package.m_description = map.value(QStringLiteral("description"));
        package.m_descPackageVersion = map.value(QStringLiteral("desc_package_version"));
        package.m_descResourceUrl = map.value(QStringLiteral("description_resource_url"));
        // Packages are told apart by their package_key, also across catalogues, and the first one
        // met is kept. If two catalogues describe the same key differently, the one named first in
        // ListCatalogs decides the name and description.
        const bool known = std::any_of(m_packages.cbegin(), m_packages.cend(), [&package](const s_TPackageInfo& kept) {
            return kept.m_packageKey == package.m_packageKey;
        });
        if (!known)
            m_packages.append(package);
    }
    return true;
}

// Has the newest package written to filePath. Once the request has been made, any failure leaves
// no file there; the early returns above the request leave an existing file untouched.
int C_TVorlBE::GetLastPackageVersion(const QString& packageKey, const QString& version, const QString& filePath)
{
    if (packageKey.isEmpty() || version.isEmpty())
        return ERR_INTERNAL_ERROR;
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    C_TStringHash<QString> body;
    // The device token stands in when there is no user token, so the call also works without a
    // signed-in user.
    if (m_authToken.isEmpty())
        body.insert(QStringLiteral("device_token"), m_deviceToken);
    else
        body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("package"), QStringLiteral("{}"));
    body.insert(QStringLiteral("_package_package_key"), packageKey);
    body.insert(QStringLiteral("_package_version"), version);
    C_TRestRequest request(C_TRestRequest::Post, QStringLiteral("packages/getlastversion"), MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result(
        http->ExecRequestToFile(request, kPackageTimeoutMs, filePath, kMaxPackageBytes));
    int code = result->GetResultCode();
    // A good code with an empty or absent file counts as 404, since QFileInfo gives size 0 for a
    // file that does not exist. This has to come before the removal below, so that an empty file
    // is deleted too.
    if (code == 0 && QFileInfo(filePath).size() <= 0)
        code = 404;
    if (code != 0)
        QFile::remove(filePath);
    // Not the backend's answer: this machine could not keep the package.
    if (code == ERR_WRITE_ERROR)
        return code;
    return TranslateErrorCode(code, ReqPackageVersion);
}

QString C_TVorlBE::CompleteUpgradeUrl(const QString& text, const QString& apiHost)
{
    if (text.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        return text;
    return QStringLiteral("https://") + apiHost + text;
}

// Asks the backend about this application version and keeps the answer in the m_upgrade members.
// The flags and file list are reset first, so after a failed check all three flags are false and
// no file is described. The three addresses are not reset and keep what an earlier check stored.
int C_TVorlBE::WatchDog(const QString& applicationKey, const QString& version, const QString& protocolVersion)
{
    m_upgradeOutdated = false;
    m_upgradeBanned = false;
    m_upgradeValidating = false;
    m_upgradeFiles.clear();
    const QString apiHost = C_TBESwitch::GetAPIHost();
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    const QString api = QStringLiteral("packages/") + applicationKey + QStringLiteral("/upgrade/") + version
                        + QLatin1Char('/') + protocolVersion;
    const QByteArray query = "?auth_token=" + QUrl::toPercentEncoding(m_authToken);
    C_TRestRequest request(C_TRestRequest::Get, api, query, true);
    const std::unique_ptr<C_TRestResult> result(http->ExecRequest(request, false, kWatchDogTimeoutMs));
    const int code = result->GetResultCode();
    if (code == 0) {
        const C_TStringHash<QString> map = JsonToMap(result->GetJSONResult());
        // Just the text "1" sets a flag; a missing field reads as an empty text and so as false.
        const auto isSet = [&map](const char* key) { return map.value(QLatin1String(key)) == QLatin1String("1"); };
        m_upgradeOutdated = isSet("_upgrade_outdated");
        m_upgradeBanned = isSet("_upgrade_banned");
        m_upgradeValidating = isSet("_upgrade_validating");
        m_urlUpgrade = CompleteUpgradeUrl(map.value(QStringLiteral("_upgrade_urlUpgrade")), apiHost);
        m_urlBanned = CompleteUpgradeUrl(map.value(QStringLiteral("_upgrade_urlBanned")), apiHost);
        m_urlValidating = map.value(QStringLiteral("_upgrade_urlValidating"));
        // Each update file's size and digest, under the answer's own names.
        const struct
        {
            const char* file;
            // The first name is the key in m_upgradeFiles, the second the middle of the field
            // names: "app.zip" is described by _upgrade_appSize and _upgrade_appSha256.
            const char* field;
        } described[] = {{"updater", "updater"}, {"file_list.xml", "fileList"}, {"app.zip", "app"}};
        for (const auto& entry : described) {
            const QString field = QStringLiteral("_upgrade_") + QLatin1String(entry.field);
            bool sized = false;
            S_TUpgradeFile file;
            file.size = map.value(field + QStringLiteral("Size")).toLongLong(&sized);
            file.sha256 = map.value(field + QStringLiteral("Sha256")).toLatin1().toLower();
            // An entry is kept only with a readable size of 0 or more and a digest of 64
            // characters, the length of a SHA-256 in hexadecimal. A file absent from
            // m_upgradeFiles therefore had no usable description in the answer.
            if (sized && file.size >= 0 && file.sha256.size() == 64)
                m_upgradeFiles.insert(QLatin1String(entry.file), file);
        }
    }
    return TranslateErrorCode(code, ReqWatchDog);
}

// Uploads a package file as Base64 text inside the JSON body. The file and its encoded form are
// both held in memory, and Base64 makes 4 characters of 3 bytes, so 30 MB on disk become about 40
// MB of text.
int C_TVorlBE::UpdatePackageVersion(const QString& packageKey, const QString& version, const QString& filePath)
{
    if (packageKey.isEmpty() || version.isEmpty())
        return ERR_INTERNAL_ERROR;
    C_THttp* http = GetHttp();
    if (http == nullptr)
        return ERR_INTERNAL_ERROR;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_ERROR(QStringLiteral("UpdatePackageVersion() > Failed to open file"));
        // Returned without TranslateErrorCode, as no request was sent and this is not a backend
        // code.
        return 3;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    C_TStringHash<QString> body;
    body.insert(QStringLiteral("auth_token"), m_authToken);
    body.insert(QStringLiteral("file"), QString::fromLatin1(bytes.toBase64()));
    body.insert(QStringLiteral("package"), QStringLiteral("{}"));
    body.insert(QStringLiteral("_package_package_key"), packageKey);
    body.insert(QStringLiteral("_package_version"), version);
    C_TRestRequest request(C_TRestRequest::Post, QStringLiteral("packages/updateversion"), MapToJson(body), true);
    const std::unique_ptr<C_TRestResult> result(http->ExecRequest(request, false, kUploadTimeoutMs, false, true));
    return TranslateErrorCode(result->GetResultCode(), ReqPackageVersion);
}
