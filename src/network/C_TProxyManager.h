#pragma once

#include <QList>
#include <QString>

#include <functional>

// Chooses the proxy the whole application uses (the framework's application
// proxy): the proxies the network configuration lists, tried in random order,
// else the user's own setting (none, automatic from the system, HTTP, SOCKS5).
// A proxy stays in force only when the backend's ping file comes through it
// over HTTPS, or when the network does not work without it either.
// Every check blocks the calling thread (up to three HTTPS downloads of at
// most 15 s each per SetAndCheckProxy). Passwords are never logged; they are
// kept only in the enciphered user configuration.
class C_TProxyManager
{
public:
    struct S_TProxy
    {
        unsigned char type = 0; // 0 HTTP, 1 SOCKS5, 10 automatic (becomes 0 once detected)
        QString host;
        QString user;
        QString password;
        unsigned short port = 0;
        bool askCredentials = false; // credentials from per-proxy settings or the dialog
    };

    C_TProxyManager();

    // The candidate list is filled while the configuration is read, before
    // the checker thread starts; ChooseAValidProxy works on a copy.
    void AddAProxyToRandomList(const S_TProxy& proxy);
    bool ChooseAValidProxy();
    bool SetAndCheckProxy(S_TProxy& proxy);
    bool ManageUserProxy(bool enable, S_TProxy& proxy);
    // The system's HTTPS proxy, else its HTTP proxy; false (out-parameters
    // unchanged) when there is none, its host is empty or its port 0.
    static bool AutoDetectProxy(QString* host, unsigned short* port);

    QString GetUserAgent() const { return m_userAgent; }
    int GetRandomListSize() const { return m_randomList.size(); }
    const QList<S_TProxy>& GetRandomList() const { return m_randomList; }

    // Application interface offered to module libraries: host, port, user, password.
    static void
    SetDllProxyHook(std::function<void(const QString&, unsigned short, const QString&, const QString&)> hook);

private:
    void ApplyProxy(const S_TProxy& proxy) const;
    static void ApplyNoProxy();
    static bool Check();
    static bool CoreStopping();
    static void RecordProxyUsed(const QString& text);

    QList<S_TProxy> m_randomList;
    QString m_userAgent;
};
