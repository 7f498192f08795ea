#include "network/C_TRestRequest.h"

#include "network/C_TBESwitch.h"
#include "utils/SecretMask.h"

#include <QRegularExpression>
#include <QUrl>

#include <cjson/cJSON.h>

C_TRestRequest::C_TRestRequest(eTMethod method, const QString& api, const QByteArray& content, bool ssl)
    : m_method(method)
    , m_api(api)
    , m_content(content)
    , m_ssl(ssl)
{
}

C_TRestRequest::C_TRestRequest(eTMethod method, const QString& api, cJSON* json, bool ssl)
    : m_method(method)
    , m_api(api)
    , m_json(json)
    , m_ssl(ssl)
{
}

C_TRestRequest::~C_TRestRequest()
{
    cJSON_Delete(m_json);
}

void C_TRestRequest::SetContent(const QByteArray& content)
{
    cJSON_Delete(m_json);
    m_json = nullptr;
    m_content = content;
}

void C_TRestRequest::SetContent(cJSON* json)
{
    if (json == m_json)
        return;
    cJSON_Delete(m_json);
    m_json = json;
    m_content.clear();
}

QByteArray C_TRestRequest::GetBody() const
{
    if (m_json == nullptr)
        return m_content;
    char* printed = cJSON_PrintUnformatted(m_json);
    const QByteArray body(printed != nullptr ? printed : "");
    cJSON_free(printed);
    return body;
}

QString C_TRestRequest::GetURI()
{
    if (m_host.isEmpty())
        m_host = C_TBESwitch::GetAPIHost();
    QString uri =
        (m_ssl ? QStringLiteral("https://") : QStringLiteral("http://")) + m_host + QStringLiteral("/api/") + m_api;
    if (m_method == Get) {
        const int nul = m_content.indexOf('\0');
        uri += QString::fromUtf8(nul < 0 ? m_content : m_content.left(nul));
    }
    setUrl(QUrl(uri, QUrl::TolerantMode));
    return uri;
}

QString C_TRestRequest::MaskTokens(const QString& text)
{
    // Group 1: the key with its separator; group 2: the secret.
    static const QRegularExpression query(QStringLiteral("((?:auth_token|device_token)=)([^&\\s\"]*)"));
    static const QRegularExpression json(QStringLiteral("(\"(?:auth_token|device_token)\"\\s*:\\s*\")([^\"]*)"));
    QString masked = text;
    for (const QRegularExpression* pattern : {&query, &json}) {
        QString out;
        int last = 0;
        QRegularExpressionMatchIterator it = pattern->globalMatch(masked);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            out += masked.midRef(last, match.capturedStart(2) - last);
            out += MaskSecret(match.captured(2));
            last = match.capturedEnd(2);
        }
        out += masked.midRef(last);
        masked = out;
    }
    return masked;
}
