-- ChatFloodProbe: a table whose frames, once the session has started, send
-- twenty 1,000-character lines to the room's chat each, every text
-- different, for FLOOD_FRAMES frames ("ChatFloodProbe > flood at <n>" every
-- hundred frames, "ChatFloodProbe > flood over" at the end); then, past the
-- chat's rate window, one line of its own, which the probe of every client
-- logs once it reads it among the room's chat lines.

PROBE_SCENE = 52
STARTED = false
FRAMES = 0
FLOOD_FRAMES = 1000
REST_FRAMES = 500
LONG = string.rep("c", 1000)
LAST = "ChatFloodProbe last line"
HEARD = false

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
    STARTED = true
    TLog("ChatFloodProbe > session started")
    return true
end

function TFrameUpdate()
    if not STARTED then
        return true
    end
    FRAMES = FRAMES + 1
    local said = { TGetLastMessages() }
    for index = 2, #said, 2 do
        if not HEARD and said[index] == LAST then
            HEARD = true
            TLog("ChatFloodProbe > heard the last line")
        end
    end
    if FRAMES <= FLOOD_FRAMES then
        for i = 1, 20 do
            TTSendMessage(FRAMES .. "." .. i .. " " .. LONG, 0)
        end
        if FRAMES % 100 == 0 then
            TLog("ChatFloodProbe > flood at " .. FRAMES)
        end
        if FRAMES == FLOOD_FRAMES then
            TLog("ChatFloodProbe > flood over")
        end
    elseif FRAMES == FLOOD_FRAMES + REST_FRAMES then
        TTSendMessage(LAST, 0)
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
