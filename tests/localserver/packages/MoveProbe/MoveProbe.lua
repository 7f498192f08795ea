-- MoveProbe: a table for measuring a full room. One red token sits on an
-- empty scene. Once Ctrl+J is typed on the board of the participant who made
-- the table, that participant moves the token one step every frame, as a
-- steady drag does, and logs each place; every other participant logs each
-- place the token reaches on its board. A step's place is unique among the
-- last 40,000 steps, so a sender's line and a receiver's match by their text
-- and their times give the delay.
-- A package keeps to a rate of log lines (100 in 10 s), far below a frame's
-- pace: both sides log only the first PROBE_BURST steps of every
-- PROBE_PERIOD, the mover with the step's number, so that the lines' times
-- and numbers give the pace however many frames there are, and the rate is
-- reached only past 80 steps a second (the lines it would drop are counted
-- in a line of their own). A receiver may see every other step only, or
-- fewer on a loaded machine: a burst of four reaches it all the same.

PROBE_SCENE = 52
PROBE_STEP = 0
PROBE_MOVING = false
PROBE_STARTED = false
-- Set on the participant who made the table only.
PROBE_TOKEN = nil

local ACQUIRE_TO_MOVE = 1
local PROBE_PERIOD = 32
local PROBE_BURST = 4
-- The last step a receiver told, so that one seen twice is told once.
local PROBE_LAST_SEEN = nil

local function Sampled(step)
    return step % PROBE_PERIOD < PROBE_BURST
end

Token = ZEK.Sprite.Token
MoveKeys = ZEK.Shortcut.MoveKeys

local function ShowTheTable()
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(PROBE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
end

-- Step n's place on a square of 200 by 200 board pixels.
local function Place(step)
    return step % 200 - 100, math.floor(step / 200) % 200 - 100
end

local function Rounded(value)
    return math.floor(value + 0.5)
end

function Token:OnUpdate()
    local x, y = Rounded(self:GetX()), Rounded(self:GetY())
    -- The step this place is, among the last 40,000 (Place's inverse);
    -- 40,000 is a multiple of PROBE_PERIOD, so it is sampled as the step is.
    local step = (y + 100) * 200 + (x + 100)
    if Sampled(step) and step ~= PROBE_LAST_SEEN then
        PROBE_LAST_SEEN = step
        TLog(string.format("MoveProbe > token seen at %d, %d", x, y))
    end
    return true
end

function Token:OnAcquire(action, owner)
    if action == ACQUIRE_TO_MOVE then
        PROBE_MOVING = true
        TLog("MoveProbe > moving")
    end
    return true
end

function MoveKeys:Callback()
    if PROBE_TOKEN == nil or PROBE_MOVING then
        return true
    end
    if PROBE_TOKEN:IsCurrentUserOwner() then
        PROBE_MOVING = true
        TLog("MoveProbe > moving")
    else
        PROBE_TOKEN:Acquire(ACQUIRE_TO_MOVE)
    end
    return true
end

function TInitLocal(parameter)
    PROBE_BITMAP = ZEK.Bitmap(0)
    PROBE_BITMAP:Initialize("token.png", "TPackage", "token.png", false, false)
    ShowTheTable()
    PROBE_KEYS = MoveKeys("Ctrl+J")
    return true
end

function TInitGlobal()
    local token = Token(0, true)
    token:SetClass("Token")
    token:AddBitmap(PROBE_BITMAP)
    token:SetCurrentBitmapIndex(0)
    local x, y = Place(0)
    token:SetPos(x, y, 1)
    TSetParent(token:GetID(), PROBE_SCENE)
    PROBE_TOKEN = token
    return true
end

function TStartSession()
    ShowTheTable()
    PROBE_STARTED = true
    TLog("MoveProbe > session started")
    return true
end

function TFrameUpdate()
    if PROBE_STARTED and PROBE_MOVING then
        PROBE_STEP = PROBE_STEP + 1
        local x, y = Place(PROBE_STEP)
        PROBE_TOKEN:SetPos(x, y, 1)
        if Sampled(PROBE_STEP) then
            TLog(string.format("MoveProbe > token moved at %d, %d, step %d", x, y, PROBE_STEP))
        end
    end
    return true
end

function TPlateformCallBack(name, value)
    return true
end

function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    return true
end
