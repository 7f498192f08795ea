-- ScreenProbe: a table for the tests of screen sharing between participants.
-- The first participant at the table shares its screen into a stream shown in
-- a stream sprite; the others drive that share from their board's keyboard:
-- "g" starts and plays it, "p" pauses it, "l" plays it again and "s" stops
-- it. Each key goes to the room's chat, where the sharer's script hears it.

PROBE_SCENE = 52
PROBE_FRAMES_BEFORE_SHARE = 10

local COMMANDS = { g = "go", p = "pause", l = "play", s = "stop" }

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

Receiver = ZEK.EventReceiver.Receiver

function Receiver:KeyPress(key, text, repeated)
    local command = COMMANDS[text]
    if command == nil or repeated then
        return false
    end
    TTSendMessage("screenprobe " .. command, 0)
    TLog("ScreenProbe > asked " .. command)
    return true
end

local function Obey(command)
    if PROBE_STREAM == nil then
        return
    end
    if command == "go" then
        PROBE_STREAM:Start()
        PROBE_STREAM:Play()
    elseif command == "pause" then
        PROBE_STREAM:Pause()
    elseif command == "play" then
        PROBE_STREAM:Play()
    elseif command == "stop" then
        PROBE_STREAM:Pause()
        PROBE_STREAM:Stop()
    else
        return
    end
    TLog("ScreenProbe > did " .. command)
end

function Receiver:ChatRoomReceive()
    local said = { TGetLastMessages() }
    for index = 2, #said, 2 do
        local command = string.match(said[index], "^screenprobe (%a+)$")
        if command ~= nil then
            Obey(command)
        end
    end
    return false
end

function Receiver:AppShareStatus(status)
    TLog(string.format("ScreenProbe > share status %d", status))
    return false
end

-- The projector's area as the client hands it over: the capture frame's
-- inner size, whenever the frame takes a screen or changes size.
function TProjectorUpdate(width, height, closing)
    TLog(string.format("ScreenProbe > projector %dx%d %s", width, height, tostring(closing)))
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
    PROBE_FRAMES = 0
    TLog("ScreenProbe > session started")
    return true
end

-- The first at the table makes the stream and its sprite; the others find
-- the sprite there and watch.
local function PrepareTheShare()
    local children = TGetChildren(PROBE_SCENE)
    if children ~= nil and #children > 0 then
        TLog("ScreenProbe > watching")
        return
    end
    PROBE_STREAM = ZEK.Stream(0)
    if not PROBE_STREAM:InitializeFromAppSharing() then
        TLog("ScreenProbe > no screen share")
        PROBE_STREAM = nil
        return
    end
    local sprite = ZEK.SpriteStream(0, true)
    sprite:SetStream(PROBE_STREAM)
    sprite:SetSize(480, 360)
    sprite:SetPos(0, 0, 1)
    TSetParent(sprite:GetID(), PROBE_SCENE)
    PROBE_SPRITE = sprite
    TLog(string.format("ScreenProbe > sharing stream %d", PROBE_STREAM:GetID()))
end

function TFrameUpdate()
    if PROBE_FRAMES == nil then
        return true
    end
    PROBE_FRAMES = PROBE_FRAMES + 1
    if PROBE_FRAMES == PROBE_FRAMES_BEFORE_SHARE then
        PrepareTheShare()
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
