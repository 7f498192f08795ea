-- RefusalProbe: a table whose frames, once the session has started, write
-- 30,000-character lines into the log (TLog) and, in cycles, make calls the
-- client refuses for sixty frames (a wrong argument count, each with a
-- 30,000-character argument, and ZEK.Sys.Err and .Warning lines as long),
-- every text different, then rest as many frames as the log's error limiter
-- takes to count a new burst, for as long as the table runs. The first
-- refused call of each cycle carries "RefusalProbe > cycle <n>".

PROBE_SCENE = 52
STARTED = false
FRAMES = 0
CYCLE = 0
REFUSING_FRAMES = 60
CYCLE_FRAMES = 200
LONG = string.rep("r", 30000)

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
    TLog("RefusalProbe > session started")
    return true
end

function TFrameUpdate()
    if not STARTED then
        return true
    end
    FRAMES = FRAMES + 1
    TLog(FRAMES .. " " .. LONG)
    local step = (FRAMES - 1) % CYCLE_FRAMES
    if step == 0 then
        CYCLE = CYCLE + 1
        TTSendMessage("RefusalProbe > cycle " .. CYCLE)
    end
    if step >= REFUSING_FRAMES then
        return true
    end
    for i = 1, 20 do
        local text = FRAMES .. "." .. i .. " " .. LONG
        TTSendMessage(text)
        TGetActiveMeetings(text, text)
        TCreateMyRarezizIdar(text, text)
    end
    ZEK.Sys.Err(FRAMES .. " " .. LONG)
    ZEK.Sys.Warning(FRAMES .. " " .. LONG)
    return true
end

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
