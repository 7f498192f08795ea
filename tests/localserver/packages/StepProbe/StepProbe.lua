-- StepProbe: a table whose frames, once the session has started, loop on
-- work that each call or instruction does at length: a list's append and
-- clear of a 64 MB string, a comparison of two equal 64 MB strings, and the
-- same comparison in a coroutine made before the strings were. Each loop
-- would hold the window for minutes; each frame logs when it starts and,
-- if ever, when it ends.

PROBE_SCENE = 52
STARTED = false
STEP = 0
local MB = 1024 * 1024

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

local function Compare(a, b)
    local less = false
    for i = 1, 1e6 do
        less = a < b
    end
    return less
end

function TStartSession()
    ShowTheTable()
    -- Made while the state holds only short strings.
    WAITING = coroutine.create(function()
        local a, b = coroutine.yield()
        Compare(a, b)
    end)
    coroutine.resume(WAITING)
    STARTED = true
    TLog("StepProbe > session started")
    return true
end

local STEPS = {
    {"list", function()
        local BIG = string.rep("x", 64 * MB)
        local l = ZEK.StringList()
        for i = 1, 1e6 do
            l:append(BIG)
            l:clear()
        end
    end},
    {"comparison", function()
        Compare(string.rep("x", 64 * MB), string.rep("x", 64 * MB))
    end},
    {"coroutine comparison", function()
        local ok, message = coroutine.resume(WAITING, string.rep("x", 64 * MB), string.rep("x", 64 * MB))
        if not ok then
            error(message)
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
    TLog("StepProbe > " .. step[1] .. " starts")
    step[2]()
    TLog("StepProbe > " .. step[1] .. " done")
    return true
end

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
