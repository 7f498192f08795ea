-- A table package of the fixtures.
function TInitLocal(parameter)
    SAMPLE_PARAMETER = parameter
end

-- Every frame the hand a dragged pawn rides on follows the mouse pointer.
function TFrameUpdate()
    if PAWN_HAND then
        local x, y = TGetFingerStatus(0)
        local sceneX, sceneY = TScreenToScene(52, x, y)
        PAWN_HAND:SetPos(sceneX, sceneY, 0)
    end
    return true
end

function TShut()
    return true
end

-- The name the statements that give a peer's sprite its script object use.
Bitmap = ZEK.Bitmap

-- Pawn: a sprite whose colour is its synchronised bitmap index. A click
-- turns it over (0 <-> 1) for every participant.
Pawn = ZEK.Sprite.Pawn
PAWN_CREATED = 0

function Pawn:OnCreate()
    PAWN_CREATED = PAWN_CREATED + 1
    return true
end

function Pawn:OnClick(button, x, y)
    self:SetCurrentBitmapIndex(1 - self:GetCurrentBitmapIndex())
    return true
end

-- A pawn follows the finger that drags it, held where it was grabbed.
function Pawn:OnDrag(finger, x, y)
    self:StartDrag(-x, -y, finger)
    return true
end

-- The hand dragged pawns ride on: a layer on the table of this participant
-- only, the room's drag container of the mouse.
function MakePawnHand(room)
    PAWN_HAND = ZEK.Layer(0, false)
    TSetParent(PAWN_HAND:GetID(), 52) -- scene 2
    room:SetDragContainer(PAWN_HAND:GetID(), 0)
    return PAWN_HAND
end

-- The two faces every participant makes at start.
function MakePawnBitmaps()
    local red = ZEK.Bitmap(0)
    red:Initialize("red", "TPackage", "img/red.png", false, false)
    local blue = ZEK.Bitmap(0)
    blue:Initialize("blue", "TPackage", "img/blue.png", false, false)
    return red, blue
end
-- End of Pawn.

-- A coordinate to a thousandth, so that a turn's rounding does not show.
function Rounded(value)
    return math.floor(value * 1000 + 0.5) / 1000
end

-- Token: a layer carrying a score, a label, a reference and a member
-- object that every participant reads. Its handlers keep what they heard
-- in TOKEN_HEARD, one line per call.
Token = ZEK.Layer.Token
TOKEN_HEARD = {}
TOKEN_CREATED = 0

function Token:OnCreate()
    TOKEN_CREATED = TOKEN_CREATED + 1
    return true
end

-- TOKEN_CLICK_FAILS names a token whose clicks raise.
function Token:OnClick(button, x, y)
    if TOKEN_CLICK_FAILS == self:GetID() then
        error("the token refuses the click")
    end
    TOKEN_HEARD[#TOKEN_HEARD + 1] = string.format("click %d %g %g", button, Rounded(x), Rounded(y))
    return true
end

function Token:OnDrop(button)
    TOKEN_HEARD[#TOKEN_HEARD + 1] = string.format("drop %d", button)
    return true
end

-- A token registered for clicks hears every click on the board, with
-- whether some handler took it.
function Token:ClickSomewhere(button, answered)
    TOKEN_HEARD[#TOKEN_HEARD + 1] = "somewhere " .. tostring(answered)
    return false
end

-- A token lies on the table (scene 2) and stays its maker's.
function MakeToken()
    local token = ZEK.Layer.Token(0, true)
    token:SetClass("Token")
    token:SetKeepOwnership(true)
    TSetParent(token:GetID(), 52) -- scene 2
    token.MemberLongs.score = 7
    token.MemberStrings.label = "\195\169"
    token.RefObjects.target = ZEK.SynchObject(0, true)
    token.MemberObjects.part = ZEK.SynchObject(0, true)
    return token
end
-- End of Token.
