#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

struct cJSON;

// What one backend REST call sends: method, API path after "/api/", content
// (a JSON tree owned by the record, or bytes: for a GET the query appended to
// the URL), host (empty: the current API host, taken by the first GetURI and
// kept, so a repeated GetURI gives the same URL after a failover) and TLS.
// Lives on its caller's stack for one call.
class C_TRestRequest : public QNetworkRequest
{
public:
    enum eTMethod : int
    {
        Post = 0,
        Get = 1,
        Put = 2,
        Delete = 3,
    };

    C_TRestRequest() = default;
    C_TRestRequest(eTMethod method, const QString& api, const QByteArray& content, bool ssl);
    // Takes the tree.
    C_TRestRequest(eTMethod method, const QString& api, cJSON* json, bool ssl);
    ~C_TRestRequest();
    C_TRestRequest(const C_TRestRequest&) = delete;
    C_TRestRequest& operator=(const C_TRestRequest&) = delete;

    void SetMethod(eTMethod method) { m_method = method; }
    void SetAPI(const QString& api) { m_api = api; }
    void SetHost(const QString& host) { m_host = host; }
    void SetSSL(bool ssl) { m_ssl = ssl; }
    // Keys and clicks wait while a synchronous request waits for this answer,
    // and reach the window once it came: for a request whose answer decides
    // which field the next keys belong to.
    void SetHoldsUserInput(bool holds) { m_holdsUserInput = holds; }
    // Setting one kind of content drops the other.
    void SetContent(const QByteArray& content);
    void SetContent(cJSON* json);

    eTMethod GetMethod() const { return m_method; }
    const QString& GetAPI() const { return m_api; }
    const QString& GetHost() const { return m_host; }
    bool HoldsUserInput() const { return m_holdsUserInput; }
    const cJSON* GetJSON() const { return m_json; }
    // The JSON tree printed without formatting, else the byte content.
    QByteArray GetBody() const;
    // Builds the URL, sets it on the request and returns it.
    QString GetURI();

    // The text with the values of "auth_token" and "device_token" masked, in
    // query form (auth_token=…) and in JSON form ("auth_token":"…"): every
    // URL or body that reaches the log goes through it.
    static QString MaskTokens(const QString& text);

private:
    eTMethod m_method = Post;
    QString m_api;
    cJSON* m_json = nullptr;
    QByteArray m_content;
    QString m_host;
    bool m_ssl = false;
    bool m_holdsUserInput = false;
};
