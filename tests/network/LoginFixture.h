#pragma once

#include "global/CoreMessageIds.h"
#include "network/BackendFixture.h"
#include "network/C_TKessaCache.h"
#include "network/C_TLoginManager.h"
#include "network/C_TVorlBE.h"
#include "utils/C_TStringHash.h"
#include "zek/C_TEventManager.h"

#include <QBuffer>
#include <QImage>

#include <cjson/cJSON.h>

// Records the script events the core posts ("add:<type>:<id>") and delivers
// at once ("send:<type>:<id>").
class RecordingEventManager : public C_TEventManager
{
public:
    void AddEvent(const S_TEvent& event) override
    {
        m_events << QStringLiteral("add:%1:%2").arg(event.m_type).arg(event.m_ID32);
    }
    bool SendEvent(const S_TEvent& event) override
    {
        m_events << QStringLiteral("send:%1:%2").arg(event.m_type).arg(event.m_ID32);
        return false;
    }
    QStringList m_events;
};

// The backend client, the login manager and the picture cache on one
// loopback backend host, with the program's wiring and a recording event
// manager; remote log lines are accepted.
class LoginFixture : public BackendPeersFixture
{
protected:
    void SetUp() override
    {
        BackendPeersFixture::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(C_TBESwitch::InitHosts({m_first->Host()}, {m_first->Host()}));
        C_TVorlBE::Create();
        C_TLoginManager::Create();
        C_TKessaCache::Create(m_cacheFolder.Path());
        m_client = C_TVorlBE::getInstance();
        m_login = C_TLoginManager::getInstance();
        m_cache = C_TKessaCache::getInstance();
        m_core->m_eventManager = &m_events;
        Backend().Script("POST", "/api/logs", Answer(200, "{}"));
    }

    void TearDown() override
    {
        m_core->m_eventManager = nullptr;
        C_TLoginManager::Destroy();
        C_TKessaCache::Destroy();
        C_TVorlBE::Destroy();
        BackendPeersFixture::TearDown();
    }

    C_TLoopbackBackend& Backend() { return *m_first; }

    void Script(const QByteArray& method, const QByteArray& path, int status, const QByteArray& body = "{}")
    {
        Backend().Script(method, "/api/" + path, Answer(status, body));
    }
    // Answers in turn, the last one repeated.
    void ScriptStatuses(const QByteArray& method, const QByteArray& path, const QList<int>& statuses,
                        const QByteArray& successBody)
    {
        QList<C_TLoopbackBackend::S_TAnswer> answers;
        for (const int status : statuses)
            answers << Answer(status, status == 200 ? successBody : QByteArray("{}"));
        Backend().ScriptSequence(method, "/api/" + path, answers);
    }
    int Count(const QByteArray& path) const { return m_first->CountPath("/api/" + path); }

    // The recorded requests to a path (without "/api/").
    QList<C_TLoopbackBackend::S_TRequest> RequestsTo(const QByteArray& path) const
    {
        QList<C_TLoopbackBackend::S_TRequest> found;
        for (const auto& request : m_first->Requests())
            if (request.path == "/api/" + path)
                found << request;
        return found;
    }
    // The flattened JSON body of the last request to a path.
    C_TStringHash<QString> LastBody(const QByteArray& path) const
    {
        const auto requests = RequestsTo(path);
        if (requests.isEmpty())
            return {};
        cJSON* tree = cJSON_Parse(requests.last().body.constData());
        C_TStringHash<QString> map = JsonToMap(tree);
        cJSON_Delete(tree);
        return map;
    }
    // The values of the remote log lines sent under a key, once at least
    // count of them arrived (they travel without being waited for).
    QStringList LogValues(const QString& key, int count = 1) const
    {
        QStringList values;
        WaitUntil([&] {
            values.clear();
            for (const auto& request : RequestsTo("logs")) {
                cJSON* tree = cJSON_Parse(request.body.constData());
                const C_TStringHash<QString> map = JsonToMap(tree);
                cJSON_Delete(tree);
                if (map.value(QStringLiteral("_log_key")) == key)
                    values << map.value(QStringLiteral("_log_value"));
            }
            return values.size() >= count;
        });
        return values;
    }

    // The login answer of an account.
    static QByteArray LoginAnswer(const QByteArray& token, const QByteArray& extra = QByteArray())
    {
        return R"({"user":{"id":"u-17","key":"00000000000000ab","email":"ann@example.org","nickname":"Ann","firstname":"Ann",)"
               R"("lastname":"Lee","society":"Acme","phone":"0102030405","contact_room":"cr-1",)"
               R"("confirmed_at":"2025-01-01T00:00:00Z","auth_token":")"
               + token + '"' + extra + "}}";
    }
    // A small PNG picture.
    static QByteArray Png(Qt::GlobalColor color = Qt::red)
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // The percentages of the progress messages, in order.
    QList<int> Progress()
    {
        QList<int> values;
        for (const QString& message : m_gui.WithId(CORE_MSG_JOIN_PROGRESS))
            values << message.section(QLatin1Char('/'), 1, 1).toInt();
        return values;
    }

    TempFolder m_cacheFolder;
    RecordingEventManager m_events;
    C_TVorlBE* m_client = nullptr;
    C_TLoginManager* m_login = nullptr;
    C_TKessaCache* m_cache = nullptr;
};
