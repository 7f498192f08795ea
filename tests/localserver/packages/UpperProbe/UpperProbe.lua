-- UpperProbe: a table whose frames, a hundred frames after the session has
-- started, turn a 64 MiB string to upper case again and again until the
-- client stops each frame and disables the table.

PROBE_SCENE = 52
STARTED = false
FRAMES = 0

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
    TLog("UpperProbe > session started")
    return true
end

function TFrameUpdate()
    if not STARTED then
        return true
    end
    FRAMES = FRAMES + 1
    if FRAMES <= 100 then
        return true
    end
    TLog("UpperProbe > upper case starts")
    local big = string.rep("u", 64 * 1024 * 1024)
    while true do
        local upper = ZEK.Sys.Upper(big)
    end
    TLog("UpperProbe > upper case done")
    return true
end

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
