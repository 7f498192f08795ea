#pragma once

#include "network/C_TLoginManager.h"
#include "network/C_TVorlBE.h"

#include <QStringList>

// The login manager: notes the sign-ins the core asks for in a journal
// instead of running them. Installed as the instance; C_TLoginManager::Destroy
// removes it, before the journal goes.
class RecordingLogin : public C_TLoginManager
{
public:
    static RecordingLogin* Install(QStringList& journal)
    {
        auto* login = new RecordingLogin(journal);
        SetInstance(login);
        return login;
    }
    void StartConnect(I_TLoginCallBack* callback) override
    {
        m_journal << (callback == nullptr ? QStringLiteral("login") : QStringLiteral("login:callback"));
    }
    void RequestLogin(const QString& login, const QString& password) override
    {
        m_journal << QStringLiteral("requestLogin:%1:%2").arg(login, password);
    }

private:
    explicit RecordingLogin(QStringList& journal)
        : m_journal(journal)
    {
    }
    QStringList& m_journal;
};

// The backend client: account reads are counted and account updates noted in
// a journal ("account:" then each non-empty field as name=value), both
// answering m_code without a request. Installed as the instance;
// C_TVorlBE::Destroy removes it, before the journal goes.
class RecordingBackendClient : public C_TVorlBE
{
public:
    static RecordingBackendClient* Install(QStringList& journal)
    {
        auto* client = new RecordingBackendClient(journal);
        SetInstance(client);
        return client;
    }
    int ReadAccount() override
    {
        ++m_accountReads;
        return m_code;
    }
    int WatchDog(const QString&, const QString&, const QString&) override
    {
        ++m_updateChecks;
        return m_code;
    }
    int UpdateAccount(const QString& email, const QString& nickname, const QString& language, const QString& phone,
                      const QString& firstName, const QString& lastName, const QString& company) override
    {
        const QPair<const char*, QString> fields[] = {
            {"email", email},         {"nickname", nickname}, {"language", language}, {"phone", phone},
            {"firstName", firstName}, {"lastName", lastName}, {"company", company}};
        QStringList sent;
        for (const auto& field : fields)
            if (!field.second.isEmpty())
                sent << QString::fromLatin1(field.first) + QLatin1Char('=') + field.second;
        m_journal << QStringLiteral("account:") + sent.join(QLatin1Char(','));
        return m_code;
    }

    int m_code = 0;
    int m_accountReads = 0;
    int m_updateChecks = 0;

private:
    explicit RecordingBackendClient(QStringList& journal)
        : m_journal(journal)
    {
    }
    QStringList& m_journal;
};
