-- ScreensProbe: a table for the tests of a client on two screens. The room
-- shares each participant's webcam as it always does; "p" typed on a
-- participant's board starts that participant's screen share (the capture
-- frame goes to the screen without the main window) and "o" stops it.

PROBE_SCENE = 52

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

Receiver = ZEK.EventReceiver.Receiver

local function StartTheShare()
    if PROBE_SHARE == nil then
        PROBE_SHARE = ZEK.Stream(0)
        if not PROBE_SHARE:InitializeFromAppSharing() then
            PROBE_SHARE = nil
            TLog("ScreensProbe > no screen share")
            return
        end
    end
    PROBE_SHARE:Start()
    TLog("ScreensProbe > share started")
end

local function StopTheShare()
    if PROBE_SHARE == nil then
        return
    end
    PROBE_SHARE:Stop()
    TLog("ScreensProbe > share stopped")
end

function Receiver:KeyPress(key, text, repeated)
    if repeated then
        return false
    end
    if text == "p" then
        StartTheShare()
        return true
    end
    if text == "o" then
        StopTheShare()
        return true
    end
    return false
end

function TInitLocal(parameter)
    ShowTheTable()
    PROBE_RECEIVER = Receiver()
    return true
end

function TInitGlobal()
    return true
end

function TStartSession()
    ShowTheTable()
    TLog("ScreensProbe > session started")
    return true
end

function TFrameUpdate()
    return true
end

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
