-- FloodProbe: a table that asks a web service for an answer whose header
-- floods in without end ("/endless") and, right after it, for two small
-- answers of the same service ("/quiet-1", "/quiet-2"). The service's
-- address ("127.0.0.1:port") is the setting "ProbeService". Each answer is
-- logged with its name, status, length and the milliseconds since it was
-- asked.

PROBE_SCENE = 52
Receiver = ZEK.EventReceiver.Receiver

SERVICE = ""
-- The name and the time of each request under way, by number.
ASKED = {}

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

local function Ask(name)
    local id = ZEK.Sys.Request("http://" .. SERVICE .. "/" .. name, "GET", ZEK.StringList(), ZEK.StringList(), "")
    if id ~= 0 then
        ASKED[id] = {name = name, at = TGetElapsedMillisecond()}
    end
    TLog("FloodProbe > " .. name .. " asked: " .. id)
end

function Receiver:RequestResult(id, status, body)
    local asked = ASKED[id]
    ASKED[id] = nil
    if asked == nil then
        return
    end
    TLog(string.format("FloodProbe > answer %s: status %d, %d bytes, after %d ms", asked.name, status,
        string.len(body), TGetElapsedMillisecond() - asked.at))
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
    SERVICE = tostring((TGetConf("ProbeService")))
    TLog("FloodProbe > session started with " .. SERVICE)
    Ask("endless")
    Ask("quiet-1")
    Ask("quiet-2")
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
