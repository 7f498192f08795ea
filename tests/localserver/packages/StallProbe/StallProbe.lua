-- StallProbe: a table whose frames, once the session has started, loop a
-- few instructions around native work the count hook does not see: the
-- VM's own concatenation of a 64 MB string, load of a 4 MB source, and a
-- full collection among 2,000,000 live tables. Each loop would hold the
-- window for minutes; each frame logs when it starts and, if ever, when
-- it ends.

PROBE_SCENE = 52
STARTED = false
STEP = 0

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
    -- The live tables a full collection walks.
    LIVE = {}
    for i = 1, 2000000 do
        LIVE[i] = {}
    end
    STARTED = true
    TLog("StallProbe > session started")
    return true
end

local STEPS = {
    {"concatenation", function()
        local BIG = string.rep("x", 64 * 1024 * 1024)
        for i = 1, 1e6 do
            local s = BIG .. "y"
        end
    end},
    {"load", function()
        local SRC = string.rep("a = 1\n", 700000)
        for i = 1, 1e6 do
            local f = load(SRC)
        end
    end},
    {"collection", function()
        for i = 1, 1e6 do
            collectgarbage()
        end
    end},
}

function TFrameUpdate()
    if not STARTED then
        return true
    end
    STEP = STEP + 1
    local step = STEPS[STEP]
    if step == nil then
        return true
    end
    TLog("StallProbe > " .. step[1] .. " starts")
    step[2]()
    TLog("StallProbe > " .. step[1] .. " done")
    return true
end

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
