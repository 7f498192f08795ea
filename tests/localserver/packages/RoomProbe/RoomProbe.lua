-- RoomProbe: a table for the tests of the session's own items. It logs what
-- the room's system item and the guests' slot items say, at the start, when
-- a participant's record changes and every hundred frames (about three
-- seconds), and the server's verdicts on the media it sends.

PROBE_SCENE = 52
PROBE_FRAMES = 0
Receiver = ZEK.EventReceiver.Receiver

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

local function LogTheSession()
    local room = TGetSystemItem("TItemRoom")
    local clock = ZEK.App():GetRoom()
    TLog(string.format("RoomProbe > room %s, %d users, %d s left, clock %d s",
        TGetPropertyValue(room, PROPERTY_ROOM_KEY, 0), TGetPropertyValue(room, PROPERTY_ROOM_NB_USER, 0),
        TGetPropertyValue(room, PROPERTY_ROOM_REMAINING_TIME, 0), clock ~= nil and clock:GetRemainingSec() or -1))
    local first = TGetSystemItem("TItemGuest")
    for slot = 0, 3 do
        local name = TGetPropertyValue(first + slot, PROPERTY_USER_NAME, 0)
        if name ~= nil and name ~= "" then
            TLog(string.format("RoomProbe > guest %d is %s", slot, name))
        end
    end
end

function Receiver:UserChanged(user)
    LogTheSession()
end

function Receiver:SetUnsufficientBandwidth(excluded, id, medium, second)
    TLog(string.format("RoomProbe > SetUnsufficientBandwidth %s %d", tostring(excluded), medium))
end

function TInitLocal(parameter)
    ShowTheTable()
    PROBE_RECEIVER = Receiver()
    TLog("RoomProbe > started with " .. tostring(parameter))
    return true
end

function TInitGlobal()
    return true
end

function TStartSession()
    ShowTheTable()
    TLog("RoomProbe > session started")
    LogTheSession()
    return true
end

function TFrameUpdate()
    PROBE_FRAMES = PROBE_FRAMES + 1
    if PROBE_FRAMES % 100 == 0 then
        LogTheSession()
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
