#include "zek/C_ZEKSettings.h"

#include "global/I_TCore.h"
#include "zek/I_TScriptServices.h"
#include "zek/ZEK.h"

namespace {

I_TScriptServices* SettingsServices()
{
    return I_TScriptServices::Get();
}

void Store(I_TCore::e_TConfKey key, int value)
{
    SettingsServices()->StoreConf(key, value);
}

int Read(I_TCore::e_TConfKey key)
{
    return SettingsServices()->GetConf(key);
}

} // namespace

void C_ZEKSettings::SetMicroEnable(bool on)
{
    Store(I_TCore::MICRO_ENABLE, on ? 1 : 0);
}

bool C_ZEKSettings::GetMicroEnable()
{
    return Read(I_TCore::MICRO_ENABLE) != 0;
}

void C_ZEKSettings::SetMicroStart(int mode)
{
    Store(I_TCore::START_SESSION_MIC, mode);
}

int C_ZEKSettings::GetMicroStart()
{
    return Read(I_TCore::START_SESSION_MIC);
}

void C_ZEKSettings::SetMicroVolume(int volume)
{
    Store(I_TCore::MICRO_VOLUME, volume);
}

int C_ZEKSettings::GetMicroVolume()
{
    return Read(I_TCore::MICRO_VOLUME);
}

void C_ZEKSettings::SetSoundEnable(bool on)
{
    Store(I_TCore::SOUND_ENABLE, on ? 1 : 0);
}

bool C_ZEKSettings::GetSoundEnable()
{
    return Read(I_TCore::SOUND_ENABLE) != 0;
}

void C_ZEKSettings::SetSoundVolume(int volume)
{
    Store(I_TCore::SOUND_VOLUME, volume);
}

int C_ZEKSettings::GetSoundVolume()
{
    return Read(I_TCore::SOUND_VOLUME);
}

void C_ZEKSettings::SetWebcamEnable(bool on)
{
    Store(I_TCore::WEBCAM_ENABLE, on ? 1 : 0);
}

bool C_ZEKSettings::GetWebcamEnable()
{
    return Read(I_TCore::WEBCAM_ENABLE) != 0;
}

void C_ZEKSettings::SetWebcamStart(int mode)
{
    Store(I_TCore::START_SESSION_CAM, mode);
}

int C_ZEKSettings::GetWebcamStart()
{
    return Read(I_TCore::START_SESSION_CAM);
}

int C_ZEKSettings::GetHomeRefreshChange1()
{
    return SettingsServices()->BackendConf().m_homeRefreshChange1;
}

int C_ZEKSettings::GetHomeRefreshChange2()
{
    return SettingsServices()->BackendConf().m_homeRefreshChange2;
}

int C_ZEKSettings::GetHomeRefreshDelay1()
{
    return SettingsServices()->BackendConf().m_homeRefreshDelay1;
}

int C_ZEKSettings::GetHomeRefreshDelay2()
{
    return SettingsServices()->BackendConf().m_homeRefreshDelay2;
}

int C_ZEKSettings::GetHomeRefreshDelay3()
{
    return SettingsServices()->BackendConf().m_homeRefreshDelay3;
}

QString C_ZEKSettings::GetLanguage()
{
    return SettingsServices()->GetConf(QStringLiteral("Language"));
}

void C_ZEKSettings::RegisterZEKClass()
{
    ZEK::Class<C_ZEKSettings, ZEK::Instance::NoCopy>("Settings")
        .constructor<C_ZEKSettings()>()
        .set("SetMicroEnable", &C_ZEKSettings::SetMicroEnable)
        .set("GetMicroEnable", &C_ZEKSettings::GetMicroEnable)
        .set("SetMicroStart", &C_ZEKSettings::SetMicroStart)
        .set("GetMicroStart", &C_ZEKSettings::GetMicroStart)
        .set("SetMicroVolume", &C_ZEKSettings::SetMicroVolume)
        .set("GetMicroVolume", &C_ZEKSettings::GetMicroVolume)
        .set("SetSoundEnable", &C_ZEKSettings::SetSoundEnable)
        .set("GetSoundEnable", &C_ZEKSettings::GetSoundEnable)
        .set("SetSoundVolume", &C_ZEKSettings::SetSoundVolume)
        .set("GetSoundVolume", &C_ZEKSettings::GetSoundVolume)
        .set("SetWebcamEnable", &C_ZEKSettings::SetWebcamEnable)
        .set("GetWebcamEnable", &C_ZEKSettings::GetWebcamEnable)
        .set("SetWebcamStart", &C_ZEKSettings::SetWebcamStart)
        .set("GetWebcamStart", &C_ZEKSettings::GetWebcamStart)
        .set("GetHomeRefreshChange1", &C_ZEKSettings::GetHomeRefreshChange1)
        .set("GetHomeRefreshChange2", &C_ZEKSettings::GetHomeRefreshChange2)
        .set("GetHomeRefreshDelay1", &C_ZEKSettings::GetHomeRefreshDelay1)
        .set("GetHomeRefreshDelay2", &C_ZEKSettings::GetHomeRefreshDelay2)
        .set("GetHomeRefreshDelay3", &C_ZEKSettings::GetHomeRefreshDelay3)
        .set("GetLanguage", &C_ZEKSettings::GetLanguage);
}
