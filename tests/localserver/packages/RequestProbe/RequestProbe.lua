-- RequestProbe: a table that asks a web service for answers past the
-- client's bounds. The service's address ("127.0.0.1:port") is the setting
-- "ProbeService". The table asks "/gate" until its answer is "go", then asks
-- in turn for a huge answer ("/huge", holding the window thread for a while
-- as it arrives), one cut short by the service's close ("/cut") together
-- with three small answers that inflate to a gigabyte ("/bomb-deflate",
-- "/bomb-gzip", "/bomb-raw"), then, once those four have ended, as many
-- answers of a silent service ("/silent") as it is given numbers for, and
-- once those have ended, a small one ("/small"). Each answer is logged with
-- its name, status and length.

PROBE_SCENE = 52
BUSY_MS = 2500
Receiver = ZEK.EventReceiver.Receiver

SERVICE = ""
-- The name of each request under way, by number.
ASKED = {}
-- Frames until the one that holds the window thread, once the huge answer
-- is asked: the request goes out between frames, and the service waits a
-- little before it answers.
FRAMES_TO_BUSY = 0
SILENT_UNDER_WAY = 0
SILENT_ENDED = 0
SILENT_WITH_STATUS = 0
-- The answers asked with "/cut" still under way.
AFTER_HUGE = 0

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

local function Ask(name)
    local id = ZEK.Sys.Request("http://" .. SERVICE .. "/" .. name, "GET", ZEK.StringList(), ZEK.StringList(), "")
    if id ~= 0 then
        ASKED[id] = name
    end
    return id
end

-- Holds the window thread for that long, as a heavy frame would.
local function Busy(ms)
    local from = TGetElapsedMillisecond()
    while TGetElapsedMillisecond() - from < ms do
    end
end

local function AskSilence()
    local id = Ask("silent")
    while id ~= 0 do
        SILENT_UNDER_WAY = SILENT_UNDER_WAY + 1
        id = Ask("silent")
    end
    TLog(string.format("RequestProbe > silent asked: %d under way, the next one refused", SILENT_UNDER_WAY))
end

function Receiver:RequestResult(id, status, body)
    local name = ASKED[id]
    ASKED[id] = nil
    if name == nil then
        return
    end
    if name == "gate" then
        if body == "go" then
            TLog("RequestProbe > huge asked: " .. Ask("huge"))
            FRAMES_TO_BUSY = 2
        else
            Ask("gate")
        end
        return
    end
    if name == "silent" then
        SILENT_ENDED = SILENT_ENDED + 1
        if status ~= 0 then
            SILENT_WITH_STATUS = SILENT_WITH_STATUS + 1
        end
        if SILENT_ENDED == SILENT_UNDER_WAY then
            TLog(string.format("RequestProbe > silent ended: %d, %d with a status", SILENT_ENDED,
                SILENT_WITH_STATUS))
            TLog("RequestProbe > small asked: " .. Ask("small"))
        end
        return
    end
    TLog(string.format("RequestProbe > answer %s: status %d, %d bytes", name, status, string.len(body)))
    if name == "huge" then
        TLog("RequestProbe > cut asked: " .. Ask("cut"))
        AFTER_HUGE = 4
        for _, bomb in ipairs({"bomb-deflate", "bomb-gzip", "bomb-raw"}) do
            TLog("RequestProbe > " .. bomb .. " asked: " .. Ask(bomb))
        end
    elseif AFTER_HUGE > 0 then
        AFTER_HUGE = AFTER_HUGE - 1
        if AFTER_HUGE == 0 then
            AskSilence()
        end
    end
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
    TLog("RequestProbe > session started with " .. SERVICE)
    Ask("gate")
    return true
end

function TFrameUpdate()
    if FRAMES_TO_BUSY > 0 then
        FRAMES_TO_BUSY = FRAMES_TO_BUSY - 1
        if FRAMES_TO_BUSY == 0 then
            Busy(BUSY_MS)
            TLog("RequestProbe > busy while the huge answer came")
        end
    end
    return true
end

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
