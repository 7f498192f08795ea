#include "network/C_TRestResult.h"

#include "global/I_TCore.h"
#include "network/C_TBESwitch.h"
#include "network/C_TNetworkManager.h"
#include "utils/C_TStringHash.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <cjson/cJSON.h>

#include <cstring>
#include <iterator>
#include <vector>

namespace {

struct S_TCodeName
{
    int code;
    const char* name;
};

// Binary search would gain nothing on tables this small.
const char* Find(const S_TCodeName* table, std::size_t size, int code)
{
    for (std::size_t i = 0; i < size; ++i)
        if (table[i].code == code)
            return table[i].name;
    return nullptr;
}

QString Named(const char* name, int code)
{
    return QString::fromLatin1(name != nullptr ? name : "") + QStringLiteral(" code(") + QString::number(code)
           + QLatin1Char(')');
}

const S_TCodeName kNetworkErrors[] = {
    {0, "NoError"},
    {1, "ConnectionRefusedError"},
    {2, "RemoteHostClosedError"},
    {3, "HostNotFoundError"},
    {4, "TimeoutError"},
    {5, "OperationCanceledError"},
    {6, "SslHandshakeFailedError"},
    {7, "TemporaryNetworkFailureError"},
    {8, "NetworkSessionFailedError"},
    {9, "BackgroundRequestNotAllowedError"},
    {99, "UnknownNetworkError"},
    {101, "ProxyConnectionRefusedError"},
    {102, "ProxyConnectionClosedError"},
    {103, "ProxyNotFoundError"},
    {104, "ProxyTimeoutError"},
    {105, "ProxyAuthenticationRequiredError"},
    {199, "UnknownProxyError"},
    {201, "ContentAccessDenied"},
    {202, "ContentOperationNotPermittedError"},
    {203, "ContentNotFoundError"},
    {204, "AuthenticationRequiredError"},
    {205, "ContentReSendError"},
    {206, "ContentConflictError"},
    {207, "ContentGoneError"},
    {299, "UnknownContentError"},
    {301, "ProtocolUnknownError"},
    {302, "ProtocolInvalidOperationError"},
    {399, "ProtocolFailure"},
    {401, "InternalServerError"},
    {402, "OperationNotImplementedError"},
    {403, "ServiceUnavailableError"},
    {499, "UnknownServerError"},
};

const S_TCodeName kHttpStatuses[] = {
    {200, "HTTP_OK"},
    {201, "HTTP_CREATE_OK"},
    {401, "HTTP_AUTHENTICAION_REQUIRED"},
    {403, "HTTP_ACCESS_FORBIDEN"},
    {404, "HTTP_NOT_FOUND"},
    {408, "HTTP_NO_SESSION"},
    {409, "HTTP_ALREADY_IN_SESSION"},
    {410, "HTTP_EXPIRED"},
    {415, "HTTP_PACKAGE_NOT_UPDAATER"},
    {422, "HTTP_NOT_PERFORMED"},
    {502, "HTTP_MAINTENANCE_2"},
    {503, "HTTP_MAINTENANCE"},
    {504, "HTTP_NO_SERVER"},
    {505, "HTTP_DIFFERENT_PROTOCOL"},
    {506, "HTTP_DIFFERENT_VERSION"},
};

const S_TCodeName kServerCodes[] = {
    {0, "NO_ERROR_NO_INFO"},
    {1, "INFO_SESSION_FULL"},
    {2, "INFO_SESSION_SLOT_FULL"},
    {3, "INFO_USER_ALREADY_EXISTS"},
    {4, "INFO_USER_BANNED"},
    {5, "INFO_USER_DESACTIVATED"},
    {6, "INFO_USER_CLOSED"},
    {7, "INFO_USER_INVALID"},
    {8, "INFO_SESSION_DOESNT_EXISTS"},
    {9, "INFO_CLIENT_DOESNT_EXISTS"},
    {10, "INFO_USERDOESNT_EXISTS"},
    {11, "INFO_SERVER_DOESNT_EXISTS"},
    {12, "INFO_MAX_CLIENT_REACHED"},
    {13, "INFO_MAX_SESSION_REACHED"},
    {14, "INFO_LOGICAL_SEQUENCE_TIMEOUT"},
    {15, "INFO_SERVER_SHUTDOWN"},
    {16, "INFO_SESSION_SHUTDOWN"},
    {17, "INFO_CLIENT_SHUTDOWN"},
    {18, "INFO_MAX_CLIENT_PER_USER_REACHED"},
    {19, "INFO_NO_SERVER"},
    {20, "INFO_MAXIMUM_PAGE_REACH"},
    {21, "INFO_TOO_BIG_DOCUMENT"},
    {22, "INFO_NOT_SUPPORTED_DOCUMENT"},
    {23, "INFO_OBSOLETE_BACKUP"},
    {24, "INFO_DOCUMENT_PROTECTED"},
    {25, "INFO_DOCUMENT_OFFICE_ERROR"},
    {99, "INFO_SESSION_CLOSE"},
    {100, "ERROR_END_SESSION"},
    {102, "ERROR_END_SESSION_BY_OWNER"},
    {103, "ERROR_END_SESSION_KICK_BY_OWNER"},
    {104, "ERROR_END_SESSION_DISCONNECTED"},
};

// Whether the tree holds at most budget values; walks no further than that.
bool CountNodes(const cJSON* root, int budget)
{
    std::vector<const cJSON*> pending{root};
    while (!pending.empty()) {
        const cJSON* node = pending.back();
        pending.pop_back();
        for (; node != nullptr; node = node->next) {
            if (--budget < 0)
                return false;
            if (node->child != nullptr)
                pending.push_back(node->child);
        }
    }
    return true;
}

} // namespace

