#pragma once

// The login manager: signs the user in and out and keeps the logged flag
// that the core, the panels and the scripts read. Lives on the GUI thread.
class C_TLoginManager
{
public:
    static void Create();
    static C_TLoginManager* getInstance() { return _instance; }
    static void Destroy();

    virtual ~C_TLoginManager() = default;

    bool IsLogged() const { return m_logged; }
    void SetLogged(bool logged) { m_logged = logged; }
    // The backend refused the token because the account is in use elsewhere:
    // when logged, the user is signed out (script event 66 with status 3,
    // core message 3, the backend client forgets its tokens); else nothing.
    virtual void ConnectSomewhereElse();

protected:
    C_TLoginManager() = default;

private:
    C_TLoginManager(const C_TLoginManager&) = delete;
    C_TLoginManager& operator=(const C_TLoginManager&) = delete;

    static C_TLoginManager* _instance;
    bool m_logged = false;
};
