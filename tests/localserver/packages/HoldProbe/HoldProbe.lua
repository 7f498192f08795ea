-- HoldProbe: a table that, once the session has started, spends 2.9 s of
-- the window's thread in one frame, then leaves it alone for 3 s of empty
-- frames, again and again: each call within its bound, half of the time
-- idle, and the window still for 2.9 s of every 5.9 s.

PROBE_SCENE = 52
STARTED = false
HOLDS = 0
IDLE_UNTIL = 0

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
    TLog("HoldProbe > session started")
    return true
end

local function Spin(n)
    local x = 0
    for i = 1, n do
        x = x + i % 7
    end
    return x
end

function TFrameUpdate()
    if not STARTED then
        return true
    end
    local start = TGetElapsedMillisecond()
    if start < IDLE_UNTIL then
        return true
    end
    HOLDS = HOLDS + 1
    TLog("HoldProbe > hold " .. HOLDS)
    while TGetElapsedMillisecond() - start < 2900 do
        Spin(20000)
    end
    IDLE_UNTIL = TGetElapsedMillisecond() + 3000
    return true
end

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
