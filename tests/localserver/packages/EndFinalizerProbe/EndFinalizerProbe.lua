-- EndFinalizerProbe: a table that, once the session has started, keeps a
-- table whose finalizer never ends until the table's state closes.

PROBE_SCENE = 52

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
    KEEP = setmetatable({}, {__gc = function()
        TLog("EndFinalizerProbe > the finalizer runs")
        while true do
        end
    end})
    TLog("EndFinalizerProbe > session started, the finalizer kept")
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
