#pragma once

// A free rectangle of an atlas page, in page pixels. Free rectangles are
// never merged; their list keeps the order in which they were added.
class C_TResourceAtlasPageFreeSpace
{
public:
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // (free height - needed height + 1) x (free width - needed width + 1), or
    // -1 when the rectangle is too narrow or too low.
    long long Waste(int neededWidth, int neededHeight) const
    {
        if (width < neededWidth || height < neededHeight)
            return -1;
        return static_cast<long long>(height - neededHeight + 1) * (width - neededWidth + 1);
    }
};
