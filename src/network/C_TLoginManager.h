#pragma once

#include "network/I_TLoginCallBack.h"

#include <QString>

// The login manager: runs the user's sign-in against the backend (account,
// room directory and changed room logos, catalogue, theme check, the core's
// post-login step), keeps the logged flag that the core, the panels and the
// scripts read, logs out and creates accounts.
//
// GUI thread only. A login runs to its end inside one call; every progress
// step (CORE_MSG_JOIN_PROGRESS) processes the thread's pending events, so timers,
// repaints and user input run in the middle of the sequence.
class C_TLoginManager : public I_TLoginCallBack
{
public:
    // Carried in the 32-bit id of the script event OnLoginStatusChanged.
    enum e_TLoginStatus : unsigned int
    {
        StatusNotLogged = 0,
        StatusLogged = 1,
        StatusNoCredentials = 2,
        StatusElsewhere = 3,
        StatusStarting = 4,
        StatusCreateFailed = 5,
    };
    // The result of core message 5 when the network is down.
    static constexpr int NoNetworkCode = 777;

    static void Create();
    static C_TLoginManager* getInstance() { return _instance; }
    static void Destroy();

    ~C_TLoginManager() override = default;

    bool IsLogged() const { return m_logged; }
    // Signs in with the stored "Login" and "Pswd" (or the password kept from
    // this run); without them asks the login form (core message 4).
    // callback: told of the end; null means the manager itself.
    virtual void StartConnect(I_TLoginCallBack* callback);
    virtual void RequestLogin(const QString& login, const QString& password);
    // Core message 44, then the thread's pending events.
    void Progress(int percent);
    void RequestCreateAccount(const QString& email, const QString& nickname, const QString& firstName,
                              const QString& lastName, const QString& company, const QString& phone,
                              const QString& password, const QString& passwordConfirmation);
    void SetLogged(bool logged);
    // The backend client forgets its tokens; nothing is sent.
    void Logout();
    // The backend refused the token because the account is in use elsewhere:
    // when logged, ends the table, tells the scripts and the main window and
    // logs out by force; else nothing.
    virtual void ConnectSomewhereElse();
    // Posts the status and sends core message 5 with the result and the
    // account summary (777 and no text when the network is down).
    void LoginEnd(bool logged) override;
    // The single-sign-on page: nothing to open.
    void OpenSSOPage() {}

    int LastError() const { return m_lastError; }

protected:
    C_TLoginManager() = default;
    // Installs a subclass (tests); the class owns it and Destroy deletes it.
    static void SetInstance(C_TLoginManager* instance);

private:
    C_TLoginManager(const C_TLoginManager&) = delete;
    C_TLoginManager& operator=(const C_TLoginManager&) = delete;

    // The room directory, three attempts; then the logos of the rooms whose hash changed.
    bool LoadRooms();
    void LoadRoomLogos();
    static void PostStatus(e_TLoginStatus status);
    static bool NetworkConnected();
    // No answer or a time-out: worth a second attempt, unlike a refusal.
    static bool IsPassingFault(int code) { return code == 1 || code == 2; }

    static C_TLoginManager* _instance;
    bool m_logged = false;
    I_TLoginCallBack* m_callback = nullptr; // not owned
    int m_lastError = 0;
};
