-- VoiceProbe: a table for the tests of sound between participants. Whenever
-- a participant's record changes, the probe logs what the room's records say
-- of every seated participant's speaking: the time of the last voice heard
-- from them, 0 once they have been silent for a while.

PROBE_SCENE = 52
Receiver = ZEK.EventReceiver.Receiver

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

local function LogSpeaking()
    local room = ZEK.App():GetRoom()
    if room == nil then
        return
    end
    for slot = 0, room:GetMaxUser() - 1 do
        local user = room:GetUserBySlot(slot)
        if user ~= nil then
            TLog(string.format("VoiceProbe > %s speaking %d", user:GetName(), user:GetSpeaking()))
        end
    end
end

function Receiver:UserChanged(user)
    LogSpeaking()
end

function TInitLocal(parameter)
    ShowTheTable()
    PROBE_RECEIVER = Receiver()
    return true
end

function TInitGlobal()
    return true
end

function TStartSession()
    ShowTheTable()
    TLog("VoiceProbe > session started")
    LogSpeaking()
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
