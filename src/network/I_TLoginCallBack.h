#pragma once

// Told how a login ended.
class I_TLoginCallBack
{
public:
    virtual ~I_TLoginCallBack() = default;
    virtual void LoginEnd(bool logged) = 0;
};