C_TRestResult::C_TRestResult(int code, const char* text)
    : m_resultCode(Normalise(code))
{
    if (text == nullptr)
        return;
    const std::size_t size = std::strlen(text);
    if (size > static_cast<std::size_t>(kMaxJsonBytes)) {
        LOG_WARNING(QStringLiteral("C_TRestResult > an answer of %1 bytes is not read").arg(size));
        return;
    }
    m_jsonResult = cJSON_Parse(text);
    if (m_jsonResult != nullptr && !CountNodes(m_jsonResult, kMaxJsonNodes)) {
        LOG_WARNING(QStringLiteral("C_TRestResult > an answer of more than %1 values is not read").arg(kMaxJsonNodes));
        cJSON_Delete(m_jsonResult);
        m_jsonResult = nullptr;
    }
}

QString C_TRestResult::GetText(const QString& key) const
{
    const cJSON* node = JsonNodeOfKey(m_jsonResult, key);
    if (node == nullptr)
        return QString();
    if (!cJSON_IsString(node) || node->valuestring == nullptr) {
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > ") + key + QStringLiteral(" is no text: ignored"));
        return QString();
    }
    return QString::fromUtf8(node->valuestring);
}

C_TRestResult::C_TRestResult(int code, const QByteArray& bytes)
    : m_resultCode(Normalise(code))
    , m_binaryResult(bytes)
{
}

C_TRestResult::~C_TRestResult()
{
    cJSON_Delete(m_jsonResult);
}

int C_TRestResult::Normalise(int code)
{
    const int given = code;
    if (code == 0)
        code = 1;
    if (code == 1 || code == 2 || given == 501) {
        I_TCore* core = I_TCore::getInstance();
        C_TNetworkManager* checker = core != nullptr ? core->NetworkManager() : nullptr;
        if (checker != nullptr && checker->IsNetworkConnected()) {
            C_TBESwitch::LastCallFail();
            checker->ErrorHappen_DoReCheck();
        }
    }
    if (code == 4)
        return 1;
    if (code == 200 || code == 201)
        return 0;
    return code;
}

QString C_TRestResult::NetworkCodeToString(int code)
{
    const char* name = Find(kNetworkErrors, std::size(kNetworkErrors), code);
    return name != nullptr ? QString::fromLatin1(name)
                           : QStringLiteral("Unknown Qt error code : ") + QString::number(code);
}

QString C_TRestResult::HttpResCodetoString(int code)
{
    return Named(Find(kHttpStatuses, std::size(kHttpStatuses), code), code);
}

QString C_TRestResult::ServerRTResCodetoString(int code)
{
    return Named(Find(kServerCodes, std::size(kServerCodes), code), code);
}
