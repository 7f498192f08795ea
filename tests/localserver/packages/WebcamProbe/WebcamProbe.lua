-- WebcamProbe: a table for the tests of webcam video between participants.
-- Each participant shares its webcam into a stream of its own and puts it on
-- the board in a stream sprite, beside the sprites already there; the
-- others' windows show it as their video servers relay it.

PROBE_SCENE = 52
PROBE_SPACING = 360

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

-- A newcomer learns of a stream when it starts: the probe starts its own
-- again a little after someone enters, once the newcomer's links are up.
PROBE_FRAMES_BEFORE_ANNOUNCE = 30
Receiver = ZEK.EventReceiver.Receiver

function Receiver:UserEnter(user, slot)
    PROBE_ANNOUNCE_AT = (PROBE_FRAMES or 0) + PROBE_FRAMES_BEFORE_ANNOUNCE
end

function TInitLocal(parameter)
    ShowTheTable()
    PROBE_RECEIVER = Receiver()
    return true
end

function TInitGlobal()
    return true
end

-- How many streams the board shows already: the next one goes beside them.
local function StreamsShown()
    local children = TGetChildren(PROBE_SCENE)
    if children == nil then
        return 0
    end
    return #children
end

-- The room shares the webcam into its own resource as the session starts:
-- the probe moves it to a stream of its own a few frames later.
PROBE_FRAMES_BEFORE_SHARE = 10

-- In the room "DOCK1" the probe takes the media out of the window once its
-- stream is shared, and turns the visio mode on when V is typed on the
-- board: after the person brought the media back, however long that took.
PROBE_DOCK_CODE = "dock1"
PROBE_FRAMES_BEFORE_DEDOCK = 30
PROBE_VISIO_KEY = "v"

local function DockSteps()
    local frames = PROBE_FRAMES - PROBE_FRAMES_BEFORE_SHARE
    if frames == PROBE_FRAMES_BEFORE_DEDOCK then
        TLog("WebcamProbe > media out")
        ZEK.GUI():GetWebcamsPanel():Dedock()
    end
end

function Receiver:KeyPress(key, text, repeated)
    if not PROBE_DOCK_ROOM or repeated or text == nil or string.lower(text) ~= PROBE_VISIO_KEY then
        return false
    end
    TLog("WebcamProbe > visio mode")
    ZEK.App():SetVisioMode()
    return true
end

function TStartSession()
    ShowTheTable()
    PROBE_FRAMES = 0
    local room = ZEK.App():GetRoom()
    PROBE_DOCK_ROOM = room ~= nil and string.lower(room:GetCode() or "") == PROBE_DOCK_CODE
    TLog("WebcamProbe > session started")
    return true
end

local function ShareTheWebcam()
    TShareWebcam(false, 0, 0, 0)
    PROBE_STREAM = ZEK.Stream(0)
    if not PROBE_STREAM:InitializeFromVideoDevice(10) then
        TLog("WebcamProbe > no webcam")
        return
    end
    PROBE_STREAM:Start()
    local index = StreamsShown()
    local sprite = ZEK.SpriteStream(0, true)
    sprite:SetStream(PROBE_STREAM)
    sprite:SetPos(-PROBE_SPACING / 2 + index * PROBE_SPACING, 0, 1)
    TSetParent(sprite:GetID(), PROBE_SCENE)
    PROBE_SPRITE = sprite
    TLog(string.format("WebcamProbe > sharing stream %d", PROBE_STREAM:GetID()))
end

-- A still of the first stream on the board but the own one, once it has a
-- picture, shown small above the streams.
Still = ZEK.Sprite.Still

local function ShowTheStill(still)
    local shown = Still(0, false)
    shown:SetClass("Still")
    shown:AddBitmap(ZEK.Bitmap(still))
    shown:SetCurrentBitmapIndex(0)
    shown:SetSize(160, 120)
    shown:SetPos(0, -200, 1)
    TSetParent(shown:GetID(), PROBE_SCENE)
end
function TFrameUpdate()
    if PROBE_FRAMES == nil then
        return true
    end
    PROBE_FRAMES = PROBE_FRAMES + 1
    if PROBE_FRAMES == PROBE_FRAMES_BEFORE_SHARE then
        ShareTheWebcam()
    end
    if PROBE_DOCK_ROOM then
        DockSteps()
    end
    if PROBE_STREAM ~= nil and PROBE_ANNOUNCE_AT ~= nil and PROBE_FRAMES >= PROBE_ANNOUNCE_AT then
        PROBE_ANNOUNCE_AT = nil
        PROBE_STREAM:Stop()
        PROBE_STREAM:Start()
        TLog("WebcamProbe > stream started again for a newcomer")
    end
    if PROBE_STREAM == nil or PROBE_SNAPPED then
        return true
    end
    local children = TGetChildren(PROBE_SCENE) or {}
    for _, id in ipairs(children) do
        local stream = TGetPropertyValue(id, PROPERTY_RESSOURCE_VALUE, 0)
        if stream ~= nil and stream ~= 0 and stream ~= PROBE_STREAM:GetID() then
            local still = TTakeResourceSnapshot(stream, false, "remote-still")
            if still ~= nil and still ~= 0 then
                PROBE_SNAPPED = true
                ShowTheStill(still)
                TLog(string.format("WebcamProbe > still %d of stream %d", still, stream))
                return true
            end
        end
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
