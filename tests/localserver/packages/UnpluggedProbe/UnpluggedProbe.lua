-- UnpluggedProbe: a table that unplugs the backend as soon as its script
-- starts, so that the join that started it finds no room server to log in
-- to and builds the table on this machine, as a session's creator does. It
-- logs each call that builds and starts the table, with what it was given.

PROBE_SCENE = 52

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

function TInitLocal(parameter)
    ShowTheTable()
    local app = ZEK.App()
    app:SetBOPlugged(false)
    TLog("UnpluggedProbe > local start, plugged " .. tostring(app:IsBOPlugged()))
    return true
end

function TInitGlobalRes(fromSave)
    TLog("UnpluggedProbe > global resources, from save " .. tostring(fromSave))
    return true
end

function TInitGlobal(fromSave)
    TLog("UnpluggedProbe > table built, from save " .. tostring(fromSave))
    return true
end

function TStartSession()
    ShowTheTable()
    TLog("UnpluggedProbe > session started")
    return true
end

function TFrameUpdate()
    return true
end

function TPlateformCallBack()
    return true
end

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
