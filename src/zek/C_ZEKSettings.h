#pragma once

#include <QString>

#include "zek/I_ZEK.h"
#include "zek/ZEKInstance.h"

// The user's media settings, interface language and home-page refresh
// timings for the scripts ("Settings"). It holds nothing: the values live in
// the core's settings, which apply the media ones as they are stored and
// write them to the user file at their next save, and in the backend
// configuration in force. The application object makes one and hands it to
// scripts, which find it dead once the application object is gone; scripts
// may make their own. GUI thread only.
class C_ZEKSettings : public I_ZEK, public ZEK::Tracked
{
public:
    void SetMicroEnable(bool on);
    bool GetMicroEnable();
    // 0 off, 1 on, 2 ask the user when a room starts; not checked.
    void SetMicroStart(int mode);
    int GetMicroStart();
    void SetMicroVolume(int volume);
    int GetMicroVolume();
    void SetSoundEnable(bool on);
    bool GetSoundEnable();
    void SetSoundVolume(int volume);
    int GetSoundVolume();
    void SetWebcamEnable(bool on);
    bool GetWebcamEnable();
    void SetWebcamStart(int mode);
    int GetWebcamStart();

    // Milliseconds, from the backend configuration in force (the room's
    // during a meeting).
    int GetHomeRefreshChange1();
    int GetHomeRefreshChange2();
    int GetHomeRefreshDelay1();
    int GetHomeRefreshDelay2();
    int GetHomeRefreshDelay3();

    // Two letters such as "fr"; empty when never set.
    QString GetLanguage();

    static void RegisterZEKClass();
};
