-- CrowdProbe: the sample table, its own script unchanged, on a board of
-- CROWD_ITEMS items: the board and its four tokens, and as many more tokens
-- laid in a grid beside the board, out of the first view, so that the
-- sample's tokens are where a person finds them. Every REPORT_MS of frames
-- (the sum of the times between them) it logs how many frames ran and the
-- longest of the sample's TFrameUpdate.

require("Sample")

CROWD_ITEMS = 5000
CROWD_LEFT = 2000
CROWD_SPACING = 16
CROWD_COLUMNS = 71
REPORT_MS = 10000

-- The board is one item, each token another.
for index = #SAMPLE_TOKENS + 1, CROWD_ITEMS - 1 do
    local cell = index - 1
    table.insert(SAMPLE_TOKENS, {
        name = "crowd" .. index,
        x = CROWD_LEFT + (cell % CROWD_COLUMNS) * CROWD_SPACING,
        y = math.floor(cell / CROWD_COLUMNS) * CROWD_SPACING,
        image = cell % 2,
    })
end

local sampleStart = TStartSession
local sampleFrame = TFrameUpdate
local spanMs = 0
local frames = 0
local longestMs = 0

function TStartSession()
    local started = sampleStart()
    local count = 0
    for _ in pairs(SAMPLE_TOKEN_IDS) do
        count = count + 1
    end
    TLog("CrowdProbe > session started with " .. count .. " tokens")
    return started
end

function TFrameUpdate()
    local start = TGetElapsedMillisecond()
    local result = sampleFrame()
    local now = TGetElapsedMillisecond()
    spanMs = spanMs + TGetDeltaMsecSinceLastFrame()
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
