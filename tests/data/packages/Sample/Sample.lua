-- A table package of the fixtures.
function TInitLocal(parameter)
    SAMPLE_PARAMETER = parameter
end

function TFrameUpdate()
    return true
end

function TShut()
    return true
end

-- Pawn: a sprite whose colour is its synchronised bitmap index. A click
-- turns it over (0 <-> 1) for every participant.
Pawn = ZEK.Sprite.Pawn

function Pawn:OnClick(button, x, y)
    self:SetCurrentBitmapIndex(1 - self:GetCurrentBitmapIndex())
    return true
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
