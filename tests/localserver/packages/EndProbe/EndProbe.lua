-- EndProbe: a table that takes the end the room's time-out brings (it
-- answers that it leads the person out) and then never leaves, nor asks
-- anything. Every other end it lets go at once.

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
    TLog("EndProbe > session started")
    return true
end

function TFrameUpdate()
    return true
end

function TTryToQuit(reason)
    if reason == EndTableSessionTimeOver then
        TLog("EndProbe > the room's end taken, and kept")
        return true
    end
    TExit()
    return true
end

function TShut()
    return true
end
