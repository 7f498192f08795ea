-- FinalizerProbe: a table that, once the session has started, drops a
-- table whose finalizer never ends, then makes garbage every frame so that
-- the collector takes it by itself, and logs every thirtieth frame.

PROBE_SCENE = 52
STARTED = false
DROPPED = false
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
    TLog("FinalizerProbe > session started")
    return true
end

function TFrameUpdate()
    if not STARTED then
        return true
    end
    FRAMES = FRAMES + 1
    if not DROPPED then
        DROPPED = true
        setmetatable({}, {__gc = function()
            TLog("FinalizerProbe > the finalizer runs")
            while true do
            end
        end})
        TLog("FinalizerProbe > dropped")
    end
    local garbage = {}
    for i = 1, 2000 do
        garbage[i] = {i}
    end
    if FRAMES % 30 == 0 then
        TLog("FinalizerProbe > frame " .. FRAMES)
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
