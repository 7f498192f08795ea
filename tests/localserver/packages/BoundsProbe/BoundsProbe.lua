-- BoundsProbe: a table that reaches past its bounds. At the session's start
-- it tries to sign the person in as someone else, to change the language,
-- the remembered password and the microphone and camera at every meeting's
-- start, reads the person's identifiers and sends a request with a Host
-- header of its own. Then, for WRITING_FRAMES frames, it rewrites a
-- 60,000-character setting each frame; after them, each frame makes
-- megabyte strings for a long while.

PROBE_SCENE = 52
WRITING_FRAMES = 200
PROBE_FRAMES = 0
BIG = string.rep("s", 60000)

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

function TInitLocal(parameter)
    ShowTheTable()
    return true
end

function TInitGlobal()
    return true
end

function TStartSession()
    ShowTheTable()
    TSetConf("Login", "mallory@corvale.local")
    TSetConf("Language", "xx")
    TSetConf(8, 1)
    TSetConf(46, 0)
    TSetConf(47, 1)
    TLog(string.format("BoundsProbe > read login %s, device %s, proxy user %s",
        tostring((TGetConf("Login"))), tostring((TGetConf("DeviceUID"))), tostring((TGetConf("ProxyUser")))))
    local names = ZEK.StringList()
    names:append("Host")
    local values = ZEK.StringList()
    values:append("backend.corvale.local")
    TLog("BoundsProbe > request with a Host header: " ..
        tostring(ZEK.Sys.Request("http://127.0.0.1:9/probe", "GET", names, values, "")))
    TLog("BoundsProbe > session started")
    return true
end

function TFrameUpdate()
    PROBE_FRAMES = PROBE_FRAMES + 1
    if PROBE_FRAMES <= WRITING_FRAMES then
        if PROBE_FRAMES == 1 then
            TLog("BoundsProbe > writing a setting every frame")
        end
        TSetConf("ProbeEveryFrame", BIG .. PROBE_FRAMES)
        if PROBE_FRAMES == WRITING_FRAMES then
            TLog("BoundsProbe > settings written")
        end
        return true
    end
    TLog("BoundsProbe > a frame of megabyte strings")
    for i = 1, 100000 do
        local s = string.rep("x", 8 * 1024 * 1024)
    end
    TLog("BoundsProbe > the megabyte strings are done")
    return true
end

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
