-- CrowdProbe: the sample table, its own script unchanged, on a board of
-- CROWD_ITEMS items: the board and its four tokens, and as many more tokens
-- laid in a grid beside the board, out of the first view, so that the
-- sample's tokens are where a person finds them. The participant who made
-- the table lays them once the session has started, CROWD_PER_FRAME a frame,
-- as the sample lays its own. Every REPORT_MS of frames (the sum of the
-- times between them) it logs how many frames ran and the longest of the
-- sample's TFrameUpdate.

require("Sample")

CROWD_ITEMS = 5000
CROWD_PER_FRAME = 250
CROWD_LEFT = 2000
CROWD_SPACING = 16
CROWD_COLUMNS = 71
REPORT_MS = 10000

-- The sample logs where each of its tokens is first shown: 5,000 such lines
-- are past the package's rate of log lines, which would drop the probe's
-- own lines with them. The crowd's tokens are shown without one.
local sampleLog = TLog
function TLog(text, ...)
    if type(text) == "string" and string.find(text, "^Sample > token crowd") then
        return
    end
    return sampleLog(text, ...)
end

local sampleGlobal = TInitGlobal
local sampleFrame = TFrameUpdate
local crowdMaker = false
local crowdIndex = #SAMPLE_TOKENS
local ticking = false
local spanMs = 0
local frames = 0
local longestMs = 0

function TInitGlobal(fromSave)
    crowdMaker = not fromSave
    return sampleGlobal(fromSave)
end

local function TokenCount()
    local count = 0
    for _ in pairs(SAMPLE_TOKEN_IDS) do
        count = count + 1
    end
    return count
end

-- A token as the sample lays one, without its log line.
local function MakeCrowdToken(index)
    local cell = index - 1
    local token = Token(0, true)
    token:SetClass("Token")
    for _, bitmap in ipairs(SAMPLE_BITMAPS) do
        token:AddBitmap(bitmap)
    end
    token:SetCurrentBitmapIndex(cell % 2)
    token.MemberStrings.name = "crowd" .. index
    token:SetPos(CROWD_LEFT + (cell % CROWD_COLUMNS) * CROWD_SPACING, math.floor(cell / CROWD_COLUMNS) * CROWD_SPACING, 1)
    token:SetFocus(true)
    token:SetMove(true)
    TSetParent(token:GetID(), SAMPLE_SCENE)
    SAMPLE_TOKEN_IDS[token:GetID()] = true
end

-- The board is one item, each token another.
local function LayTheCrowd()
    local last = math.min(crowdIndex + CROWD_PER_FRAME, CROWD_ITEMS - 1)
    for index = crowdIndex + 1, last do
        MakeCrowdToken(index)
    end
    crowdIndex = last
    if crowdIndex == CROWD_ITEMS - 1 then
        TLog("CrowdProbe > board of " .. (TokenCount() + 1) .. " items")
    end
end

function TFrameUpdate()
    local start = TGetElapsedMillisecond()
    if crowdMaker and crowdIndex < CROWD_ITEMS - 1 then
        LayTheCrowd()
    end
    local result = sampleFrame()
    local now = TGetElapsedMillisecond()
    -- The first frame's time since the one before counts the table's start.
    if ticking then
        spanMs = spanMs + TGetDeltaMsecSinceLastFrame()
    end
    ticking = true
    frames = frames + 1
    longestMs = math.max(longestMs, now - start)
    if spanMs >= REPORT_MS then
        TLog(string.format("CrowdProbe > %d frames in %d ms, longest frame update %d ms", frames, spanMs,
            longestMs))
        spanMs = 0
        frames = 0
        longestMs = 0
    end
    return result
end
